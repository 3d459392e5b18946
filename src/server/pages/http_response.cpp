#include "server/pages/http_response.h"

#include "core/byte_view.h"
#include "core/http_date.h"
#include "server/pages/expiry_date.h"
#include "server/pages/http_script.h"
#include "server/pages/response_cookies.h"

namespace tavrix {
namespace {

std::string TextOf(const VARIANT& value) {
    if (value.vt == VT_BSTR) return Narrow(ViewOf(value.bstrVal));
    if (value.vt & VT_ARRAY) return "[Array]";
    if ((value.vt & ~VT_BYREF) == VT_UNKNOWN) return "[Object]";
    Variant text;
    return SUCCEEDED(text.ConvertFrom(value, VT_BSTR)) ? Narrow(ViewOf(text.bstrVal)) : "";
}

}  // namespace

const DispatchMap CKivHttpResponse::kMembers = {
    Method<&CKivHttpResponse::Write>(L"Write"),
    Method<&CKivHttpResponse::WriteBlock>(L"WriteBlock"),
    Method<&CKivHttpResponse::Redirect>(L"Redirect"),
    Method<&CKivHttpResponse::MapToFile>(L"MapToFile"),
    Method<&CKivHttpResponse::AddHeader>(L"AddHeader"),
    Property<&CKivHttpResponse::Cookies>(L"Cookies"),
    Property<&CKivHttpResponse::Buffer, &CKivHttpResponse::SetBuffer>(L"Buffer"),
    Property<nullptr, &CKivHttpResponse::SetCacheControl>(L"CacheControl"),
    Property<nullptr, &CKivHttpResponse::SetContentType>(L"ContentType"),
    Property<nullptr, &CKivHttpResponse::SetContentEncoding>(L"ContentEncoding"),
    Property<nullptr, &CKivHttpResponse::SetExpires>(L"Expires"),
    Property<nullptr, &CKivHttpResponse::SetExpiresAbsolute>(L"ExpiresAbsolute"),
    Property<nullptr, &CKivHttpResponse::SetStatus>(L"Status"),
    Method<&CKivHttpResponse::AppendToLog>(L"AppendToLog"),
    Method<&CKivHttpResponse::BinaryWrite>(L"BinaryWrite"),
    Method<&CKivHttpResponse::Clear>(L"Clear"),
    Method<&CKivHttpResponse::End>(L"End"),
    Method<&CKivHttpResponse::Flush>(L"Flush"),
    Method<&CKivHttpResponse::PICS>(L"PICS"),
    Property<&CKivHttpResponse::IsClientConnected>(L"IsClientConnected"),
    Property<&CKivHttpResponse::Socket>(L"Socket"),
};

// Reading an object's value can run script that ends the response, so that comes first.
void CKivHttpResponse::Write(const VARIANT& value) {
    const std::string text = TextOf(value);
    Writer().WriteBody(text);
}

void CKivHttpResponse::BinaryWrite(const VARIANT& data) {
    ByteView bytes;
    ThrowIfFailed(bytes.Attach(data));
    Writer().WriteBody(bytes.span());
}

void CKivHttpResponse::WriteBlock(LONG index) {
    ResponseWriter& writer = Writer();
    if (const auto* page = dynamic_cast<CKivHttpScript*>(&current_script())) writer.WriteBody(page->TextBlock(index));
}

void CKivHttpResponse::Redirect(const std::string& url) {
    AddHeader("Location", url);
    Writer().SetStatusText(StatusText(HttpStatus::kObjectMoved));
    Clear();
    End();
}

void CKivHttpResponse::MapToFile(const std::string& path) {
    Clear();
    mapped_file_ = path;
    End();
}

ComPtr<IDispatch> CKivHttpResponse::Cookies() const {
    Exchange();
    return MakeObject<ResponseCookies>(request_->Cookies())->dispatch();
}

void CKivHttpResponse::SetExpires(LONG minutes) {
    const std::chrono::sys_seconds now = Exchange().worker.clock->Snapshot()->time;
    Writer().SetResponseHeader("Expires", FormatHttpDate(now + std::chrono::minutes(minutes)));
}

void CKivHttpResponse::SetExpiresAbsolute(Date date) {
    Writer().SetResponseHeader("Expires", FormatExpiryDate(date));
}

// The scripts' end events run first, and may still write.
void CKivHttpResponse::End() {
    link_.Get();
    if (const ComPtr<CKivScriptSite> caller = CKivScriptSite::Current()) caller->EndScript(0);
    for (size_t level = scripts_.size(); level-- > 0;) scripts_[level]->site()->EndScript(0);
    ended_ = true;
}

ComPtr<CKivSocket> CKivHttpResponse::Socket() {
    CKivSocket& connection = Exchange().socket;
    if (!socket_) socket_ = connection.Lend([link = link_] { link.Get(); });
    return socket_;
}

HRESULT CKivHttpResponse::OnWrite(ByteSpan bytes, ULONG* written) {
    if (!Writer().WriteBody(bytes)) return E_ABORT;
    *written = static_cast<ULONG>(bytes.size());
    return S_OK;
}

HttpExchange& CKivHttpResponse::Exchange() const {
    HttpExchange& exchange = link_.Get();
    if (ended_) throw DispatchError(ExchangeLink::kEndedText);
    return exchange;
}

}  // namespace tavrix
