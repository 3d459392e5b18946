#include "server/net/tcp_channel.h"

#include <openssl/err.h>

#include <climits>
#include <cstddef>
#include <unordered_map>

#include "platform/processor_gate.h"

namespace tavrix {
namespace {

constexpr DWORD kAcceptRetryMilliseconds = 50;

int TransferSize(size_t size) {
    return static_cast<int>(std::min<size_t>(size, INT_MAX));
}

TcpChannel::Clock::rep Stored(std::optional<TcpChannel::Clock::time_point> time) {
    return time ? std::max<TcpChannel::Clock::rep>(time->time_since_epoch().count(), 1) : 0;
}

std::optional<TcpChannel::Clock::time_point> Loaded(TcpChannel::Clock::rep stored) {
    if (stored == 0) return std::nullopt;
    return TcpChannel::Clock::time_point(TcpChannel::Clock::duration(stored));
}

// Whether the socket becomes ready to read, or to write, within the time; without one it waits as long as that takes.
bool AwaitSocket(SOCKET socket, bool write, std::optional<std::chrono::milliseconds> within) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(socket, &ready);
    timeval limit{};
    if (within) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*within);
        limit = {static_cast<long>(seconds.count()),
                 static_cast<long>(std::chrono::microseconds(*within - seconds).count())};
    }
    return select(0, write ? nullptr : &ready, write ? &ready : nullptr, nullptr, within ? &limit : nullptr) == 1;
}

bool Listens(SOCKET socket) {
    BOOL listening = FALSE;
    int size = sizeof(listening);
    return getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, reinterpret_cast<char*>(&listening), &size) == 0 && listening;
}

}  // namespace

std::shared_ptr<TcpChannel> TcpChannel::Connect(const std::string& host, LONG port) {
    const auto address = ResolveHost(host);
    if (!address || !IsPortNumber(port)) return nullptr;
    const Endpoint remote(*address, port);
    UniqueSocket socket = OpenSocket(SOCK_STREAM);
    const ProcessorGate::Waiting waiting;
    if (!socket || connect(socket.get(), remote.get(), Endpoint::kSize) != 0) return nullptr;
    return std::make_shared<TcpChannel>(std::move(socket), remote, host);
}

std::shared_ptr<TcpChannel> TcpChannel::Listen(const std::string& address, LONG port) {
    const auto local = address.empty() ? std::optional<Ipv4Address>(INADDR_ANY) : ParseAddress(address);
    if (!local || !IsPortNumber(port)) return nullptr;
    UniqueSocket socket = OpenSocket(SOCK_STREAM);
    if (!socket || bind(socket.get(), Endpoint(*local, port).get(), Endpoint::kSize) != 0 ||
        listen(socket.get(), SOMAXCONN) != 0) {
        return nullptr;
    }
    auto channel = std::make_shared<TcpChannel>(std::move(socket));
    channel->is_listening_ = true;
    return channel;
}

TcpChannel::TcpChannel(UniqueSocket socket, Endpoint remote, std::string host)
    : socket_(std::move(socket)), remote_(remote), host_(std::move(host)) {
    socket_.SetOption(SOL_SOCKET, SO_KEEPALIVE, TRUE);
    // Otherwise the second piece of every answer waits for the peer's delayed acknowledgement of the first.
    socket_.SetOption(IPPROTO_TCP, TCP_NODELAY, TRUE);
}

TcpChannel::~TcpChannel() {
    if (!interrupted_) shutdown(handle(), SD_BOTH);
}

std::shared_ptr<TcpChannel> TcpChannel::Accept(const std::function<void()>& on_shortage) {
    const ProcessorGate::Waiting waiting;
    while (is_listening_ && !interrupted_) {
        Endpoint remote;
        int size = Endpoint::kSize;
        UniqueSocket accepted(accept(handle(), remote.get(), &size));
        if (accepted) return std::make_shared<TcpChannel>(std::move(accepted), remote);
        const int error = WSAGetLastError();
        // Wine reports a lack of descriptors as WSAEINVAL, which otherwise means that the socket no longer listens.
        const bool shortage =
            error == WSAEMFILE || error == WSAENOBUFS || (error == WSAEINVAL && !interrupted_ && Listens(handle()));
        if (error == WSAEINTR || error == WSAENOTSOCK || (error == WSAEINVAL && !shortage)) break;
        // A client that gave up affects no other, but a shortage of handles or memory lasts.
        const bool client_gave_up = error == WSAECONNRESET || error == WSAECONNABORTED || error == WSAENOTCONN;
        if (shortage && on_shortage) on_shortage();
        if (!client_gave_up && !interrupted_) Sleep(kAcceptRetryMilliseconds);
    }
    return nullptr;
}

