#include "library/net/smtp.h"

#include <charconv>

#include "core/test_setting.h"
#include "platform/ascii.h"

namespace tavrix {
namespace {

constexpr LONG kFailure = CKivSocket::kFailure;

constexpr LONG kServiceReady = 220;
constexpr LONG kCompleted = 250;
constexpr LONG kStartInput = 354;

// How long a server may take over one reply, however it sends it, and over taking each block that it is sent: the
// longest that a mail server may keep a client waiting. TAVRIX_TEST_SMTP_REPLY_LIMIT_MS shortens it for the test suite.
constexpr std::chrono::minutes kReplyLimit{10};

std::chrono::milliseconds ReplyLimit() {
    static const std::chrono::milliseconds limit(
        TestSetting("TAVRIX_TEST_SMTP_REPLY_LIMIT_MS", std::chrono::milliseconds(kReplyLimit).count()));
    return limit;
}

// The code, and the hyphen that says another line follows. The rest of a line is for people.
constexpr size_t kReplyPrefixSize = 4;

// Some servers take a lone CR or LF for the end of a line, so a dot after either is doubled.
std::string DoubleLeadingDots(std::string_view text) {
    std::string doubled;
    char previous = '\n';
    for (const char c : text) {
        if (c == '.' && (previous == '\n' || previous == '\r')) doubled += '.';
        doubled += previous = c;
    }
    return doubled;
}

// A line without a code must not pass for the 0 of success.
LONG ReplyCodeOf(std::string_view line) {
    LONG code = 0;
    std::from_chars(line.data(), line.data() + line.size(), code);
    return code > 0 ? code : kFailure;
}

}  // namespace

const DispatchMap CKivSmtp::kMembers = {
    Method<&CKivSmtp::Close>(L"Close"),           Method<&CKivSmtp::Connect>(L"Connect"),
    Method<&CKivSmtp::SSLConnect>(L"SSLConnect"), Method<&CKivSmtp::Hello>(L"Hello"),
    Method<&CKivSmtp::MailFrom>(L"mailFrom"),     Method<&CKivSmtp::RcptTo>(L"rcptTo"),
    Method<&CKivSmtp::SendData>(L"sendData"),     Method<&CKivSmtp::BeginData>(L"BeginData"),
    Method<&CKivSmtp::EndData>(L"EndData"),       Method<&CKivSmtp::WriteData>(L"WriteData"),
    Method<&CKivSmtp::Reset>(L"Reset"),           Method<&CKivSmtp::SendMail>(L"sendMail"),
};

void CKivSmtp::Close() {
    socket_->WriteRaw("QUIT\r\n");
    socket_->Close();
}

LONG CKivSmtp::Connect(const std::string& host, LONG port) {
    return Open(host, port) ? ReadReply(kServiceReady) : kFailure;
}

LONG CKivSmtp::SSLConnect(const std::string& host, LONG port) {
    if (Open(host, port) && socket_->SSLConnect() == 0) return ReadReply(kServiceReady);
    // A script that overlooks the failure would go on in the clear.
    socket_->Close();
    return kFailure;
}

LONG CKivSmtp::Hello(const std::string& name) {
    return Command("HELO " + name, kCompleted);
}

LONG CKivSmtp::MailFrom(const std::string& address) {
    return Command("MAIL FROM: <" + address + ">", kCompleted);
}

LONG CKivSmtp::RcptTo(const std::string& address) {
    return Command("RCPT TO: <" + address + ">", kCompleted);
}

LONG CKivSmtp::SendData(const std::string& text) {
    if (const LONG result = BeginData()) return result;
    WriteData(DoubleLeadingDots(text));
    return EndData();
}

LONG CKivSmtp::BeginData() {
    return Command("DATA", kStartInput);
}

LONG CKivSmtp::EndData() {
    WriteData("\r\n.\r\n");
    return ReadReply(kCompleted);
}

LONG CKivSmtp::Reset() {
    return Command("RSET", kCompleted);
}

LONG CKivSmtp::SendMail(const std::string& from, const std::string& to, const std::string& text) {
    if (HasLineBreak(to)) return kFailure;
    if (const LONG result = MailFrom(from)) return result;
    if (const LONG result = RcptTo(to)) return result;
    if (const LONG result = SendData(text)) return result;
    return Reset();
}

LONG CKivSmtp::Command(const std::string& line, LONG expected) {
    if (HasLineBreak(line)) return kFailure;
    socket_->WriteLine(line);
    return ReadReply(expected);
}

bool CKivSmtp::Open(const std::string& host, LONG port) {
    if (socket_->Connect(host, port) != 0) return false;
    socket_->SetTimeout(static_cast<LONG>(ReplyLimit().count()));
    return true;
}

LONG CKivSmtp::ReadReply(LONG expected) {
    const auto channel = socket_->channel();
    if (!channel) return kFailure;
    channel->SetReceiveDeadline(TcpChannel::Clock::now() + ReplyLimit());
    const ScopeExit lift([&] { channel->SetReceiveDeadline(std::nullopt); });
    LONG result = 0;
    std::string prefix;
    do {
        if (!socket_->ReadLineRaw(prefix, kReplyPrefixSize) || !socket_->IsOpen()) return result ? result : kFailure;
        const LONG code = ReplyCodeOf(prefix);
        if (result == 0 && code != expected) result = code;
    } while (prefix.size() == kReplyPrefixSize && prefix.back() == '-');
    return result;
}

}  // namespace tavrix
