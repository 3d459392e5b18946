#pragma once

#include <list>
#include <map>

#include "platform/ascii.h"
#include "server/pages/session.h"

namespace tavrix {

// The live sessions of one host, by id and in the order of their last use. Any thread may call; no script runs under
// its lock.
class SessionTable : NonCopyable {
public:
    explicit SessionTable(CKivHttpHost& host) : host_(host) {}
    ~SessionTable();

    // Gives the session a newly drawn id. When none can be drawn it throws, and the session stays outside. False, with
    // the session outside, when the process holds as many sessions as it may; a session that only gets a new id
    // `regardless` takes the place that it left.
    bool Add(CKivHttpSession& session, bool regardless = false);

    // How many sessions all hosts of the process may hold together, so that no flood of visitors without a cookie can
    // take the memory that everything else needs.
    static size_t Limit();
    // The session of that id, whatever its case, marked as used now; or null.
    ComPtr<CKivHttpSession> Touch(std::string_view id);
    // False when it wasn't in the table. The caller holds a reference.
    bool Remove(CKivHttpSession& session);

    // False when the table has been told this time already.
    bool AdvanceClock(std::chrono::sys_seconds now);

    // Both remove the session they answer, and answer null when there is none. One that is in use doesn't expire.
    ComPtr<CKivHttpSession> TakeOldest();
    ComPtr<CKivHttpSession> TakeExpired(std::chrono::minutes timeout);

private:
    using List = std::list<ComPtr<CKivHttpSession>>;

    void MarkUsed(List::iterator place);

    CKivHttpHost& host_;
    CriticalSection lock_;
    std::chrono::sys_seconds now_ = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    static inline std::atomic<size_t> live_in_process_ = 0;

    List by_use_;  // The most recent first.
    std::map<std::string, List::iterator, NoCaseLess> by_id_;
};

}  // namespace tavrix
