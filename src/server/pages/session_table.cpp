#include "server/pages/session_table.h"

#include "server/pages/random_letters.h"

namespace tavrix {
namespace {

constexpr size_t kSessionIdLength = 40;

}  // namespace

SessionTable::~SessionTable() {
    for (const auto& session : by_use_) session->SetHost(nullptr);
}

void SessionTable::Add(CKivHttpSession& session) {
    ScopedLock lock(lock_);
    std::string id = DrawRandomLetters(kSessionIdLength);
    while (by_id_.contains(id)) id = DrawRandomLetters(kSessionIdLength);
    session.id_.Set(id);
    session.SetHost(&host_);

    List entry{&session};
    by_id_.emplace(std::move(id), entry.begin());
    by_use_.splice(by_use_.begin(), entry);
    MarkUsed(by_use_.begin());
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
    Remove(*oldest);
    return oldest;
}

ComPtr<CKivHttpSession> SessionTable::TakeExpired(std::chrono::minutes timeout) {
    ScopedLock lock(lock_);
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
