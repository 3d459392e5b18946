#pragma once

#include <atomic>
#include <chrono>
#include <span>
#include <string>

#include "server/net/socket.h"

namespace tavrix {

// What of a body was taken in before its request was served: the first `length` bytes, in `bytes`.
struct ReceivedBody {
    ComPtr<IStream> bytes;
    size_t length = 0;
};

// The places of one server's workers that may be kept a while: to wait on the network for the rest of a body, to copy
// a file, or to describe a folder. A worker that waits holds its place until its request has been handled, so bodies
// that trickle in can't take the workers that the other requests need. Any thread.
class BodyWaits : NonCopyable {
public:
    // The places are half the server's workers, and at least one.
    explicit BodyWaits(const std::atomic<LONG>& max_workers) : max_workers_(max_workers) {}

    bool TryEnter();
    void Leave() { --waiting_; }

    // A place while it exists, if one was free; with no places at all, always one.
    class Place : NonCopyable {
    public:
        explicit Place(BodyWaits* waits)
            : waits_(waits && waits->TryEnter() ? waits : nullptr), held_(!waits || waits_) {}
        ~Place() {
            if (waits_) waits_->Leave();
        }

        bool is_held() const { return held_; }

    private:
        BodyWaits* const waits_;
        const bool held_;
    };

private:
    const std::atomic<LONG>& max_workers_;
    std::atomic<LONG> waiting_ = 0;
};

// The part of a request's body that is still to be read: what was received before, then the rest on the connection. No
// reader ever gets past its end.
//
// What readers take whole into memory, all requests of the process together, is at most kMostInMemory: a body that
// would pass it breaks off there, so that uploads can't make the process run short of memory. A request holds what
// it took until it has been handled.
//
// A worker waits for the rest only with a place of BodyWaits, and only while the body keeps coming: each part within
// the stall limit, and all that it waits for at kMinTransferRate at least, after a first stall limit of grace.
class RequestBody : NonCopyable {
public:
    // A 32-bit process has 2 GB for everything, and a body read whole is copied once more on its way to a script.
    static constexpr size_t kMostInMemory = sizeof(void*) == 4 ? size_t{256} << 20 : size_t{2} << 30;

    // Without `waits` the reader may always wait.
    RequestBody(CKivSocket& socket, size_t length, ReceivedBody received = {}, BodyWaits* waits = nullptr)
        : socket_(socket), received_(std::move(received)), unread_(length), waits_(waits) {}
    ~RequestBody() { Release(); }

    size_t unread() const { return unread_; }
    // The socket stays open all the same: a client that has stopped sending may still be listening.
    bool broke_off() const { return broke_off_; }
    // Whether it broke off because no worker more could wait for a body, or the memory for bodies ran short.
    bool refused() const { return refused_; }
    // Whether it broke off because it alone would have taken more than all bodies may have in memory.
    bool too_large() const { return too_large_; }

    // Fills the buffer, unless the body or the connection ends first, and answers the count.
    size_t Read(std::span<uint8_t> buffer);

    // The same, into memory that grows with what arrives, whatever length the client announced. Stops short when the
    // memory for bodies runs out.
    std::string ReadUpTo(size_t limit);

    // Takes memory for what a reader makes of the body, counted as the body's own bytes. False, and the body counts as
    // refused or too large, when there is not that much left.
    bool Hold(size_t bytes);
    // The same for what the answer takes while it is made. A failure counts as a refusal, whatever the size, since
    // the request is not too large.
    bool HoldForAnswer(size_t bytes);
    // Gives back the place among the workers that wait for bodies and the memory that were taken, once the request has
    // been handled and what its readers made of the body is gone: before the answer goes out, so that a client that
    // has its answer finds both free again.
    void Release();

    // Takes what has come of the rest without waiting for more. A body that isn't all there then has broken off, so
    // that a request that doesn't read its body isn't kept waiting for it.
    void Drain();

private:
    using Clock = std::chrono::steady_clock;

    size_t ReadReceived(std::span<uint8_t> buffer);
    bool Take(size_t bytes);
    void GiveBack(size_t bytes);
    // Whether the connection's buffer has something again. Waits, unless `wait` is false.
    bool Refill(TcpChannel& channel, bool wait);
    // How long the next part may take to come; not above 0 once the body is too slow.
    std::chrono::milliseconds AllowedWait();

    CKivSocket& socket_;
    ReceivedBody received_;  // Its length is what is left of it.
    size_t unread_;
    BodyWaits* const waits_;
    bool waiting_ = false;  // Holds a place of `waits_`.
    Clock::time_point first_wait_;
    size_t waited_for_ = 0;  // Bytes that came after the first wait.
    size_t in_memory_ = 0;   // Of what all bodies may have in memory.
    bool broke_off_ = false;
    bool refused_ = false;
    bool too_large_ = false;
};

}  // namespace tavrix
