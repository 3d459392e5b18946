#pragma once

#include "server/net/io_thread.h"
#include "server/net/job_server.h"
#include "server/net/socket.h"

namespace tavrix {

// "Tavrix.TcpServer": a job server whose jobs are connections. The "TCPListener" thread accepts them. Each waits with
// the "TCPReader" thread until it has sent something, and holds no worker meanwhile; on Windows 9x it waits in a
// worker. A job's result other than 0 keeps the connection for another round.
//
// A TLS handshake has until the stall limit after the first bytes. Connections that wait for their peers, for their
// next words or to take what they are sent, are let go, those that have waited longest first, where there would be
// more than kMostConnections, or more than the platform turned out to have room for, less an eighth for the rest of
// the process. That room is found out again kShortageMemory after the last shortage.
class CKivTcpServer : public CKivJobServer {
public:
    static constexpr size_t kMostConnections = 10000;
    static constexpr std::chrono::seconds kShortageMemory{10};
    // So long a worker waits for the next bytes of a kept TLS connection before it leaves them to the reader.
    static constexpr std::chrono::milliseconds kNextRequestWait{10};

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

    // Also interrupts the connections whose deadlines have passed.
    void Tick(std::chrono::sys_seconds now) override;
    bool AcceptJob(const Variant& job) override;
    void JobDone(const Variant& job, LONG result) override;
    // Whether a connection whose peer has stopped sending is still served, rather than closed. On the reader's thread.
    virtual bool ServesAfterEnd(const CKivSocket& /*connection*/) { return false; }
    // Whether a job waits for the client's first words after a TLS handshake, as it does before. Otherwise the
    // server may speak first.
    virtual bool ClientSpeaksFirst() const { return false; }
    // Ends the I/O of every connection, overlapped transfers of other threads included.
    void OnClose() override;

private:
    enum class Listener { kAbsent, kHeld, kAccepting };

    void MoveListener(Listener from, Listener to);
    void StopListening();
    void RunListener();
    bool WaitWhileHeld();
    void Welcome(ComPtr<CKivSocket> connection);
    void ShedWaitingConnections();
    void OnShortage();
    void Route(ComPtr<CKivSocket> connection, WorkerPool::WhenFull when_full);
    void AwaitInput(ComPtr<CKivSocket> connection, const std::shared_ptr<TcpChannel>& channel);

    const ComPtr<CKivSocket> listening_socket_ = MakeObject<CKivSocket>();
    TlsContext tls_context_;
    std::atomic<bool> tls_enabled_ = false;
    std::atomic<LONG> connect_timeout_ = 0;
    std::atomic<size_t> most_connections_ = kMostConnections;
    std::atomic<TcpChannel::Clock::rep> last_shortage_ = 0;

    mutable CriticalSection state_lock_;
    ConditionVariable listener_changed_;
    Listener listener_ = Listener::kAbsent;
    bool takes_connections_ = false;

    Thread listener_thread_;
    IoThread reader_;
};

}  // namespace tavrix
