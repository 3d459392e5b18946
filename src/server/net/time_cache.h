#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/lock.h"
#include "platform/thread.h"

namespace tavrix {

// One second, and its text for a Date header.
struct TimeSnapshot {
    std::chrono::sys_seconds time;
    std::string text;
};

// The process's housekeeping thread, "TimeCache". It keeps the current second ready for all responses and ticks the
// servers. Any thread may call.
class CKivTimeCache : NonCopyable {
public:
    static constexpr std::chrono::milliseconds kTickInterval{100};

    class Subscriber {
    public:
        // On the cache's thread, which is a COM apartment. The subscriber must hold the cache.
        virtual void OnTick(std::chrono::sys_seconds now) = 0;

    protected:
        ~Subscriber() = default;
    };

    CKivTimeCache();
    ~CKivTimeCache();

    std::shared_ptr<const TimeSnapshot> Snapshot() const { return snapshot_.Get(); }

    void Subscribe(Subscriber& subscriber);
    // Waits for a tick of this subscriber that is in progress, so it must not be called from one.
    void Unsubscribe(Subscriber& subscriber);

private:
    void Run();
    void UpdateSnapshot();
    void Tick(Subscriber& subscriber);

    Guarded<std::shared_ptr<const TimeSnapshot>> snapshot_;

    CriticalSection lock_;
    ConditionVariable changed_;
    std::vector<Subscriber*> subscribers_;
    Subscriber* ticking_ = nullptr;
    bool ending_ = false;

    Thread thread_;
};

// The one time cache, which exists for as long as anything holds it.
std::shared_ptr<CKivTimeCache> GetTimeCache();

}  // namespace tavrix
