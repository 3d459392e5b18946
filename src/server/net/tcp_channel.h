#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "core/line_buffer.h"
#include "core/tls_context.h"
#include "platform/sockets.h"

namespace tavrix {

// One open TCP handle with its TLS session and unread bytes. Whoever does I/O on it holds a share for that long, so the
// handle is never closed, and its number never reused, under a thread that still uses it: closing is Interrupt, and the
// last share does the rest.
//
// One thread at a time may read and one may write, or a single thread do both while there is a TLS session. Any thread
// may interrupt.
class TcpChannel : NonCopyable {
public:
    // These answer null on failure. An empty address listens on all interfaces.
    static std::shared_ptr<TcpChannel> Connect(const std::string& host, LONG port);
    static std::shared_ptr<TcpChannel> Listen(const std::string& address, LONG port);

    // `host` is the name that the peer was reached by, if any.
    explicit TcpChannel(UniqueSocket socket, Endpoint remote = {}, std::string host = {});
    ~TcpChannel();

    // Waits for a connection; null when this channel doesn't listen or is interrupted.
    std::shared_ptr<TcpChannel> Accept();

    // One transfer, through the TLS session if there is one. 0 means that the connection has ended.
    size_t Receive(std::span<uint8_t> buffer);
    size_t Send(ByteSpan bytes);
    // One such receive into the empty buffer, which can be empty still. False when the connection has ended.
    bool RefillBuffer();

    bool AcceptTls(TlsContext& context);
    bool ConnectTls(TlsContext& context);
    void DropTls() { tls_.Reset(); }
    bool has_tls() const { return static_cast<bool>(tls_); }

    // Of blocking transfers, in milliseconds; 0 is none.
    void SetTimeout(LONG milliseconds);

    // Ends the connection and makes every transfer on it fail, those in progress too. A thread that is just entering
    // Accept can miss it, so whoever closes a listener repeats it until no other share is left.
    void Interrupt();
    bool interrupted() const { return interrupted_; }

    bool is_listening() const { return is_listening_; }
    SOCKET handle() const { return socket_.get(); }
    const Endpoint& remote() const { return remote_; }
    LineBuffer& buffer() { return buffer_; }

private:
    bool AttachTls(TlsSession session);

    const UniqueSocket socket_;
    const Endpoint remote_;
    const std::string host_;
    bool is_listening_ = false;
    std::atomic<bool> interrupted_ = false;
    TlsSession tls_;
    LineBuffer buffer_{/*capacity=*/4096};
};

}  // namespace tavrix
