#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    using Clock = std::chrono::steady_clock;

    // These answer null on failure. An empty address listens on all interfaces.
    static std::shared_ptr<TcpChannel> Connect(const std::string& host, LONG port);
    static std::shared_ptr<TcpChannel> Listen(const std::string& address, LONG port);

    // `host` is the name that the peer was reached by, if any.
    explicit TcpChannel(UniqueSocket socket, Endpoint remote = {}, std::string host = {});
    ~TcpChannel();

    // Waits for a connection; null when this channel doesn't listen or is interrupted. `on_shortage` runs when the
    // platform has no descriptor or buffer left for the next one, before it is tried again.
    std::shared_ptr<TcpChannel> Accept(const std::function<void()>& on_shortage = {});

    // One transfer, through the TLS session if there is one. 0 means that the connection has ended.
    size_t Receive(std::span<uint8_t> buffer);
    size_t Send(ByteSpan bytes);

    // Sends what the socket takes at once, as it is, and never waits: 0 when it has no room now, nothing when the
    // connection has ended. The socket blocks no more from then until FinishSendingAtOnce, or until the next Send or
    // Receive without TLS, which make it block again first: a connection that is written to in this way again and
    // again pays for the change once. Only the thread that sends.
    std::optional<size_t> SendAtOnce(ByteSpan bytes);
    void FinishSendingAtOnce();
    // Those of the channels, by their places, whose sockets have room to send. Asks the platform once.
    static std::vector<size_t> FindWritable(std::span<const std::shared_ptr<TcpChannel>> channels);

    enum class Refill { kSome, kLater, kEnded };
    // One such receive into the empty buffer. A server's TLS session that has only part of a record answers kLater at
    // once: the rest can be waited for without a thread.
    Refill RefillBuffer();

    bool AcceptTls(TlsContext& context);
    // The same, and false when the peer has not done its part within the time.
    bool AcceptTls(TlsContext& context, std::chrono::milliseconds within);
    enum class Handshake { kDone, kWaiting, kFailed };
    // The server's side of the handshake, in steps that never wait: kWaiting when the peer has to send more first. The
    // handshake has `limit` from its first step for its deadline. The socket no longer blocks then: a
    // transfer through the session waits for it, as long as the timeout allows.
    Handshake ContinueAcceptTls(TlsContext& context, std::chrono::milliseconds limit);
    bool ConnectTls(TlsContext& context);
    // Encrypts the bytes through the TLS session into `sealed`, which can then be sent as they are, in place of a Send
    // of `bytes`. False when there is no session, or it fails. Only the thread that would send may call.
    bool Seal(ByteSpan bytes, std::string& sealed);
    void DropTls();
    bool has_tls() const { return static_cast<bool>(tls_); }
    // Whether the TLS session holds bytes that it has read and decrypted, and not passed on.
    bool has_pending_input() const { return tls_ && SSL_pending(tls_.get()) > 0; }
    // Whether a receive would find something within the time, even if only the end of the stream. Asks the platform.
    bool IsReadable(std::chrono::milliseconds within = {}) const;

    // Of blocking transfers, in milliseconds; 0 is none.
    void SetTimeout(LONG milliseconds);
    // How many unsent bytes the platform holds for the peer.
    void SetSendBuffer(int bytes) { socket_.SetOption(SOL_SOCKET, SO_SNDBUF, bytes); }

    // The time by which what the connection waits for has to be done, or nothing. The server that accepted it
    // interrupts it once that has passed (ConnectionTable::InterruptLate). Any thread.
    void SetDeadline(std::optional<Clock::time_point> deadline);
    bool IsLate(Clock::time_point now) const;
    // Gives each send and each refill of the buffer from now on so long for its deadline. Any thread.
    void LimitTransfers(std::chrono::milliseconds limit) { transfer_limit_ = limit.count(); }
    // A receive that would go on past the time fails as one that met the end of the stream, until a null time lifts
    // the deadline. Unlike the deadlines above, this needs nobody to interrupt the channel. Only the thread that
    // receives.
    void SetReceiveDeadline(std::optional<Clock::time_point> deadline);

    // Since when the connection has waited for its peer, to say something or to take what it is sent; nothing while
    // it doesn't. Any thread.
    void SetWaitingForPeer(bool waiting);
    std::optional<Clock::time_point> waiting_since() const;

    // Ends the connection and makes every transfer on it fail, those in progress too. A thread that is just entering
    // Accept can miss it, so whoever closes a listener repeats it until no other share is left.
    void Interrupt();
    bool interrupted() const { return interrupted_; }

    bool is_listening() const { return is_listening_; }
    SOCKET handle() const { return socket_.get(); }
    const Endpoint& remote() const { return remote_; }
    LineBuffer& buffer() { return buffer_; }

private:
    // A deadline for the transfer in its scope, where the channel's stalls are limited.
    class TransferDeadline : NonCopyable {
    public:
        explicit TransferDeadline(TcpChannel& channel);
        ~TransferDeadline();

    private:
        TcpChannel* const channel_;
    };

    bool AttachTls(TlsSession session);
    // Through the session: waits where the socket doesn't, unless `later` takes note that the rest of a record is due.
    size_t TransferTls(bool write, void* bytes, int size, bool* later = nullptr);
    // For a socket that doesn't block: whether it became ready within the timeout.
    bool AwaitReady(bool write) const;
    // False once the receive deadline has passed; otherwise the platform's receive time-out ends with it.
    bool LimitReceive();

    const UniqueSocket socket_;
    const Endpoint remote_;
    const std::string host_;
    bool is_listening_ = false;
    std::atomic<bool> interrupted_ = false;
    std::atomic<std::chrono::milliseconds::rep> transfer_limit_ = 0;  // 0 is none.
    std::atomic<LONG> timeout_ = 0;
    std::optional<Clock::time_point> receive_deadline_;
    std::atomic<bool> blocks_ = true;
    std::atomic<bool> sends_at_once_ = false;  // SendAtOnce made the socket stop blocking.
    // Of the clock, or 0 for none.
    std::atomic<Clock::rep> deadline_ = 0;
    std::atomic<Clock::rep> waiting_since_ = 0;
    TlsSession tls_;
    TlsSession handshake_;  // While the socket doesn't block, for a handshake in steps.
    LineBuffer buffer_{/*capacity=*/4096};
};

}  // namespace tavrix
