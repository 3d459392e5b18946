#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <unordered_map>

#include "core/temp_stream.h"
#include "server/http/request_head.h"
#include "server/net/socket.h"

namespace tavrix {

// The requests that have begun to arrive on one server's connections and are not whole yet: a head that has stopped
// halfway, or a body that has not all come with its head. While a connection waits for the rest, what has come waits
// here, so the connection can wait with the reader rather than in a worker, and a page never waits for a body of up to
// kBodyCollected. A head has the stall limit from its first byte, however long the server's ConnectTimeout, and a body
// has it again from each part of it that comes; then its connection is closed without an answer, wherever it waits. A
// connection that is idle between requests has nothing here. Any thread may call.
class PendingRequests : NonCopyable {
public:
    using Clock = TcpChannel::Clock;
    // So much of a body is taken in, in memory, before its request is served; a larger one is served then, and its
    // page reads the rest as it comes. That bounds what a connection keeps here, and what the server writes anywhere
    // for a body before it knows what the request wants.
    static constexpr uint32_t kBodyCollected = 64 * 1024;
    // What all the bodies here, and the heads that wait for the rest, may keep in memory together, a thirtieth of a
    // 32-bit process. A body that finds no room left is served at once, and its page reads all of it as it comes; a
    // head is refused.
    static constexpr size_t kMostBodyMemory = 64 << 20;

    // Room for one body taken out of kMostBodyMemory, for as long as this exists.
    class BodyRoom {
    public:
        BodyRoom() = default;
        BodyRoom(BodyRoom&& other) noexcept
            : owner_(std::exchange(other.owner_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}
        BodyRoom& operator=(BodyRoom&& other) noexcept;
        ~BodyRoom() { Release(); }

        explicit operator bool() const { return owner_ != nullptr; }

    private:
        friend class PendingRequests;
        BodyRoom(PendingRequests& owner, size_t bytes) : owner_(&owner), bytes_(bytes) {}
        void Release();

        PendingRequests* owner_ = nullptr;
        size_t bytes_ = 0;
    };

    struct Request {
        RequestHeadParser parser;
        std::optional<RequestHead> head;            // Once it is whole, and its body is awaited.
        ComPtr<CKivTempStream> body;                // What has come of a body that didn't come with its head.
        size_t body_received = 0;                   // The size of that, at most kBodyCollected.
        BodyRoom body_room;                         // Of the memory for that.
        BodyRoom head_room;                         // Of the same memory, for a head that waits for the rest.
        std::optional<Clock::time_point> deadline;  // None for a request that has only now begun, if at all.
    };

    // The request that the connection has begun, or a new one. The connection's deadline holds on while the caller
    // reads.
    Request Resume(const CKivSocket& connection);
    // Keeps a request that has begun until the connection brings more, or its deadline passes.
    void Keep(ComPtr<CKivSocket> connection, Request request);
    // For a request that is whole, refused, or ended with its connection.
    void Forget(const CKivSocket& connection);
    // Whether the connection's head is whole, and its body still coming.
    bool AwaitsBody(const CKivSocket& connection);
    // Empty when all bodies together would keep more than kMostBodyMemory. Heads that have stopped halfway take their
    // room there too, since each may hold many times what a body does.
    BodyRoom ReserveBody(size_t bytes);

    // Closes the connections whose requests are late, and forgets those that closed otherwise.
    void CloseLate(Clock::time_point now);
    void Clear();

private:
    struct Entry {
        ComPtr<CKivSocket> connection;
        Clock::time_point deadline;
        std::optional<Request> request;  // None while a worker reads on.
    };

    // Lets Resume pass the lock by when there are none. A connection's own entry is made before the connection is
    // handed on, and the hand-over orders that for the next worker.
    void NoteCount() { count_.store(entries_.size(), std::memory_order_release); }

    std::atomic<size_t> body_memory_ = 0;  // Outlives the entries, which give theirs back.
    CriticalSection lock_;
    std::unordered_map<const CKivSocket*, Entry> entries_;
    std::atomic<size_t> count_ = 0;
};

}  // namespace tavrix
