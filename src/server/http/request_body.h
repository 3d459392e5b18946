#pragma once

#include <span>
#include <string>

#include "server/net/socket.h"

namespace tavrix {

// What of a body was taken in before its request was served: the first `length` bytes, in `bytes`.
struct ReceivedBody {
    ComPtr<IStream> bytes;
    size_t length = 0;
};

// The part of a request's body that is still to be read: what was received before, then the rest on the connection. No
// reader ever gets past its end.
class RequestBody : NonCopyable {
public:
    RequestBody(CKivSocket& socket, size_t length, ReceivedBody received = {})
        : socket_(socket), received_(std::move(received)), unread_(length) {}

    size_t unread() const { return unread_; }
    // The socket stays open all the same: a client that has stopped sending may still be listening.
    bool broke_off() const { return broke_off_; }

    // Fills the buffer, unless the body or the connection ends first, and answers the count.
    size_t Read(std::span<uint8_t> buffer);

    // The same, into memory that grows with what arrives, whatever length the client announced.
    std::string ReadUpTo(size_t limit);

    void Drain();

private:
    size_t ReadReceived(std::span<uint8_t> buffer);

    CKivSocket& socket_;
    ReceivedBody received_;  // Its length is what is left of it.
    size_t unread_;
    bool broke_off_ = false;
};

}  // namespace tavrix
