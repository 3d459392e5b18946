#pragma once

#include "server/net/io_thread.h"
#include "server/net/job_server.h"
#include "server/net/socket.h"

namespace tavrix {

// "Tavrix.TcpServer": a job server whose jobs are connections. The "TCPListener" thread accepts them. A plain one waits
// with the "TCPReader" thread until it has sent something, and holds no worker meanwhile; one with TLS, and any on
// Windows 9x, waits in a worker. A job's result other than 0 keeps the connection for another round.
class CKivTcpServer : public CKivJobServer {
public:
    // The socket that a job of this server carries.
    static ComPtr<CKivSocket> ConnectionOf(const Variant& job);

    // Brings a connection back as a job once it has more to read. It never waits, and drops a connection that has
    // ended or whose server is closed. Any thread may call.
    void KeepConnection(ComPtr<CKivSocket> connection);

    bool Running() const;
    LONG Create(const std::string& address, LONG port, const std::string& script);
    void Start() { MoveListener(Listener::kHeld, Listener::kAccepting); }
    void Stop() { MoveListener(Listener::kAccepting, Listener::kHeld); }
    LONG EnableSSL(const std::string& key_file, const std::string& certificate_file);
    LONG SSLSessionTimeout() { return tls_context_.SessionTimeout(); }
    void SetSSLSessionTimeout(LONG seconds) { tls_context_.SetSessionTimeout(seconds); }
    LONG ConnectLimit() const { return listening_socket_->ConnectLimit(); }
    void SetConnectLimit(LONG limit) { listening_socket_->SetConnectLimit(limit); }
    void Add(const VARIANT& socket);
    LONG LocalPort() const { return listening_socket_->LocalPort(); }

protected:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    bool AcceptJob(const Variant& job) override;
    void JobDone(const Variant& job, LONG result) override;
    // Ends the I/O of every connection, overlapped transfers of other threads included.
    void OnClose() override;

private:
    enum class Listener { kAbsent, kHeld, kAccepting };

    void MoveListener(Listener from, Listener to);
    void StopListening();
    void RunListener();
    bool WaitWhileHeld();
    void Welcome(ComPtr<CKivSocket> connection);
    void Route(ComPtr<CKivSocket> connection, WorkerPool::WhenFull when_full);
    void AwaitInput(ComPtr<CKivSocket> connection, const std::shared_ptr<TcpChannel>& channel);

    const ComPtr<CKivSocket> listening_socket_ = MakeObject<CKivSocket>();
    TlsContext tls_context_;
    std::atomic<bool> tls_enabled_ = false;
    std::atomic<LONG> connect_timeout_ = 0;

    mutable CriticalSection state_lock_;
    ConditionVariable listener_changed_;
    Listener listener_ = Listener::kAbsent;
    bool takes_connections_ = false;

    Thread listener_thread_;
    IoThread reader_;
};

}  // namespace tavrix
