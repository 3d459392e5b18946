#include "server/net/socket.h"

#include "core/byte_view.h"
#include "platform/ascii.h"
#include "server/net/stall_limit.h"

namespace tavrix {
namespace {

// The most that one send or one unbuffered receive of a longer transfer moves.
constexpr size_t kTransferBlock = 1024;

template <typename Byte>
std::span<Byte> FirstBlock(std::span<Byte> bytes) {
    return bytes.first(std::min(bytes.size(), kTransferBlock));
}

std::string Trimmed(const std::string& text) {
    return std::string(TrimSpace(text));
}

}  // namespace

const DispatchMap CKivSocket::kMembers = {
    Method<&CKivSocket::Close>(L"Close"),
    Method<&CKivSocket::Connect>(L"Connect"),
    Method<&CKivSocket::Listen>(L"Listen"),
    Method<&CKivSocket::Accept>(L"Accept"),
    Method<&CKivSocket::SSLAccept>(L"SSLAccept"),
    Method<&CKivSocket::SSLConnect>(L"SSLConnect"),
    Method<&CKivSocket::SSLClose>(L"SSLClose"),
    Method<&CKivSocket::BinaryRead>(L"BinaryRead"),
    Method<&CKivSocket::ReadLine>(L"ReadLine"),
    Method<&CKivSocket::ReadPassword>(L"ReadPassword"),
    Method<&CKivSocket::BinaryWrite>(L"BinaryWrite"),
    Method<&CKivSocket::Write>(L"Write"),
    Method<&CKivSocket::WriteLine>(L"WriteLine"),
    Method<&CKivSocket::WriteBlankLines>(L"WriteBlankLines"),
    Method<&CKivSocket::Resolve>(L"Resolve"),
    Property<&CKivSocket::Cookie, &CKivSocket::SetCookie>(L"Cookie"),
    Property<&CKivSocket::LocalAddress>(L"LocalAddress"),
    Property<&CKivSocket::LocalPort>(L"LocalPort"),
    Property<&CKivSocket::Handle>(L"Handle"),
    Property<&CKivSocket::RemoteAddress>(L"RemoteAddress"),
    Property<&CKivSocket::RemotePort>(L"RemotePort"),
    Property<&CKivSocket::DataAvailable>(L"dataAvailable"),
    Field<&CKivSocket::echo_>(L"Echo"),
    Property<&CKivSocket::Eof>(L"Eof"),
    Property<nullptr, &CKivSocket::SetTimeout>(L"Timeout"),
};

std::shared_ptr<TcpChannel> CKivSocket::channel() const {
    if (lender_) {
        require_loan_();
        return lender_->channel();
    }
    ScopedLock lock(lock_);
    return channel_;
}

ComPtr<CKivSocket> CKivSocket::Lend(std::function<void()> require_loan) {
    auto lent = MakeObject<CKivSocket>();
    lent->lender_ = this;
    lent->require_loan_ = std::move(require_loan);
    return lent;
}

void CKivSocket::Close() {
    if (lender_) {
        require_loan_();
        lender_->Close();
        echo_ = false;
        cookie_.Set({});
        return;
    }
    std::shared_ptr<TcpChannel> closing;
    ComPtr<CKivSocket> listener;
    {
        ScopedLock lock(lock_);
        closing = std::move(channel_);
        listener = std::move(listener_);
    }
    if (listener) listener->accepted_.Remove(closing);
    if (closing.use_count() > 1) closing->Interrupt();
    // The port must be free when this returns, so the threads that wait for connections have to be out.
    while (closing.use_count() > 1 && closing->is_listening()) {
        Sleep(1);
        closing->Interrupt();
    }
    accepted_.InterruptAll();
    echo_ = false;
    cookie_.Set({});
}

LONG CKivSocket::Connect(const std::string& host, LONG port) {
    if (IsOpen()) Close();
    return Open(TcpChannel::Connect(Trimmed(host), port));
}

LONG CKivSocket::Listen(const std::string& address, LONG port) {
    if (IsOpen()) Close();
    return Open(TcpChannel::Listen(Trimmed(address), port));
}

LONG CKivSocket::Open(std::shared_ptr<TcpChannel> channel) {
    if (!channel || lender_) return kFailure;
    ScopedLock lock(lock_);
    channel_ = std::move(channel);
    return 0;
}

ComPtr<CKivSocket> CKivSocket::AcceptConnection(const std::function<void()>& gate,
                                                const std::function<void()>& on_shortage) {
    const auto listening = channel();
    while (auto arrived = listening ? listening->Accept(on_shortage) : nullptr) {
        if (gate) gate();
        // Close waits for `listening` to be given up, so it finds whatever is added here.
        if (!accepted_.Add(arrived, connect_limit_)) continue;
        auto connection = MakeObject<CKivSocket>();
        connection->channel_ = std::move(arrived);
        connection->listener_ = this;
        return connection;
    }
    return nullptr;
}

bool CKivSocket::Adopt(CKivSocket& connection) {
    ComPtr<CKivSocket> previous;
    ScopedLock lock(connection.lock_);
    if (!connection.channel_) return false;
    if (connection.listener_.get() == this) return true;
    previous = std::exchange(connection.listener_, this);
    if (previous) previous->accepted_.Remove(connection.channel_);
    accepted_.Add(connection.channel_, /*limit=*/0);
    return true;
}

bool CKivSocket::HasTls() const {
    const auto open = channel();
    return open && open->has_tls();
}

bool CKivSocket::AcceptTls(TlsContext& context) {
    const auto open = channel();
    return open && open->AcceptTls(context, StallLimit());
}

ComPtr<CKivSocket> CKivSocket::SSLAccept() {
    const auto context = ClientTlsContext();
    if (!context) return nullptr;
    while (auto connection = Accept()) {
        if (connection->AcceptTls(*context)) return connection;
    }
    return nullptr;
}

LONG CKivSocket::SSLConnect() {
    const auto open = channel();
    const auto context = ClientTlsContext();
    return open && context && open->ConnectTls(*context) ? 0 : kFailure;
}

void CKivSocket::SSLClose() {
    if (const auto open = channel()) open->DropTls();
}

size_t CKivSocket::Receive(TcpChannel& channel, std::span<uint8_t> buffer) {
    const size_t count = channel.Receive(buffer);
    if (count == 0) Close();
    return count;
}

// Answers the block as it arrived, which is empty when the connection has ended.
ByteSpan CKivSocket::Refill(TcpChannel& channel) {
    LineBuffer& buffer = channel.buffer();
    const size_t count = Receive(channel, buffer.space());
    buffer.SetReceived(count);
    return buffer.space().first(count);
}

bool CKivSocket::ReadLineRaw(std::string& line, size_t limit, Overlong overlong) {
    const auto open = channel();
    if (!open) return false;
    line.clear();
    const size_t kept = overlong == Overlong::kRefused ? limit + 1 : limit;
    while (!open->buffer().TakeLine(line, kept) && line.size() <= limit) {
        const ByteSpan block = Refill(*open);
        if (block.empty()) break;
        if (echo_) WriteRaw(block);
    }
    if (line.size() > limit) Close();
    return true;
}

size_t CKivSocket::ReadSome(std::span<uint8_t> buffer) {
    const auto open = channel();
    if (!open || buffer.empty()) return 0;
    if (open->buffer().has_pending_line_end() && Refill(*open).empty()) return 0;
    return open->buffer().empty() ? Receive(*open, buffer) : open->buffer().Take(buffer);
}

size_t CKivSocket::ReadRaw(std::span<uint8_t> buffer) {
    size_t total = 0;
    while (const size_t count = ReadSome(FirstBlock(buffer.subspan(total)))) total += count;
    return total;
}

bool CKivSocket::WriteRaw(ByteSpan bytes) {
    const auto open = channel();
    if (!open) return false;
    while (!bytes.empty()) {
        const size_t count = open->Send(FirstBlock(bytes));
        if (count == 0) {
            Close();
            return false;
        }
        bytes = bytes.subspan(count);
    }
    return true;
}

HRESULT CKivSocket::OnRead(std::span<uint8_t> buffer, ULONG* read) {
    if (!IsOpen()) return kStreamClosed;
    *read = ReadSome(buffer);
    return *read > 0 || buffer.empty() ? S_OK : TYPE_E_IOERROR;
}

HRESULT CKivSocket::OnWrite(ByteSpan bytes, ULONG* written) {
    if (!IsOpen()) return kStreamClosed;
    if (!WriteRaw(bytes)) return TYPE_E_IOERROR;
    *written = bytes.size();
    return S_OK;
}

Variant CKivSocket::BinaryRead(LONG count) {
    if (!IsOpen()) throw StatusError(TYPE_E_IOERROR);
    ByteView bytes;
    ThrowIfFailed(bytes.Allocate(std::max<LONG>(count, 0)));
    Variant result;
    ThrowIfFailed(bytes.Detach(result.Put(), ReadRaw(bytes.buffer())));
    return result;
}

std::string CKivSocket::ReadLine() {
    std::string line;
    if (!ReadLineRaw(line, kLongestLine, Overlong::kRefused)) throw StatusError(TYPE_E_IOERROR);
    if (line.size() > kLongestLine) {
        throw DispatchError(L"The line is longer than " + std::to_wstring(kLongestLine) + L" bytes.");
    }
    return line;
}

std::string CKivSocket::ReadPassword() {
    const bool echo = echo_.exchange(false);
    // A line that is refused closes the socket, which clears Echo.
    std::string line = IsOpen() ? ReadLine() : std::string();
    echo_ = echo;
    if (echo) WriteLine("");
    return line;
}

void CKivSocket::BinaryWrite(const VARIANT& data) {
    ByteView bytes;
    ThrowIfFailed(bytes.Attach(data));
    if (!WriteRaw(bytes.span())) throw StatusError(TYPE_E_IOERROR);
}

void CKivSocket::WriteBlankLines(LONG count) {
    constexpr LONG kLinesInBlock = kTransferBlock / 2;
    std::string block;
    for (LONG i = 0; i < std::min(count, kLinesInBlock); ++i) block += "\r\n";
    for (; count > 0; count -= kLinesInBlock) {
        if (!WriteRaw(AsBytes(block).first(2 * std::min(count, kLinesInBlock)))) return;
    }
}

std::string CKivSocket::Resolve(const std::string& name) const {
    const auto address = ResolveHost(Trimmed(name));
    return address ? FormatAddress(*address) : "";
}

Endpoint CKivSocket::LocalEnd() const {
    const auto open = channel();
    return open ? Endpoint::LocalOf(open->handle()) : Endpoint();
}

Endpoint CKivSocket::RemoteEnd() const {
    const auto open = channel();
    return open ? open->remote() : Endpoint();
}

LONG CKivSocket::Handle() const {
    const auto open = channel();
    return open ? static_cast<LONG>(open->handle()) : kFailure;
}

LONG CKivSocket::DataAvailable() const {
    const auto open = channel();
    return open ? static_cast<LONG>(open->buffer().available()) : 0;
}

// A peer that has left shows only when a read meets the end of its stream.
bool CKivSocket::Eof() const {
    const auto open = channel();
    return !open || (open->buffer().empty() && open->interrupted());
}

void CKivSocket::SetTimeout(LONG milliseconds) {
    if (const auto open = channel()) open->SetTimeout(milliseconds);
}

}  // namespace tavrix
