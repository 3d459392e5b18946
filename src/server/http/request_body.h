#pragma once

#include <span>
#include <string>

#include "server/net/socket.h"

namespace tavrix {

// The part of a request's body that is still on the connection. Nothing is ever read past its end.
class RequestBody : NonCopyable {
public:
    RequestBody(CKivSocket& socket, size_t length) : socket_(socket), unread_(length) {}

    // Stays above 0 for a body that broke off.
    size_t unread() const { return unread_; }

    // Fills the buffer, unless the body or the connection ends first, and answers the count.
    size_t Read(std::span<uint8_t> buffer);

    // The same, into memory that grows with what arrives, whatever length the client announced.
    std::string ReadUpTo(size_t limit);

    void Drain();

private:
    CKivSocket& socket_;
    size_t unread_;
};

}  // namespace tavrix
