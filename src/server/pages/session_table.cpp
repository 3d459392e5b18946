/*
 * Keeps the sessions of one host in a list ordered by last use and in a map from id to list
 * position, and both change together under the lock. A session enters at the front, returns there
 * on each touch, and leaves by id, from the old end or by expiry. Times come from the table's own
 * clock, which stands still until AdvanceClock is called. One counter, shared by all tables of the
 * process, limits their total.
 */
#include "server/pages/session_table.h"

#include <algorithm>

#include "core/test_setting.h"
#include "server/pages/random_letters.h"

namespace tavrix {
namespace {

constexpr size_t kSessionIdLength = 40;

// About 2 KB each on the 64-bit build and 1.3 KB on the 32-bit one while empty: 65 MB of the 2 GB that a 32-bit process
// has, with room for what pages keep in them.
constexpr size_t kMaxSessions = 50'000;

}  // namespace

size_t SessionTable::Limit() {
    // The setting is read once and can lower the limit but not raise it.
    static const size_t limit = std::min<size_t>(TestSetting("TAVRIX_TEST_MAX_SESSIONS", kMaxSessions), kMaxSessions);
    return limit;
}

SessionTable::~SessionTable() {
    live_in_process_ -= by_use_.size();
    for (const auto& session : by_use_) session->SetHost(nullptr);
}

bool SessionTable::Add(CKivHttpSession& session, bool regardless) {
    // The place is claimed before the check, so two threads can't both take the last one: the
    // caller that gets 49,999 back enters, the next gets 50,000 and returns its place.
    if (live_in_process_.fetch_add(1) >= Limit() && !regardless) {
        --live_in_process_;
        return false;
    }
    ScopeExit give_back([] { --live_in_process_; });
    ScopedLock lock(lock_);
    std::string id = DrawRandomLetters(kSessionIdLength);
    while (by_id_.contains(id)) id = DrawRandomLetters(kSessionIdLength);
    session.id_.Set(id);
    session.SetHost(&host_);

    // Whatever can throw happens before the splice, which moves the node without invalidating the
    // iterator that the map holds.
    List entry{&session};
    by_id_.emplace(std::move(id), entry.begin());
    by_use_.splice(by_use_.begin(), entry);
    MarkUsed(by_use_.begin());
    give_back.Dismiss();
    return true;
}

ComPtr<CKivHttpSession> SessionTable::Touch(std::string_view id) {
    ScopedLock lock(lock_);
    const auto found = by_id_.find(id);
    if (found == by_id_.end()) return nullptr;
    MarkUsed(found->second);
    return *found->second;
}

bool SessionTable::Remove(CKivHttpSession& session) {
    ScopedLock lock(lock_);
    const auto found = by_id_.find(session.SessionKey());
    if (found == by_id_.end()) return false;
    session.SetHost(nullptr);
    by_use_.erase(found->second);
    by_id_.erase(found);
    --live_in_process_;
    return true;
}

bool SessionTable::AdvanceClock(std::chrono::sys_seconds now) {
    ScopedLock lock(lock_);
    return std::exchange(now_, now) != now;
}

ComPtr<CKivHttpSession> SessionTable::TakeOldest() {
    ScopedLock lock(lock_);
    if (by_use_.empty()) return nullptr;
    ComPtr<CKivHttpSession> oldest = by_use_.back();
    // The local reference keeps the session alive while Remove drops the list's own, and Remove
    // enters the lock again on the same thread.
    Remove(*oldest);
    return oldest;
}

ComPtr<CKivHttpSession> SessionTable::TakeExpired(std::chrono::minutes timeout) {
    ScopedLock lock(lock_);
    // The back is the least recently used, so the search ends at the first one still in time. With
    // 20 minutes, a session last used at 10:00:00 stays at 10:20:00 and goes at 10:20:01. One in
    // use moves to the front with a fresh time.
    while (!by_use_.empty() && now_ - by_use_.back()->last_access_.Get() > timeout) {
        if (!by_use_.back()->IsInUse()) return TakeOldest();
        MarkUsed(std::prev(by_use_.end()));
    }
    return nullptr;
}

void SessionTable::MarkUsed(List::iterator place) {
    (*place)->last_access_.Set(now_);
    by_use_.splice(by_use_.begin(), by_use_, place);
}

}  // namespace tavrix
