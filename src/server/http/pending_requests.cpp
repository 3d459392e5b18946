/*
 * Holds unfinished requests between the workers that read them, and budgets the memory that their
 * parts use. Resume moves a request out and leaves its entry with the deadline, Keep stores it
 * again, and CloseLate ends what has run out, stored or lent. ReserveBody takes shares of one
 * atomic count, which BodyRoom returns.
 */
#include "server/http/pending_requests.h"

#include <vector>

#include "platform/bounded_count.h"
#include "server/net/stall_limit.h"

namespace tavrix {

PendingRequests::Request PendingRequests::Resume(const CKivSocket& connection) {
    if (count_.load(std::memory_order_acquire) == 0) return {};
    ScopedLock lock(lock_);
    const auto found = entries_.find(&connection);
    if (found == entries_.end() || !found->second.request) return {};
    Entry& entry = found->second;
    Request request = *std::exchange(entry.request, std::nullopt);
    request.deadline = entry.deadline;
    return request;
}

void PendingRequests::Keep(ComPtr<CKivSocket> connection, Request request) {
    // A caller that clears the deadline starts a fresh stall limit here; one that passes on what
    // Resume gave keeps the old one.
    const Clock::time_point deadline = request.deadline.value_or(Clock::now() + StallLimit());
    ScopedLock lock(lock_);
    const CKivSocket* key = connection.get();
    entries_.insert_or_assign(key, Entry{std::move(connection), deadline, std::move(request)});
    NoteCount();
}

void PendingRequests::Forget(const CKivSocket& connection) {
    ScopedLock lock(lock_);
    entries_.erase(&connection);
    NoteCount();
}

bool PendingRequests::AwaitsBody(const CKivSocket& connection) {
    if (count_.load(std::memory_order_acquire) == 0) return false;
    ScopedLock lock(lock_);
    const auto found = entries_.find(&connection);
    return found != entries_.end() && found->second.request && found->second.request->head;
}

// Closed outside the lock, since closing takes the locks of the socket and of its listener.
void PendingRequests::CloseLate(Clock::time_point now) {
    std::vector<Entry> late;
    {
        ScopedLock lock(lock_);
        for (auto next = entries_.begin(); next != entries_.end();) {
            const auto entry = next++;
            if (now < entry->second.deadline && entry->second.connection->IsOpen()) continue;
            // Moved out whole, so that the parser, body and rooms are destroyed after the lock is
            // released. `next` is already past this node.
            late.push_back(std::move(entries_.extract(entry).mapped()));
        }
        NoteCount();
    }
    for (const Entry& entry : late) entry.connection->Close();
}

PendingRequests::BodyRoom PendingRequests::ReserveBody(size_t bytes) {
    if (!AddWithin(body_memory_, bytes, kMostBodyMemory)) return {};
    return BodyRoom(*this, bytes);
}

PendingRequests::BodyRoom& PendingRequests::BodyRoom::operator=(BodyRoom&& other) noexcept {
    Release();
    owner_ = std::exchange(other.owner_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
    return *this;
}

void PendingRequests::BodyRoom::Release() {
    if (owner_) owner_->body_memory_ -= bytes_;
    // The null owner, not `bytes_`, marks the room as given back, so a second Release subtracts
    // nothing.
    owner_ = nullptr;
}

void PendingRequests::Clear() {
    // Declared before the lock, so destroyed after it: sockets and rooms are let go with the lock
    // free.
    std::unordered_map<const CKivSocket*, Entry> dropped;
    ScopedLock lock(lock_);
    dropped.swap(entries_);
    NoteCount();
}

}  // namespace tavrix
