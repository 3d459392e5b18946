#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <unordered_map>

#include "server/http/request_head.h"
#include "server/net/socket.h"

namespace tavrix {

// The request heads that have begun to arrive on one server's connections and have not ended. While a connection waits
// for the rest of its head, that part waits here, so the connection can wait with the reader rather than in a worker.
// Each head has kDeadline from its first byte, however long the server's ConnectTimeout: then its connection is closed
// without an answer, wherever it waits. A connection that is idle between requests has no head here. Any thread may
// call.
class PendingHeads : NonCopyable {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kDeadline{30};

    struct Head {
        RequestHeadParser parser;
        std::optional<Clock::time_point> deadline;  // None for a head that has only now begun, if at all.
    };

    // The head that the connection has begun, or a new one. The connection's deadline holds on while the caller reads.
    Head Resume(const CKivSocket& connection);
    // Keeps a head that has begun until the connection brings more.
    void Keep(ComPtr<CKivSocket> connection, Head head);
    // For a head that is whole, refused, or ended with its connection.
    void Forget(const CKivSocket& connection);

    // Closes the connections whose heads are late, and forgets those that closed otherwise.
    void CloseLate(Clock::time_point now);
    void Clear();

private:
    struct Entry {
        ComPtr<CKivSocket> connection;
        Clock::time_point deadline;
        std::optional<RequestHeadParser> parser;  // None while a worker reads on.
    };

    // Lets Resume pass the lock by when there are none. A connection's own entry is made before the connection is
    // handed on, and the hand-over orders that for the next worker.
    void NoteCount() { count_.store(entries_.size(), std::memory_order_release); }

    CriticalSection lock_;
    std::unordered_map<const CKivSocket*, Entry> entries_;
    std::atomic<size_t> count_ = 0;
};

}  // namespace tavrix
