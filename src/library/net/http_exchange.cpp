#include "library/net/http_exchange.h"

#include <charconv>
#include <map>

#include "core/test_setting.h"
#include "platform/ascii.h"
#include "platform/processor_gate.h"
#include "platform/registry.h"
#include "platform/thread.h"

namespace tavrix {
namespace {

constexpr char kInternetSettingsKey[] = R"(Software\Microsoft\Windows\CurrentVersion\Internet Settings)";
constexpr size_t kLongestUserAgent = 63;

// How long a server may keep a request waiting for the next bytes of its response, or for taking the next of the
// request. TAVRIX_TEST_HTTP_CLIENT_TIMEOUT_MS shortens it for the test suite.
constexpr DWORD kTransferTimeoutMilliseconds = 60000;

DWORD TransferTimeout() {
    static const DWORD timeout = TestSetting("TAVRIX_TEST_HTTP_CLIENT_TIMEOUT_MS", kTransferTimeoutMilliseconds);
    return timeout;
}

// The exchanges whose request handles WinInet still has, by the context of their callbacks.
class HttpClientMap {
public:
    // Never destroyed: WinInet's threads may still call while the process exits.
    static HttpClientMap& Instance() {
        static HttpClientMap& map = *new HttpClientMap;
        return map;
    }

    DWORD_PTR Add(std::shared_ptr<HttpExchange> exchange) {
        ScopedLock lock(lock_);
        exchanges_.emplace(++last_context_, std::move(exchange));
        return last_context_;
    }

    std::shared_ptr<HttpExchange> Find(DWORD_PTR context) {
        ScopedLock lock(lock_);
        const auto found = exchanges_.find(context);
        return found == exchanges_.end() ? nullptr : found->second;
    }