size_t TcpChannel::Receive(std::span<uint8_t> buffer) {
    if (interrupted_ || !LimitReceive()) return 0;
    const ProcessorGate::Waiting waiting;
    const int size = TransferSize(buffer.size());
    if (tls_) return TransferTls(false, buffer.data(), size);
    FinishSendingAtOnce();
    return std::max(recv(handle(), reinterpret_cast<char*>(buffer.data()), size, 0), 0);
}

TcpChannel::Refill TcpChannel::RefillBuffer() {
    if (interrupted_) return Refill::kEnded;
    const TransferDeadline limit(*this);
    const std::span<uint8_t> space = buffer_.space();
    bool later = false;
    size_t count = 0;
    if (tls_) {
        const ProcessorGate::Waiting waiting;
        count = TransferTls(false, space.data(), TransferSize(space.size()), &later);
    } else {
        count = Receive(space);
    }
    buffer_.SetReceived(count);
    return count > 0 ? Refill::kSome : later ? Refill::kLater : Refill::kEnded;
}

size_t TcpChannel::Send(ByteSpan bytes) {
    if (interrupted_) return 0;
    const ProcessorGate::Waiting waiting;
    const TransferDeadline limit(*this);
    const int size = TransferSize(bytes.size());
    if (tls_) return TransferTls(true, const_cast<uint8_t*>(bytes.data()), size);
    FinishSendingAtOnce();
    return std::max(send(handle(), AsText(bytes).data(), size, 0), 0);
}

std::optional<size_t> TcpChannel::SendAtOnce(ByteSpan bytes) {
    if (interrupted_) return std::nullopt;
    if (blocks_) {
        u_long nonblocking = 1;
        if (ioctlsocket(handle(), FIONBIO, &nonblocking) != 0) return std::nullopt;
        blocks_ = false;
        sends_at_once_ = true;
    }
    const int count = send(handle(), AsText(bytes).data(), TransferSize(bytes.size()), 0);
    if (count >= 0) return count;
    if (WSAGetLastError() == WSAEWOULDBLOCK) return 0;
    return std::nullopt;
}

void TcpChannel::FinishSendingAtOnce() {
    u_long blocking = 0;
    if (sends_at_once_.exchange(false) && ioctlsocket(handle(), FIONBIO, &blocking) == 0) blocks_ = true;
}

// The platform's set of sockets is a count and then the sockets, of any number.
std::vector<size_t> TcpChannel::FindWritable(std::span<const std::shared_ptr<TcpChannel>> channels) {
    static_assert(offsetof(fd_set, fd_array) == sizeof(SOCKET));
    std::vector<size_t> writable;
    if (channels.empty()) return writable;
    std::vector<SOCKET> set(channels.size() + 1);
    std::unordered_map<SOCKET, size_t> places;
    for (size_t place = 0; place < channels.size(); ++place) {
        set[place + 1] = channels[place]->handle();
        places.emplace(set[place + 1], place);
    }
    auto* const sockets = reinterpret_cast<fd_set*>(set.data());
    sockets->fd_count = static_cast<u_int>(channels.size());
    timeval now{};
    if (select(0, nullptr, sockets, nullptr, &now) <= 0) return writable;
    for (u_int ready = 0; ready < sockets->fd_count; ++ready) writable.push_back(places.at(sockets->fd_array[ready]));
    return writable;
}

size_t TcpChannel::TransferTls(bool write, void* bytes, int size, bool* later) {
    for (;;) {
        const int result = write ? SSL_write(tls_.get(), bytes, size) : SSL_read(tls_.get(), bytes, size);
        if (result > 0) return result;
        const int error = SSL_get_error(tls_.get(), result);
        ERR_clear_error();
        const bool wants_write = error == SSL_ERROR_WANT_WRITE;
        if ((error != SSL_ERROR_WANT_READ && !wants_write) || interrupted_) return 0;
        if (later && !wants_write) {
            *later = true;
            return 0;
        }
        if (!AwaitReady(wants_write)) return 0;
    }
}

bool TcpChannel::AwaitReady(bool write) const {
    const LONG milliseconds = timeout_;
    return AwaitSocket(handle(), write,
                       milliseconds > 0 ? std::optional(std::chrono::milliseconds(milliseconds)) : std::nullopt);
}

void TcpChannel::DropTls() {
    tls_.Reset();
    u_long blocking = 0;
    if (!blocks_ && ioctlsocket(handle(), FIONBIO, &blocking) == 0) blocks_ = true;
}

bool TcpChannel::AcceptTls(TlsContext& context) {
    const ProcessorGate::Waiting waiting;
    return has_tls() || AttachTls(context.Accept(handle()));
}

