#include "platform/sockets.h"

#include <cstring>

#include "platform/format.h"

namespace tavrix {
namespace {

// The socket functions would stop at the NUL, and so act on another name than the one that was given.
bool HoldsNul(const std::string& text) {
    return text.find('\0') != std::string::npos;
}

}  // namespace

bool UniqueSocket::SetOption(int level, int option, int value) const {
    return setsockopt(socket_, level, option, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

int StartWinsock() {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data);
}

void StopWinsock() {
    WSACleanup();
}

UniqueSocket OpenSocket(int type) {
    return UniqueSocket(socket(AF_INET, type, 0));
}

std::optional<Ipv4Address> ParseAddress(const std::string& text) {
    // inet_addr can't tell this address from a failure.
    if (text == "255.255.255.255") return INADDR_BROADCAST;
    if (text.empty() || HoldsNul(text)) return std::nullopt;
    const Ipv4Address address = inet_addr(text.c_str());
    return address == INADDR_NONE ? std::nullopt : std::optional(address);
}

std::optional<Ipv4Address> ResolveHost(const std::string& host) {
    if (const auto address = ParseAddress(host)) return address;
    const hostent* found = HoldsNul(host) ? nullptr : gethostbyname(host.c_str());
    if (!found || found->h_addrtype != AF_INET || !found->h_addr_list[0]) return std::nullopt;
    Ipv4Address address;
    std::memcpy(&address, found->h_addr_list[0], sizeof address);
    return address;
}

std::string FormatAddress(Ipv4Address address) {
    return Format("%u.%u.%u.%u", address & 0xFF, address >> 8 & 0xFF, address >> 16 & 0xFF, address >> 24);
}

Endpoint::Endpoint(Ipv4Address address, uint16_t port) {
    value_.sin_family = AF_INET;
    value_.sin_addr.s_addr = address;
    value_.sin_port = htons(port);
}

Endpoint Endpoint::LocalOf(SOCKET socket) {
    Endpoint local;
    int size = kSize;
    return getsockname(socket, local.get(), &size) == 0 ? local : Endpoint();
}

}  // namespace tavrix