    void Remove(DWORD_PTR context) {
        ScopedLock lock(lock_);
        exchanges_.erase(context);
    }

private:
    CriticalSection lock_;
    std::map<DWORD_PTR, std::shared_ptr<HttpExchange>> exchanges_;
    DWORD_PTR last_context_ = 0;
};

struct UrlParts {
    bool is_secure;
    std::string host;
    INTERNET_PORT port;
    std::string path;  // With the query.
};

UrlParts SplitUrl(const std::string& url) {
    // A length without a buffer asks for a pointer into the URL.
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
    ThrowIfFailed(StatusOf(InternetCrackUrlA(url.c_str(), 0, 0, &parts)));
    const auto text = [](const char* start, DWORD length) { return start ? std::string(start, length) : ""; };
    return {parts.nScheme == INTERNET_SCHEME_HTTPS, text(parts.lpszHostName, parts.dwHostNameLength),
            parts.nPort != 0 ? parts.nPort : INTERNET_PORT{INTERNET_DEFAULT_HTTP_PORT},
            text(parts.lpszUrlPath, parts.dwUrlPathLength) + text(parts.lpszExtraInfo, parts.dwExtraInfoLength)};
}

const char* OrNull(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

}  // namespace

HINTERNET HttpExchange::Session() {
    static const HINTERNET session = [] {
        const std::string agent = ReadRegistryText(HKEY_CURRENT_USER, kInternetSettingsKey, "User Agent").value_or("");
        const HINTERNET opened = InternetOpenA(agent.substr(0, kLongestUserAgent).c_str(), INTERNET_OPEN_TYPE_PRECONFIG,
                                               nullptr, nullptr, INTERNET_FLAG_ASYNC);
        if (!opened) throw StatusError(LastErrorStatus());
        InternetSetStatusCallbackA(opened, StatusCallback);
        return opened;
    }();
    return session;
}

std::shared_ptr<HttpExchange> HttpExchange::Open(const Target& target) {
    const UrlParts url = SplitUrl(target.url);
    // A user without a password still has one, the empty one: the platform's client answers a challenge for a user
    // from both, and fails inside when the password is missing.
    const char* const password = target.user.empty() ? OrNull(target.password) : target.password.c_str();
    Handle connection(InternetConnectA(Session(), url.host.c_str(), url.port, OrNull(target.user), password,
                                       INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) throw StatusError(LastErrorStatus());

    auto exchange = std::make_shared<HttpExchange>();
    const DWORD_PTR context = HttpClientMap::Instance().Add(exchange);
    exchange->request_.Reset(HttpOpenRequestA(connection.get(), OrNull(target.method), url.path.c_str(), nullptr,
                                              nullptr, nullptr,
                                              target.flags | (url.is_secure ? INTERNET_FLAG_SECURE : 0), context));
    if (!exchange->request_) {
        const HRESULT status = LastErrorStatus();
        HttpClientMap::Instance().Remove(context);
        throw StatusError(status);
    }
    // WinInet's own time-outs differ between versions, and some wait for ever.
    for (const DWORD option : {INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
        DWORD timeout = TransferTimeout();
        InternetSetOptionA(exchange->request_.get(), option, &timeout, sizeof timeout);
    }
    exchange->connection_ = std::move(connection);
    exchange->asks_for_head_ = EqualsNoCase(target.method, "HEAD");
    exchange->state_ = HttpState::kOpened;
    return exchange;
}

void HttpExchange::Abort() {
    // Closed outside the lock, since closing may wait for a callback that wants it. The request goes first.
    struct Handles {
        Handle connection;
        Handle request;
    };
    auto handles = std::make_shared<Handles>();
    bool body_unfinished = false;
    {
        ScopedLock lock(lock_);
        handles->connection = std::move(connection_);
        handles->request = std::move(request_);
        body_unfinished = has_headers_ && state_ != HttpState::kComplete;
        state_ = HttpState::kNew;
        is_busy_ = has_headers_ = false;
        unread_ = {};
        settled_.NotifyAll();
    }
    // Wine's WinInet reads the rest of a body before it closes the request, for as long as the server sends.
    if (!body_unfinished) return;
    try {
        Thread([handles] {
            handles->request.Reset();
            handles->connection.Reset();
        }).Detach();
    } catch (const StatusError&) {
    }
}

void HttpExchange::AddHeader(const std::string& line) {
    ScopedLock lock(lock_);
    if (state_ != HttpState::kOpened || is_busy_) return;
    HttpAddRequestHeadersA(request_.get(), line.data(), line.size(), HTTP_ADDREQ_FLAG_ADD);
}

void HttpExchange::SetProxyCredentials(std::string user, std::string password) {
    ScopedLock lock(lock_);
    if (!request_) throw StatusError(Win32Status(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
    const auto set = [&](DWORD option, std::string& text) {
        ThrowIfFailed(StatusOf(InternetSetOptionA(request_.get(), option, text.data(), text.size() + 1)));
    };
    set(INTERNET_OPTION_PROXY_USERNAME, user);
    set(INTERNET_OPTION_PROXY_PASSWORD, password);
}

void HttpExchange::AppendBody(ByteSpan bytes) {
    ScopedLock lock(lock_);
    RequireUnsent();
    if (bytes.size() > MAXDWORD - body_.size()) throw StatusError(E_OUTOFMEMORY);
    body_ += AsText(bytes);
}

void HttpExchange::Send() {
    ScopedLock lock(lock_);
    RequireUnsent();
    is_busy_ = true;
    OnStarted(HttpSendRequestA(request_.get(), nullptr, 0, body_.empty() ? nullptr : body_.data(), body_.size()));
    ThrowIfBroken();
}

bool HttpExchange::Wait(DWORD milliseconds) {
    const ProcessorGate::Waiting waiting;
    ScopedLock lock(lock_);
    const auto is_settled = [&] { return !is_busy_; };
    if (milliseconds == INFINITE) settled_.Wait(lock_, is_settled);
    return settled_.WaitFor(lock_, std::chrono::milliseconds(milliseconds), is_settled) && state_ != HttpState::kNew;
}

void HttpExchange::ThrowIfBroken() const {
    ScopedLock lock(lock_);
    ThrowIfFailed(Win32Status(error_));
}

HttpState HttpExchange::state() const {
    ScopedLock lock(lock_);
    return state_;
}

std::string HttpExchange::Query(DWORD item, std::string_view header_name) const {
    ScopedLock lock(lock_);
    if (!has_headers_) return {};
    // The buffer takes the name in and brings the value out.
    for (DWORD size = 0;;) {
        std::string buffer(header_name);
        buffer.resize(std::max<size_t>(size, buffer.size()) + 1);
        size = buffer.size();
        if (HttpQueryInfoA(request_.get(), item, buffer.data(), &size, nullptr)) return buffer.substr(0, size);
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= buffer.size()) return {};
    }
}

uint64_t HttpExchange::QueryNumber(DWORD item) const {
    const std::string text = Query(item);
    uint64_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

size_t HttpExchange::available() const {
    ScopedLock lock(lock_);
    return unread_.size();
}

size_t HttpExchange::Take(std::span<uint8_t> destination) {
    ScopedLock lock(lock_);
    if (is_busy_ || state_ < HttpState::kReceivingBody) throw DispatchError(L"Response is not yet available.");
    ThrowIfBroken();
    const size_t count = std::min(destination.size(), unread_.size());
    std::ranges::copy(unread_.first(count), destination.begin());
    unread_ = unread_.subspan(count);
    if (unread_.empty() && state_ != HttpState::kComplete) StartRead();
    return count;
}

size_t HttpExchange::Read(std::span<uint8_t> destination) {
    for (size_t total = 0;;) {
        Wait();
        const size_t count = Take(destination.subspan(total));
        total += count;
        if (count == 0 || total == destination.size()) return total;
    }
}

void HttpExchange::StatusCallback(HINTERNET, DWORD_PTR context, DWORD status, void* information, DWORD) {
    if (status != INTERNET_STATUS_REQUEST_COMPLETE && status != INTERNET_STATUS_HANDLE_CLOSING &&
        status != INTERNET_STATUS_REDIRECT) {
        return;
    }
    const auto exchange = HttpClientMap::Instance().Find(context);
    if (!exchange) return;
    if (status == INTERNET_STATUS_HANDLE_CLOSING) return HttpClientMap::Instance().Remove(context);
    ScopedLock lock(exchange->lock_);
    if (status == INTERNET_STATUS_REDIRECT) return exchange->OnRedirect();
    const auto& result = *static_cast<const INTERNET_ASYNC_RESULT*>(information);
    const DWORD failure = result.dwError != ERROR_SUCCESS ? result.dwError : ERROR_INTERNET_INTERNAL_ERROR;
    if (exchange->is_busy_) exchange->OnCompleted(result.dwResult ? ERROR_SUCCESS : failure);
}

// WinInet may follow redirects without end, and the request would never complete. The caller holds the lock.
void HttpExchange::OnRedirect() {
    if (is_busy_ && ++redirects_ > kMostRedirects) Finish(ERROR_HTTP_REDIRECT_FAILED);
}

void HttpExchange::RequireUnsent() const {
    if (state_ != HttpState::kOpened || is_busy_) throw DispatchError(L"Request not initialized.");
}

// Takes the answer of a WinInet call that may go on in the background.
void HttpExchange::OnStarted(BOOL completed) {
    const DWORD error = completed ? ERROR_SUCCESS : GetLastError();
    if (error != ERROR_IO_PENDING) OnCompleted(error);
}

void HttpExchange::OnCompleted(DWORD error) {
    if (error != ERROR_SUCCESS) return Finish(error);
    try {
        state_ == HttpState::kOpened ? OnHeaders() : OnChunk();
    } catch (const std::bad_alloc&) {
        Finish(ERROR_OUTOFMEMORY);
    }
}

void HttpExchange::OnHeaders() {
    std::exchange(body_, {});
    state_ = HttpState::kHeadersReceived;
    has_headers_ = true;
    const uint64_t status = QueryNumber(HTTP_QUERY_STATUS_CODE);
    const bool has_body = !asks_for_head_ && status != HTTP_STATUS_NO_CONTENT && status != HTTP_STATUS_NOT_MODIFIED;
    if (!has_body) return Finish(ERROR_SUCCESS);
    if (Query(HTTP_QUERY_TRANSFER_ENCODING).empty()) bytes_promised_ = QueryNumber(HTTP_QUERY_CONTENT_LENGTH);
    StartRead();
}

void HttpExchange::OnChunk() {
    // To WinInet a connection that closes early is the end of the body.
    if (chunk_size_ == 0) {
        return Finish(bytes_received_ < bytes_promised_ ? ERROR_INTERNET_CONNECTION_ABORTED : ERROR_SUCCESS);
    }
    bytes_received_ += chunk_size_;
    unread_ = std::span(chunk_).first(chunk_size_);
    state_ = HttpState::kReceivingBody;
    is_busy_ = false;
    settled_.NotifyAll();
}

void HttpExchange::StartRead() {
    is_busy_ = true;
    chunk_size_ = 0;
    OnStarted(InternetReadFile(request_.get(), chunk_.data(), chunk_.size(), &chunk_size_));
}

void HttpExchange::Finish(DWORD error) {
    error_ = error;
    state_ = HttpState::kComplete;
    is_busy_ = false;
    settled_.NotifyAll();
}

}  // namespace tavrix
