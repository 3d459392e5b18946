#include "library/net/http_client.h"

#include "core/byte_view.h"
#include "core/test_setting.h"
#include "platform/ascii.h"
#include "platform/safe_array.h"

namespace tavrix {
namespace {

// Text for the request's head, where a line break would begin a line of the caller's choosing.
std::string SingleLine(BSTR text) {
    std::string line = Narrow(ViewOf(text));
    if (HasLineBreak(line) || line.find('\0') != std::string::npos) throw StatusError(E_INVALIDARG);
    return line;
}

std::string OptionalText(const VARIANT& value) {
    std::wstring text;
    if (!IsMissing(value)) ThrowIfFailed(VariantToWideString(value, &text));
    return Narrow(text);
}

// The most that ReadAll gathers, where a server could send for ever; a longer body is read in parts.
// TAVRIX_TEST_HTTP_CLIENT_LONGEST_BODY lowers it for the test suite.
constexpr size_t kLongestWholeBody = 256 << 20;

size_t LongestWholeBody() {
    static const size_t longest = TestSetting("TAVRIX_TEST_HTTP_CLIENT_LONGEST_BODY", kLongestWholeBody);
    return longest;
}

// The stream face is called without a dispatcher to catch for it.
HRESULT Transfer(ULONG* count_out, const std::function<size_t()>& transfer) {
    size_t count = 0;
    const HRESULT status = CatchStatus([&] {
        try {
            count = transfer();
            return S_OK;
        } catch (const DispatchError& error) {
            return RaiseScriptError(error.description());
        }
    });
    if (count_out) *count_out = static_cast<ULONG>(count);
    return status;
}

}  // namespace

const InterfaceRow kHttpRequestMembers[] = {
    Get<&IHttpRequest::get_dataAvailable>(L"dataAvailable", 1),
    Get<&IHttpRequest::get_readyState>(L"readyState", 2),
    Get<&IHttpRequest::get_status>(L"status", 3),
    Get<&IHttpRequest::get_statusText>(L"statusText", 4),
    Get<&IHttpRequest::get_TotalBytes>(L"TotalBytes", 5),
    Method<&IHttpRequest::Abort>(L"Abort", 6),
    Method<&IHttpRequest::getAllResponseHeaders>(L"getAllResponseHeaders", 7),
    Method<&IHttpRequest::getResponseHeader>(L"getResponseHeader", 8),
    Method<&IHttpRequest::Open>(L"Open", 9, Default(true), Optional(), Optional()),
    Get<&IHttpRequest::get_Flags>(L"Flags", 10),
    Put<&IHttpRequest::put_Flags>(L"Flags", 10),
    Method<&IHttpRequest::Read>(L"Read", 11, Default(0)),
    Method<&IHttpRequest::ReadAll>(L"ReadAll", 12),
    Method<&IHttpRequest::Send>(L"Send", 13, Optional()),
    Method<&IHttpRequest::setRequestHeader>(L"setRequestHeader", 14),
    Method<&IHttpRequest::setProxy>(L"setProxy", 15, Default(L""), Default(L"")),
    Method<&IHttpRequest::setProxyCredentials>(L"setProxyCredentials", 16),
    Method<&IHttpRequest::WaitForResponse>(L"WaitForResponse", 17, Default(-1)),
};

CKivTypeInfo IHttpRequest::type_info(kIid, L"IHttpRequest", kHttpRequestMembers);

HRESULT CKivHttpClient::get_dataAvailable(short* count) {
    *count = static_cast<short>(exchange()->available());
    return S_OK;
}

HRESULT CKivHttpClient::get_readyState(short* state) {
    *state = static_cast<short>(exchange()->state());
    return S_OK;
}

HRESULT CKivHttpClient::get_status(short* status) {
    *status = static_cast<short>(exchange()->QueryNumber(HTTP_QUERY_STATUS_CODE));
    return S_OK;
}

HRESULT CKivHttpClient::get_statusText(BSTR* text) {
    return ReturnString(Widen(exchange()->Query(HTTP_QUERY_STATUS_TEXT)), text);
}

HRESULT CKivHttpClient::get_TotalBytes(LONG* count) {
    *count = static_cast<LONG>(std::min<uint64_t>(exchange()->QueryNumber(HTTP_QUERY_CONTENT_LENGTH), MAXLONG));
    return S_OK;
}

HRESULT CKivHttpClient::Abort() {
    exchange_.Exchange(std::make_shared<HttpExchange>())->Abort();
    return S_OK;
}

HRESULT CKivHttpClient::getAllResponseHeaders(BSTR* headers) {
    const std::string head = exchange()->Query(HTTP_QUERY_RAW_HEADERS_CRLF);
    const size_t second_line = head.find_first_not_of("\r\n", head.find_first_of("\r\n"));
    return ReturnString(Widen(head.substr(std::min(second_line, head.size()))), headers);
}

HRESULT CKivHttpClient::getResponseHeader(BSTR name, BSTR* value) {
    return ReturnString(Widen(exchange()->Query(HTTP_QUERY_CUSTOM, Narrow(ViewOf(name)))), value);
}

HRESULT CKivHttpClient::Open(BSTR method, BSTR url, VariantBool async, VARIANT user, VARIANT password) {
    Abort();
    is_async_ = async != kVariantFalse;
    auto opened =
        HttpExchange::Open({SingleLine(method), SingleLine(url), OptionalText(user), OptionalText(password), flags_});
    exchange_.Exchange(std::move(opened))->Abort();
    return S_OK;
}

HRESULT CKivHttpClient::get_Flags(LONG* flags) {
    *flags = static_cast<LONG>(flags_);
    return S_OK;
}

HRESULT CKivHttpClient::put_Flags(LONG flags) {
    flags_ = static_cast<DWORD>(flags);
    return S_OK;
}

HRESULT CKivHttpClient::Read(LONG count, VARIANT* bytes) {
    constexpr size_t kMost = HttpExchange::kChunkSize;
    ByteView chunk;
    RETURN_IF_FAILED(chunk.Allocate(count > 0 ? std::min<size_t>(count, kMost) : kMost));
    return chunk.Detach(bytes, exchange()->Take(chunk.buffer()));
}

HRESULT CKivHttpClient::ReadAll(VARIANT* bytes) {
    const auto response = exchange();
    std::string body;
    std::array<uint8_t, HttpExchange::kChunkSize> chunk;
    while (const size_t count = response->Read(chunk)) {
        if (count > LongestWholeBody() - body.size()) {
            throw DispatchError(L"The body is longer than " + std::to_wstring(LongestWholeBody()) +
                                L" bytes, the most that ReadAll takes.");
        }
        body += AsText(std::span(chunk).first(count));
    }
    return MakeByteArray(AsBytes(body)).MoveTo(bytes);
}

HRESULT CKivHttpClient::Send(VARIANT body) {
    const auto request = exchange();
    if (body.vt == VT_BSTR) {
        request->AppendBody(AsBytes(Narrow(ViewOf(body.bstrVal))));
    } else if (!IsMissing(body)) {
        ByteView bytes;
        RETURN_IF_FAILED(bytes.Attach(body));
        request->AppendBody(bytes.span());
    }
    request->Send();
    if (is_async_) return S_OK;
    if (!request->Wait()) return E_ABORT;
    request->ThrowIfBroken();
    return S_OK;
}

HRESULT CKivHttpClient::setRequestHeader(BSTR name, BSTR value) {
    exchange()->AddHeader(SingleLine(name) + ": " + SingleLine(value) + "\r\n");
    return S_OK;
}

HRESULT CKivHttpClient::setProxy(short access_type, BSTR proxy, BSTR bypass) {
    const std::string proxies = Narrow(ViewOf(proxy));
    const std::string exceptions = Narrow(ViewOf(bypass));
    // The narrow INTERNET_PROXY_INFO, which the headers don't declare beside the wide one.
    struct {
        DWORD access_type;
        const char* proxies;
        const char* exceptions;
    } settings{static_cast<DWORD>(access_type), proxies.c_str(), exceptions.c_str()};
    return StatusOf(InternetSetOptionA(nullptr, INTERNET_OPTION_PROXY, &settings, sizeof settings));
}

HRESULT CKivHttpClient::setProxyCredentials(BSTR user, BSTR password) {
    exchange()->SetProxyCredentials(Narrow(ViewOf(user)), Narrow(ViewOf(password)));
    return S_OK;
}

HRESULT CKivHttpClient::WaitForResponse(LONG milliseconds, VariantBool* is_ready) {
    *is_ready = ToVariantBool(exchange()->Wait(static_cast<DWORD>(milliseconds)));
    return S_OK;
}

HRESULT CKivHttpClient::Read(void* buffer, ULONG size, ULONG* read) {
    return Transfer(read, [&] { return exchange()->Read({static_cast<uint8_t*>(buffer), size}); });
}

HRESULT CKivHttpClient::Write(const void* bytes, ULONG size, ULONG* written) {
    return Transfer(written, [&] {
        exchange()->AppendBody({static_cast<const uint8_t*>(bytes), size});
        return size;
    });
}

}  // namespace tavrix
