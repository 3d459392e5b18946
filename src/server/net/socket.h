#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/net/connection_table.h"
#include "server/net/stream.h"
#include "server/net/tcp_channel.h"

namespace tavrix {

// "Tavrix.Socket", and every connection of the servers. One thread at a time does I/O; any thread may close, which ends
// that I/O. A transfer that fails, or meets the end of the peer's stream, closes the socket.
class CKivSocket : public CKivStream {
public:
    static constexpr LONG kFailure = -1;
    // The most that ReadLine and ReadPassword take for one line.
    static constexpr size_t kLongestLine = 1 << 20;

    // A lent socket leaves the connection to its lender.
    ~CKivSocket() override {
        if (!lender_) Close();
    }

    bool IsOpen() const { return channel() != nullptr; }
    bool HasTls() const;

    // Null when closed. Overlapped I/O holds it until the transfer has completed. A lent socket answers its lender's,
    // and throws in place of that once the loan is over.
    std::shared_ptr<TcpChannel> channel() const;

    // A socket for a script, over this one's connection for as long as `require_loan` returns; once it throws instead,
    // every member that would reach the connection throws the same. Closing the lent socket closes the connection; it
    // can't be opened elsewhere or handed to a server.
    ComPtr<CKivSocket> Lend(std::function<void()> require_loan);

    // What becomes of the bytes of a line beyond the limit: read and dropped, or refused, which closes the connection
    // and leaves `line` one byte longer than the limit.
    enum class Overlong { kDropped, kRefused };
    // False only when the socket was closed already. When the connection ends, the line is what had come until then,
    // and IsOpen tells.
    bool ReadLineRaw(std::string& line, size_t limit = SIZE_MAX, Overlong overlong = Overlong::kDropped);
    // Waits until the buffer is full or the connection ends, and answers the count.
    size_t ReadRaw(std::span<uint8_t> buffer);
    // Waits for at least one byte; 0 when the connection ends instead.
    size_t ReadSome(std::span<uint8_t> buffer);
    // Whether all of it went out.
    bool WriteRaw(ByteSpan bytes);
    bool WriteRaw(std::string_view text) { return WriteRaw(AsBytes(text)); }

    // Waits for a connection that the limit admits; null once this socket no longer listens. `gate` runs between a
    // connection's arrival and its admission, and may wait; `on_shortage` when the platform has no room for the next.
    ComPtr<CKivSocket> AcceptConnection(const std::function<void()>& gate = {},
                                        const std::function<void()>& on_shortage = {});
    // Makes an open connection one of this listener's, outside the limit, in place of the listener it had. False for a
    // closed or a lent socket.
    bool Adopt(CKivSocket& connection);
    // The server's side of the handshake, unless there is a session already. False also when the peer has not done its
    // part within the stall limit.
    bool AcceptTls(TlsContext& context);

    // The live connections that this socket accepted or adopted.
    ConnectionTable& connections() { return accepted_; }

    // Live connections for each remote address; 0 or less is no limit.
    LONG ConnectLimit() const { return connect_limit_; }
    void SetConnectLimit(LONG limit) { connect_limit_ = limit; }

    // Also ends the connections that this socket accepted.
    void Close();
    LONG Connect(const std::string& host, LONG port);
    LONG Listen(const std::string& address, LONG port);
    ComPtr<CKivSocket> Accept() { return AcceptConnection(); }
    ComPtr<CKivSocket> SSLAccept();
    LONG SSLConnect();
    void SSLClose();
    Variant BinaryRead(LONG count);
    // A line of more than kLongestLine bytes ends the connection and is an error.
    std::string ReadLine();
    std::string ReadPassword();
    void BinaryWrite(const VARIANT& data);
    void Write(const std::string& text) { WriteRaw(text); }
    void WriteLine(const std::string& text) { WriteRaw(text + "\r\n"); }
    void WriteBlankLines(LONG count);
    std::string Resolve(const std::string& name) const;
    Variant Cookie() const { return cookie_.Get(); }
    void SetCookie(const VARIANT& value) { cookie_.Set(Variant(value)); }
    // A closed socket shows 0.0.0.0 and port 0.
    std::string LocalAddress() const { return FormatAddress(LocalEnd().address()); }
    LONG LocalPort() const { return LocalEnd().port(); }
    LONG Handle() const;
    std::string RemoteAddress() const { return FormatAddress(RemoteEnd().address()); }
    LONG RemotePort() const { return RemoteEnd().port(); }
    LONG DataAvailable() const;
    bool Eof() const;
    void SetTimeout(LONG milliseconds);

private:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    HRESULT OnRead(std::span<uint8_t> buffer, ULONG* read) override;
    HRESULT OnWrite(ByteSpan bytes, ULONG* written) override;

    LONG Open(std::shared_ptr<TcpChannel> channel);
    size_t Receive(TcpChannel& channel, std::span<uint8_t> buffer);
    ByteSpan Refill(TcpChannel& channel);
    Endpoint LocalEnd() const;
    Endpoint RemoteEnd() const;

    // Guards the two fields after it, and is taken before the lock of any connection table.
    mutable CriticalSection lock_;
    std::shared_ptr<TcpChannel> channel_;
    ComPtr<CKivSocket> listener_;

    // Both set before a lent socket is shared.
    ComPtr<CKivSocket> lender_;
    std::function<void()> require_loan_;

    ConnectionTable accepted_;
    std::atomic<LONG> connect_limit_ = 0;
    std::atomic<bool> echo_ = false;
    Guarded<Variant> cookie_;
};

}  // namespace tavrix
