/*
 * One background thread wakes about every 100 ms, replaces the shared snapshot when the second has
 * changed, and then ticks the subscribers one after another. The list, the mark of the subscriber
 * being ticked and the ending flag share one lock, while readers take the snapshot through its own
 * guard. GetTimeCache hands out one instance that its holders keep alive.
 */
#include "server/net/time_cache.h"

#include "core/http_date.h"
#include "core/thread_storage.h"

namespace tavrix {

CKivTimeCache::CKivTimeCache() {
    // Done before the thread starts, so Snapshot() never gives null to a caller.
    UpdateSnapshot();
    thread_ = Thread([this] { Run(); });
}

CKivTimeCache::~CKivTimeCache() {
    {
        ScopedLock lock(lock_);
        ending_ = true;
    }
    changed_.NotifyAll();
    thread_.Join();
}

void CKivTimeCache::Subscribe(Subscriber& subscriber) {
    ScopedLock lock(lock_);
    subscribers_.push_back(&subscriber);
}

void CKivTimeCache::Unsubscribe(Subscriber& subscriber) {
    ScopedLock lock(lock_);
    std::erase(subscribers_, &subscriber);
    // The erase comes first: Tick looks in the list again under this lock, so no new tick can
    // begin once the current one is over.
    changed_.Wait(lock_, [&] { return ticking_ != &subscriber; });
}

void CKivTimeCache::Run() {
    const Apartment apartment;
    const ThreadStorage storage("TimeCache");
    for (;;) {
        std::vector<Subscriber*> due;
        {
            ScopedLock lock(lock_);
            if (changed_.WaitFor(lock_, kTickInterval, [&] { return ending_; })) return;
            due = subscribers_;
        }
        UpdateSnapshot();
        for (Subscriber* subscriber : due) Tick(*subscriber);
    }
}

void CKivTimeCache::UpdateSnapshot() {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    // Ten looks a second mostly find the same second, and then the old text is kept.
    const auto current = Snapshot();
    if (!current || current->time != now) snapshot_.Set(std::make_shared<TimeSnapshot>(now, FormatHttpDate(now)));
}

// A tick can run scripts, and those can create and close servers, so it runs outside the lock.
void CKivTimeCache::Tick(Subscriber& subscriber) {
    {
        ScopedLock lock(lock_);
        if (std::ranges::count(subscribers_, &subscriber) == 0) return;
        ticking_ = &subscriber;
    }
    RunIsolated([&] { subscriber.OnTick(Snapshot()->time); });
    ScopedLock lock(lock_);
    ticking_ = nullptr;
    changed_.NotifyAll();
}

std::shared_ptr<CKivTimeCache> GetTimeCache() {
    static CriticalSection instance_lock;
    static std::weak_ptr<CKivTimeCache> instance;
    ScopedLock lock(instance_lock);
    auto cache = instance.lock();
    if (!cache) instance = cache = std::make_shared<CKivTimeCache>();
    return cache;
}

}  // namespace tavrix
