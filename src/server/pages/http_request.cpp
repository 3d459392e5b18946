#include "server/pages/http_request.h"

#include "server/pages/cookie.h"
#include "server/pages/request_collections.h"

namespace tavrix {

const DispatchMap CKivHttpRequest::kMembers = {
    Property<&CKivHttpRequest::Item>(L"Item").WithId(DISPID_VALUE),
    Property<&CKivHttpRequest::QueryString>(L"QueryString"),
    Property<&CKivHttpRequest::Form>(L"Form"),
    Property<&CKivHttpRequest::Cookies>(L"Cookies"),
    Property<&CKivHttpRequest::ServerVariables>(L"ServerVariables"),
    Property<&CKivHttpRequest::ClientCertificate>(L"ClientCertificate"),
    Property<&CKivHttpRequest::Browser>(L"Browser"),
    Property<&CKivHttpRequest::TotalBytes>(L"TotalBytes"),
    Property<&CKivHttpRequest::ContentType>(L"ContentType"),
    Method<&CKivHttpRequest::BinaryRead>(L"BinaryRead"),
};

void CKivHttpRequest::SendChangedCookies() const {
    if (!cookies_) return;
    for (const auto& [name, cookie] : cookies_->Snapshot()) {
        if (const auto line = static_cast<CKivReadCookie&>(*cookie).FormatIfChanged(name)) {
            link_.Get().response.AddRawHeader("Set-Cookie", *line);
        }
    }
}

Variant CKivHttpRequest::Item(const VARIANT& name) {
    Variant value;
    std::wstring text;
    if (FAILED(VariantToString(name, &text))) return value;
    for (const auto collection : {&CKivHttpRequest::QueryString, &CKivHttpRequest::Form, &CKivHttpRequest::Cookies}) {
        if (const auto found = (this->*collection)()->Find(text)) return Variant(found);
    }
    ThrowIfFailed(ServerVariables()->get_Item(name, &value));
    return value;
}

CKivHttpRequest::Collection CKivHttpRequest::QueryString() {
    return BuildOnce(query_string_, [](HttpExchange& exchange) { return ParseUrlEncoded(exchange.request.query); });
}

CKivHttpRequest::Collection CKivHttpRequest::Form() {
    return BuildOnce(form_, ReadForm);
}

CKivHttpRequest::Collection CKivHttpRequest::Cookies() {
    return BuildOnce(cookies_, ReadCookies);
}

CKivHttpRequest::Collection CKivHttpRequest::ServerVariables() {
    return BuildOnce(server_variables_, BuildServerVariables);
}

CKivHttpRequest::Collection CKivHttpRequest::ClientCertificate() {
    return BuildOnce(client_certificate_, [](HttpExchange&) { return ParseUrlEncoded(""); });
}

ComPtr<CKivBrowserCap> CKivHttpRequest::Browser() {
    return BuildOnce(browser_,
                     [](HttpExchange& exchange) { return MakeObject<CKivBrowserCap>(exchange.request.user_agent); });
}

Variant CKivHttpRequest::BinaryRead(LONG count) {
    if (count < 0) throw StatusError(E_OUTOFMEMORY);
    return MakeByteArray(AsBytes(link_.Get().body.ReadUpTo(count)));
}

HRESULT CKivHttpRequest::OnRead(std::span<uint8_t> buffer, ULONG* read) {
    *read = static_cast<ULONG>(link_.Get().body.Read(buffer));
    return S_OK;
}

}  // namespace tavrix
