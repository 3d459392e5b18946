// Sockets and IPv4 addresses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/win32.h"

namespace tavrix {

class UniqueSocket {
public:
    UniqueSocket() = default;
    explicit UniqueSocket(SOCKET socket) : socket_(socket) {}
    UniqueSocket(UniqueSocket&& other) noexcept : socket_(std::exchange(other.socket_, INVALID_SOCKET)) {}
    UniqueSocket& operator=(UniqueSocket&& other) noexcept {
        std::swap(socket_, other.socket_);
        return *this;
    }
    ~UniqueSocket() {
        if (*this) closesocket(socket_);
    }

    explicit operator bool() const { return socket_ != INVALID_SOCKET; }
    SOCKET get() const { return socket_; }

    // For the options that are a flag or a number.
    bool SetOption(int level, int option, int value) const;

private:
    SOCKET socket_ = INVALID_SOCKET;
};

// Windows Sockets for the whole process, from start-up to shut-down: only in between can sockets be opened and names
// resolved. StartWinsock answers a Winsock error, or 0.
int StartWinsock();
void StopWinsock();

// SOCK_STREAM or SOCK_DGRAM. After a failure the socket is empty and WSAGetLastError says why.
UniqueSocket OpenSocket(int type);

// An address in network order.
using Ipv4Address = uint32_t;

// A dotted address, without asking any name service.
std::optional<Ipv4Address> ParseAddress(const std::string& text);

// A dotted address, or else the first address of the name.
std::optional<Ipv4Address> ResolveHost(const std::string& host);

std::string FormatAddress(Ipv4Address address);

constexpr bool IsPortNumber(LONG port) {
    return port >= 0 && port <= UINT16_MAX;
}

// One end of a connection, in the form that the socket functions take and fill.
class Endpoint {
public:
    static constexpr int kSize = sizeof(sockaddr_in);

    Endpoint() = default;
    Endpoint(Ipv4Address address, uint16_t port);

    // 0.0.0.0 and port 0 when the socket is not bound.
    static Endpoint LocalOf(SOCKET socket);

    Ipv4Address address() const { return value_.sin_addr.s_addr; }
    uint16_t port() const { return ntohs(value_.sin_port); }

    sockaddr* get() { return reinterpret_cast<sockaddr*>(&value_); }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&value_); }

private:
    sockaddr_in value_{};
};

}  // namespace tavrix
