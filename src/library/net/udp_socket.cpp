#include "library/net/udp_socket.h"

#include "core/byte_view.h"
#include "library/net/udp_packet.h"
#include "platform/ascii.h"

#include <mswsock.h>

namespace tavrix {
namespace {

constexpr LONG kLargestPacket = 65520;

// Empty text is any local address.
HRESULT Resolve(BSTR address, LONG port, Endpoint* endpoint) {
    const std::string host = Narrow(TrimSpace(ViewOf(address)));
    SetLastError(ERROR_SUCCESS);
    const auto found = host.empty() ? std::optional<Ipv4Address>(INADDR_ANY) : ResolveHost(host);
    if (!found) return Win32Status(GetLastError() != ERROR_SUCCESS ? GetLastError() : WSAHOST_NOT_FOUND);
    *endpoint = Endpoint(*found, static_cast<uint16_t>(port));
    return S_OK;
}

}  // namespace

const InterfaceRow kUDPSocketMembers[] = {
    Method<&IUDPSocket::Bind>(L"Bind", 1),
    Method<&IUDPSocket::SendTo>(L"SendTo", 2),
    Method<&IUDPSocket::RecvFrom>(L"RecvFrom", 3),
    Method<&IUDPSocket::Close>(L"Close", 4),
    Get<&IUDPSocket::get_LocalAddress>(L"LocalAddress", 5),
    Get<&IUDPSocket::get_LocalPort>(L"LocalPort", 6),
    Get<&IUDPSocket::get_PacketSize>(L"PacketSize", 7),
    Put<&IUDPSocket::put_PacketSize>(L"PacketSize", 7),
    Get<&IUDPSocket::get_ReceiveTimeout>(L"ReceiveTimeout", 8),
    Put<&IUDPSocket::put_ReceiveTimeout>(L"ReceiveTimeout", 8),
    Get<&IUDPSocket::get_BroadCast>(L"BroadCast", 9),
    Put<&IUDPSocket::put_BroadCast>(L"BroadCast", 9),
};

CKivTypeInfo IUDPSocket::type_info(kIid, L"IUDPSocket", kUDPSocketMembers);

// On Windows a datagram sent to a port where nobody listens would make the next receive fail, rather than wait for the
// next datagram that arrives.
std::shared_ptr<UniqueSocket> CKivUDPSocket::OpenDatagramSocket() {
    auto socket = std::make_shared<UniqueSocket>(OpenSocket(SOCK_DGRAM));
    BOOL report = FALSE;
    DWORD returned = 0;
    WSAIoctl(socket->get(), SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
    return socket;
}

HRESULT CKivUDPSocket::Bind(BSTR address, LONG port) {
    Endpoint wanted;
    RETURN_IF_FAILED(Resolve(address, port, &wanted));
    return WithSocket([&](SOCKET socket) {
        const int result = bind(socket, wanted.get(), Endpoint::kSize);
        if (result != SOCKET_ERROR) local_.Set(Endpoint::LocalOf(socket));
        return result;
    });
}

HRESULT CKivUDPSocket::SendTo(BSTR address, LONG port, VARIANT data) {
    Endpoint remote;
    RETURN_IF_FAILED(Resolve(address, port, &remote));
    ByteView bytes;
    RETURN_IF_FAILED(bytes.Attach(data));
    if (!std::in_range<int>(bytes.size())) return Win32Status(WSAEMSGSIZE);
    return WithSocket([&](SOCKET socket) {
        const int result = sendto(socket, AsText(bytes.span()).data(), bytes.size(), 0, remote.get(), Endpoint::kSize);
        // The first datagram binds a socket that was not bound.
        if (result != SOCKET_ERROR && local_.Get().port() == 0) local_.Set(Endpoint::LocalOf(socket));
        return result;
    });
}

HRESULT CKivUDPSocket::RecvFrom(IDispatch** packet) {
    ByteView bytes;
    RETURN_IF_FAILED(bytes.Allocate(packet_size_));
    Endpoint remote;
    int count = 0;
    RETURN_IF_FAILED(WithSocket([&](SOCKET socket) {
        int size = Endpoint::kSize;
        count = recvfrom(socket, reinterpret_cast<char*>(bytes.buffer().data()), bytes.size(), 0, remote.get(), &size);
        return count;
    }));
    Variant data;
    RETURN_IF_FAILED(bytes.Detach(data.Put(), count));
    return ReturnObject(MakeObject<CKivUDPPacket>(std::move(data), local_.Get(), remote), packet);
}

HRESULT CKivUDPSocket::Close() {
    // Repeated, for a thread that is only just entering its receive.
    for (const auto closing = socket_.Exchange(nullptr); closing.use_count() > 1; Sleep(1)) {
        CancelIoEx(reinterpret_cast<HANDLE>(closing->get()), nullptr);
    }
    return S_OK;
}

HRESULT CKivUDPSocket::get_LocalAddress(BSTR* address) {
    const Endpoint local = local_.Get();
    return ReturnString(local.port() == 0 ? std::wstring() : Widen(FormatAddress(local.address())), address);
}

HRESULT CKivUDPSocket::get_LocalPort(LONG* port) {
    *port = local_.Get().port();
    return S_OK;
}

HRESULT CKivUDPSocket::get_PacketSize(LONG* size) {
    *size = packet_size_;
    return S_OK;
}

HRESULT CKivUDPSocket::put_PacketSize(LONG size) {
    if (size < 1 || size > kLargestPacket) return E_INVALIDARG;
    packet_size_ = size;
    return S_OK;
}

HRESULT CKivUDPSocket::get_ReceiveTimeout(LONG* milliseconds) {
    return GetOption(SO_RCVTIMEO, milliseconds);
}

HRESULT CKivUDPSocket::put_ReceiveTimeout(LONG milliseconds) {
    return SetOption(SO_RCVTIMEO, milliseconds);
}

HRESULT CKivUDPSocket::get_BroadCast(VariantBool* allowed) {
    LONG value = 0;
    RETURN_IF_FAILED(GetOption(SO_BROADCAST, &value));
    *allowed = ToVariantBool(value != 0);
    return S_OK;
}

HRESULT CKivUDPSocket::put_BroadCast(VariantBool allowed) {
    return SetOption(SO_BROADCAST, allowed != kVariantFalse);
}

HRESULT CKivUDPSocket::WithSocket(const std::function<int(SOCKET)>& call) const {
    const auto socket = socket_.Get();
    return socket ? StatusOf(call(socket->get()) != SOCKET_ERROR) : Win32Status(WSAENOTSOCK);
}

HRESULT CKivUDPSocket::GetOption(int option, LONG* value) const {
    return WithSocket([&](SOCKET socket) {
        int size = sizeof *value;
        return getsockopt(socket, SOL_SOCKET, option, reinterpret_cast<char*>(value), &size);
    });
}

HRESULT CKivUDPSocket::SetOption(int option, LONG value) const {
    return WithSocket([&](SOCKET socket) {
        return setsockopt(socket, SOL_SOCKET, option, reinterpret_cast<const char*>(&value), sizeof value);
    });
}

}  // namespace tavrix
