/*
 * Parks half-read request heads by connection, in one locked map shared by the workers and the
 * closing sweep. Resume lends the parser out but leaves the entry, so the deadline keeps running
 * until Keep puts a parser back or Forget drops the entry. CloseLate removes what has run out,
 * lent or not.
 */
#include "server/http/pending_heads.h"

#include <vector>

namespace tavrix {

PendingHeads::Head PendingHeads::Resume(const CKivSocket& connection) {
    if (count_.load(std::memory_order_acquire) == 0) return {};
    ScopedLock lock(lock_);
    const auto found = entries_.find(&connection);
    if (found == entries_.end() || !found->second.parser) return {};
    Entry& entry = found->second;
    return {*std::exchange(entry.parser, std::nullopt), entry.deadline};
}

void PendingHeads::Keep(ComPtr<CKivSocket> connection, Head head) {
    const Clock::time_point deadline = head.deadline.value_or(Clock::now() + kDeadline);
    ScopedLock lock(lock_);
    // Taken first, since the move in the next statement may empty `connection`.
    const CKivSocket* key = connection.get();
    entries_.insert_or_assign(key, Entry{std::move(connection), deadline, std::move(head.parser)});
    NoteCount();
}

void PendingHeads::Forget(const CKivSocket& connection) {
    ScopedLock lock(lock_);
    entries_.erase(&connection);
    NoteCount();
}

// Closed outside the lock, since closing takes the locks of the socket and of its listener.
void PendingHeads::CloseLate(Clock::time_point now) {
    std::vector<ComPtr<CKivSocket>> late;
    {
        ScopedLock lock(lock_);
        std::erase_if(entries_, [&](const auto& keyed) {
            const Entry& entry = keyed.second;
            if (now < entry.deadline && entry.connection->IsOpen()) return false;
            // The copy keeps the socket alive past the erase, so its last release can't happen
            // under the lock.
            late.push_back(entry.connection);
            return true;
        });
        NoteCount();
    }
    for (const ComPtr<CKivSocket>& connection : late) connection->Close();
}

void PendingHeads::Clear() {
    std::unordered_map<const CKivSocket*, Entry> dropped;
    ScopedLock lock(lock_);
    dropped.swap(entries_);
    NoteCount();
}

}  // namespace tavrix