bool TcpChannel::AcceptTls(TlsContext& context, std::chrono::milliseconds within) {
    const auto deadline = Clock::now() + within;
    for (;;) {
        switch (ContinueAcceptTls(context, within)) {
            case Handshake::kDone:
                return true;
            case Handshake::kFailed:
                return false;
            case Handshake::kWaiting:
                break;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        const ProcessorGate::Waiting waiting;
        if (left.count() <= 0 || !IsReadable(left)) return false;
    }
}

TcpChannel::Handshake TcpChannel::ContinueAcceptTls(TlsContext& context, std::chrono::milliseconds limit) {
    if (tls_) return Handshake::kDone;
    const ProcessorGate::Waiting waiting;
    if (!handshake_) {
        handshake_ = context.NewServerSession(handle());
        u_long nonblocking = 1;
        if (!handshake_ || ioctlsocket(handle(), FIONBIO, &nonblocking) != 0) return Handshake::kFailed;
        SetDeadline(Clock::now() + limit);
    }
    blocks_ = false;
    const int result = SSL_accept(handshake_.get());
    const int error = SSL_get_error(handshake_.get(), result);
    ERR_clear_error();
    if (result != 1 && error == SSL_ERROR_WANT_READ) return Handshake::kWaiting;
    SetDeadline(std::nullopt);
    TlsSession session = std::move(handshake_);
    return result == 1 && AttachTls(std::move(session)) ? Handshake::kDone : Handshake::kFailed;
}

// The session writes into memory for as long as it seals, and to the socket again after.
bool TcpChannel::Seal(ByteSpan bytes, std::string& sealed) {
    sealed.clear();
    if (!tls_ || interrupted_) return false;
    SSL* const session = tls_.get();
    BIO* const socket_end = SSL_get_wbio(session);
    BIO* const memory = BIO_new(BIO_s_mem());
    if (!memory || !socket_end || !BIO_up_ref(socket_end)) {
        BIO_free(memory);
        return false;
    }
    SSL_set0_wbio(session, memory);
    const int size = TransferSize(bytes.size());
    const bool sealed_all = SSL_write(session, bytes.data(), size) == size;
    if (!sealed_all) ERR_clear_error();
    char* data = nullptr;
    if (const long count = BIO_get_mem_data(memory, &data); count > 0) sealed.assign(data, count);
    SSL_set0_wbio(session, socket_end);
    return sealed_all;
}

bool TcpChannel::ConnectTls(TlsContext& context) {
    const ProcessorGate::Waiting waiting;
    return has_tls() || AttachTls(context.Connect(handle(), host_.empty() ? FormatAddress(remote_.address()) : host_));
}

bool TcpChannel::AttachTls(TlsSession session) {
    if (!session) return false;
    tls_ = std::move(session);
    // Anybody on the way could have added what arrived in the clear; it must not pass for the peer's words.
    buffer_.Clear();
    return true;
}

void TcpChannel::SetReceiveDeadline(std::optional<Clock::time_point> deadline) {
    receive_deadline_ = deadline;
    if (!deadline) socket_.SetOption(SOL_SOCKET, SO_RCVTIMEO, timeout_.load());
}

bool TcpChannel::LimitReceive() {
    if (!receive_deadline_) return true;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*receive_deadline_ - Clock::now()).count();
    if (left <= 0) return false;
    const LONG timeout = timeout_;
    const int64_t most = timeout > 0 ? timeout : LONG_MAX;
    socket_.SetOption(SOL_SOCKET, SO_RCVTIMEO, static_cast<int>(std::min<int64_t>(left, most)));
    return true;
}

void TcpChannel::SetTimeout(LONG milliseconds) {
    timeout_ = milliseconds;
    socket_.SetOption(SOL_SOCKET, SO_SNDTIMEO, milliseconds);
    socket_.SetOption(SOL_SOCKET, SO_RCVTIMEO, milliseconds);
}

bool TcpChannel::IsReadable(std::chrono::milliseconds within) const {
    return AwaitSocket(handle(), /*write=*/false, within);
}

TcpChannel::TransferDeadline::TransferDeadline(TcpChannel& channel)
    : channel_(channel.transfer_limit_ > 0 ? &channel : nullptr) {
    if (channel_) channel_->SetDeadline(Clock::now() + std::chrono::milliseconds(channel.transfer_limit_));
}

TcpChannel::TransferDeadline::~TransferDeadline() {
    if (channel_) channel_->SetDeadline(std::nullopt);
}

void TcpChannel::SetDeadline(std::optional<Clock::time_point> deadline) {
    deadline_ = Stored(deadline);
}

bool TcpChannel::IsLate(Clock::time_point now) const {
    const auto deadline = Loaded(deadline_);
    return deadline && *deadline <= now;
}

void TcpChannel::SetWaitingForPeer(bool waiting) {
    waiting_since_ = Stored(waiting ? std::optional(Clock::now()) : std::nullopt);
}

std::optional<TcpChannel::Clock::time_point> TcpChannel::waiting_since() const {
    return Loaded(waiting_since_);
}

// In this order: a transfer that starts too late to be cancelled fails on the shut socket.
void TcpChannel::Interrupt() {
    if (!interrupted_.exchange(true)) shutdown(handle(), SD_BOTH);
    CancelIoEx(reinterpret_cast<HANDLE>(handle()), nullptr);
}

}  // namespace tavrix
