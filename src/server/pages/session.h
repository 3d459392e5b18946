#pragma once

#include <chrono>
#include <string>

#include "server/pages/state_object.h"

namespace tavrix {

class CKivHttpHost;

// "Session": what the pages of one visitor share. Once it has left its host's table it is only a bag of values.
class CKivHttpSession : public StateObject {
public:
    // One page's use of a session. An engine that had to be left by force meanwhile may hold references to the session
    // for ever; from then on only running pages keep it from expiring.
    class [[nodiscard]] PageUse : tavrix::NonCopyable {
    public:
        explicit PageUse(ComPtr<CKivHttpSession> session);
        ~PageUse();

    private:
        const ComPtr<CKivHttpSession> session_;
        const unsigned abandoned_engines_;
    };

    explicit CKivHttpSession(LONG timeout) : timeout_(timeout) {}

    ComPtr<IDispatch> StaticObjects() const { return nullptr; }
    LONG SessionID() const { return number_; }
    std::string SessionKey() const { return id_.Get(); }
    Date LastAccessTime() const;
    LONG Timeout() const { return timeout_; }
    void SetTimeout(LONG) {}
    void Abandon();
    void Reset();

private:
    friend class SessionTable;

    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    // By anything but the table.
    bool IsInUse() const { return has_lost_references_ ? running_pages_ > 0 : !HasOneReference(); }
    void SetHost(CKivHttpHost* host);
    ComPtr<CKivHttpHost> Host() const;

    static inline std::atomic<LONG> last_number_ = 0;

    const LONG number_ = ++last_number_;
    const LONG timeout_;
    Guarded<std::string> id_;
    Guarded<std::chrono::sys_seconds> last_access_;
    std::atomic<LONG> running_pages_ = 0;
    std::atomic<bool> has_lost_references_ = false;

    mutable CriticalSection host_lock_;
    CKivHttpHost* host_ = nullptr;  // Set while the session is in that host's table.
};

}  // namespace tavrix
