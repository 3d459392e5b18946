#include "server/net/tcp_server.h"

#include "core/thread_storage.h"
#include "platform/windows_family.h"
#include "server/net/stall_limit.h"

namespace tavrix {

const DispatchMap CKivTcpServer::kMembers = {
    Extends(CKivJobServer::kMembers),
    Property<&CKivTcpServer::Running>(L"Running"),
    Method<&CKivTcpServer::Create>(L"Create"),
    Method<&CKivTcpServer::Close>(L"Close"),
    Method<&CKivTcpServer::Start>(L"Start"),
    Method<&CKivTcpServer::Stop>(L"Stop"),
    Field<&CKivTcpServer::connect_timeout_>(L"ConnectTimeout"),
    Method<&CKivTcpServer::EnableSSL>(L"EnableSSL"),
    Property<&CKivTcpServer::SSLSessionTimeout, &CKivTcpServer::SetSSLSessionTimeout>(L"SSLSessionTimeout"),
    Property<&CKivTcpServer::ConnectLimit, &CKivTcpServer::SetConnectLimit>(L"ConnectLimit"),
    Method<&CKivTcpServer::Add>(L"Add"),
    Property<&CKivTcpServer::LocalPort>(L"LocalPort"),
};

ComPtr<CKivSocket> CKivTcpServer::ConnectionOf(const Variant& job) {
    return IsObject(job) ? ObjectCast<CKivSocket>(job.punkVal) : nullptr;
}

LONG CKivTcpServer::Create(const std::string& address, LONG port, const std::string& script) {
    ScopedLock lifecycle(lifecycle_lock());
    CKivJobServer::Create(script, Variant::Missing());
    if (!IsWindows9x()) reader_.Start("TCPReader");
    reader_.Post([this] { ClaimCallingThread(); });
    if (listener_thread_) StopListening();
    listener_thread_.Join();
    const LONG result = listening_socket_->Listen(address, port);

    ScopedLock lock(state_lock_);
    takes_connections_ = true;
    if (result != 0) return result;
    listener_thread_ = Thread([this] { RunListener(); });
    SetThreadPriority(listener_thread_.handle(), THREAD_PRIORITY_HIGHEST);
    listener_ = Listener::kHeld;
    return 0;
}

// The two threads are waited for last, because either may be waiting for a place in the queue.
void CKivTcpServer::OnClose() {
    StopListening();
    CKivJobServer::OnClose();
    listener_thread_.Join();
    reader_.Stop();
}

void CKivTcpServer::StopListening() {
    {
        ScopedLock lock(state_lock_);
        listener_ = Listener::kAbsent;
        takes_connections_ = false;
    }
    listener_changed_.NotifyAll();
    listening_socket_->Close();
}

bool CKivTcpServer::Running() const {
    ScopedLock lock(state_lock_);
    return listener_ == Listener::kAccepting;
}

void CKivTcpServer::MoveListener(Listener from, Listener to) {
    ScopedLock lock(state_lock_);
    if (listener_ == from) listener_ = to;
    listener_changed_.NotifyAll();
}

LONG CKivTcpServer::EnableSSL(const std::string& key_file, const std::string& certificate_file) {
    if (!tls_context_.LoadKey(key_file, certificate_file)) return CKivSocket::kFailure;
    tls_enabled_ = true;
    return 0;
}

void CKivTcpServer::Add(const VARIANT& socket) {
    if (!IsObject(socket)) throw StatusError(DISP_E_TYPEMISMATCH);
    const auto connection = ObjectCast<CKivSocket>(socket.punkVal);
    if (!connection) throw StatusError(TYPE_E_TYPEMISMATCH);
    if (!connection->IsOpen()) throw StatusError(E_HANDLE);
    {
        // One that came in after the listening socket was closed could hold a worker, and so Close, for ever.
        ScopedLock lock(state_lock_);
        if (!takes_connections_) return;
        // A page's socket stays with the HTTP server.
        if (!listening_socket_->Adopt(*connection)) throw StatusError(E_HANDLE);
    }
    Welcome(connection);
}

// A connection that arrives while the listener is held waits unserved, just like those in the backlog behind it.
void CKivTcpServer::RunListener() {
    const ThreadStorage storage("TCPListener");
    ClaimCallingThread();
    for (bool listening = true; listening && WaitWhileHeld();) {
        RunIsolated([&] {
            auto connection =
                listening_socket_->AcceptConnection([this] { WaitWhileHeld(); }, [this] { OnShortage(); });
            listening = static_cast<bool>(connection);
            if (connection) Welcome(std::move(connection));
        });
    }
    MoveListener(Listener::kAccepting, Listener::kAbsent);
}

// False when the listener is to end.
bool CKivTcpServer::WaitWhileHeld() {
    ScopedLock lock(state_lock_);
    listener_changed_.Wait(state_lock_, [&] { return listener_ != Listener::kHeld; });
    return listener_ == Listener::kAccepting;
}

void CKivTcpServer::Welcome(ComPtr<CKivSocket> connection) {
    if (const LONG timeout = connect_timeout_) connection->SetTimeout(timeout);
    ShedWaitingConnections();
    Route(std::move(connection), WorkerPool::WhenFull::kWait);
}

void CKivTcpServer::ShedWaitingConnections() {
    listening_socket_->connections().InterruptLongestWaiting(most_connections_);
}

// What else of the process is open then is likely to be open for a while. Without connections of its own, the server
// has none to give up.
void CKivTcpServer::OnShortage() {
    const size_t open = listening_socket_->connections().size();
    last_shortage_ = TcpChannel::Clock::now().time_since_epoch().count();
    if (open == 0) return;
    most_connections_ = std::min(most_connections_.load(), open - open / 8);
    ShedWaitingConnections();
}

// If workers waited for a place in the queue, which only workers free, they could all wait for each other.
void CKivTcpServer::KeepConnection(ComPtr<CKivSocket> connection) {
    Route(std::move(connection), WorkerPool::WhenFull::kExceed);
}

void CKivTcpServer::Route(ComPtr<CKivSocket> connection, WorkerPool::WhenFull when_full) {
    const auto channel = connection->channel();
    if (!channel || channel->interrupted()) return;
    if (IsWindows9x() || !channel->buffer().empty() || channel->has_pending_input()) {
        pool().Push(Variant(connection), when_full);
    } else {
        AwaitInput(std::move(connection), channel);
    }
}

// Bytes for a TLS session are left where they are, for the session to read itself.
void CKivTcpServer::AwaitInput(ComPtr<CKivSocket> connection, const std::shared_ptr<TcpChannel>& channel) {
    const bool encrypted = tls_enabled_ || channel->has_tls();
    auto on_input = [this, connection = std::move(connection), channel, encrypted](size_t count) {
        channel->SetWaitingForPeer(false);
        // A script that holds the socket may have connected it elsewhere since.
        const bool same = connection->channel() == channel;
        if (count == 0 && !(same && !channel->interrupted() && ServesAfterEnd(*connection))) {
            if (same) connection->Close();
            return;
        }
        if (!encrypted && count > 0) channel->buffer().SetReceived(count);
        pool().Push(Variant(connection), WorkerPool::WhenFull::kWait);
    };
    channel->SetWaitingForPeer(true);
    if (encrypted) return reader_.AwaitInput(channel, std::move(on_input));
    reader_.Receive(channel, channel->buffer().space(), std::move(on_input));
}

void CKivTcpServer::Tick(std::chrono::sys_seconds now) {
    CKivJobServer::Tick(now);
    const auto time = TcpChannel::Clock::now();
    listening_socket_->connections().InterruptLate(time);
    const TcpChannel::Clock::time_point shortage{TcpChannel::Clock::duration(last_shortage_)};
    if (most_connections_ < kMostConnections && time - shortage > kShortageMemory) most_connections_ = kMostConnections;
}

// A handshake that stops halfway waits for the rest with the reader, as the connection did for its first bytes. On
// Windows 9x, where nothing waits there, the worker waits for all of it.
bool CKivTcpServer::AcceptJob(const Variant& job) {
    const ComPtr<CKivSocket> connection = ConnectionOf(job);
    const auto channel = connection->channel();
    if (!tls_enabled_ || !channel || channel->has_tls()) return true;
    if (IsWindows9x()) return channel->AcceptTls(tls_context_);
    switch (channel->ContinueAcceptTls(tls_context_, StallLimit())) {
        case TcpChannel::Handshake::kFailed:
            return false;
        case TcpChannel::Handshake::kWaiting:
            KeepConnection(connection);
            return false;
        case TcpChannel::Handshake::kDone:
            break;
    }
    if (!ClientSpeaksFirst() || channel->has_pending_input() || channel->IsReadable()) return true;
    KeepConnection(connection);
    return false;
}

// The next request of a busy TLS client comes sooner than the reader could pass it on, and costs the worker no more
// calls than the reader would make.
void CKivTcpServer::JobDone(const Variant& job, LONG result) {
    if (result == 0) return;
    ComPtr<CKivSocket> connection = ConnectionOf(job);
    const auto channel = connection->channel();
    if (channel && channel->has_tls() && channel->buffer().empty() && !IsWindows9x() &&
        channel->IsReadable(kNextRequestWait)) {
        return pool().Push(Variant(connection), WorkerPool::WhenFull::kExceed);
    }
    KeepConnection(std::move(connection));
}

}  // namespace tavrix
