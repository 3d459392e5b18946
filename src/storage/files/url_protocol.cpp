#include "storage/files/url_protocol.h"

#include "core/class_factory.h"
#include "core/private_id.h"
#include "platform/ascii.h"
#include "platform/text.h"
#include "storage/files/current_file_source.h"
#include "storage/files/mime_type.h"

namespace tavrix {
namespace {

constexpr wchar_t kNameSpace[] = L"TAVRIX";
constexpr wchar_t kSecurityDomain[] = L"tavrix:/";
constexpr CLSID kProtocolClassId = ClassId("UrlProtocol");
constexpr DWORD kAllDataAvailable = BSCF_FIRSTDATANOTIFICATION | BSCF_LASTDATANOTIFICATION | BSCF_DATAFULLYAVAILABLE;

std::string PathOfUrl(std::wstring_view url) {
    url.remove_prefix(kUrlScheme.size());
    return Narrow(url.substr(0, url.find_first_of(L"?#")));
}

}  // namespace

HRESULT CKivUrlProtocol::Start(LPCWSTR url, IInternetProtocolSink* sink, IInternetBindInfo*, DWORD flags, HANDLE_PTR) {
    if (!url || !sink || !StartsWithNoCase(url, kUrlScheme)) return E_POINTER;
    if (flags & PI_PARSE_URL) return S_OK;
    Terminate(0);
    return CatchStatus([&] {
        OpenedFile opened = OpenSourceFile(PathOfUrl(url));
        if (!opened.file) return E_POINTER;
        sink_ = sink;
        if (opened.file->is_packaged_script()) return INET_E_SECURITY_PROBLEM;
        file_ = std::move(opened.file);

        // The client may read everything, and let go of both objects, from inside the reports.
        const ComPtr<IUnknown> keep_this = unknown();
        const ComPtr<IInternetProtocolSink> keep_sink = sink;
        sink->ReportProgress(BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE, MimeTypeOfUrl(url, L"text/html").c_str());
        return sink->ReportData(kAllDataAvailable, 1, 0);
    });
}

HRESULT CKivUrlProtocol::Abort(HRESULT reason, DWORD) {
    return ReportResult(SUCCEEDED(reason) ? E_ABORT : reason);
}

HRESULT CKivUrlProtocol::Terminate(DWORD) {
    file_.reset();
    sink_.Reset();
    return S_OK;
}

HRESULT CKivUrlProtocol::Read(void* buffer, ULONG count, ULONG* read) {
    ULONG size = 0;
    const HRESULT status = CatchStatus([&] {
        if (file_) size = static_cast<ULONG>(file_->Read({static_cast<uint8_t*>(buffer), count}));
        return S_OK;
    });
    if (read) *read = size;
    if (size > 0 || count == 0) return status;
    ReportResult(status);
    return FAILED(status) ? status : S_FALSE;
}

HRESULT CKivUrlProtocol::ParseUrl(LPCWSTR url, PARSEACTION action, DWORD, LPWSTR result, DWORD capacity, DWORD* length,
                                  DWORD) {
    if (action != PARSE_SECURITY_DOMAIN && action != PARSE_CANONICALIZE) return INET_E_DEFAULT_ACTION;
    if (!url || !length) return E_POINTER;
    const std::wstring_view text = action == PARSE_SECURITY_DOMAIN ? kSecurityDomain : url;
    *length = static_cast<DWORD>(text.size() + 1);
    if (!result || capacity < *length) return S_FALSE;
    result[text.copy(result, text.size())] = L'\0';
    return S_OK;
}

HRESULT CKivUrlProtocol::ReportResult(HRESULT result) {
    const ComPtr<IInternetProtocolSink> sink = sink_;
    return sink ? sink->ReportResult(result, 0, nullptr) : E_FAIL;
}

UrlSchemeRegistration::UrlSchemeRegistration()
    : factory_(MakeObject<CKivClassFactory>(CreateObjectOf<CKivUrlProtocol>)) {
    if (FAILED(CoInternetGetSession(0, session_.Put(), 0))) return;
    session_->RegisterNameSpace(factory_.get(), kProtocolClassId, kNameSpace, 0, nullptr, 0);
}

UrlSchemeRegistration::~UrlSchemeRegistration() {
    if (session_) session_->UnregisterNameSpace(factory_.get(), kNameSpace);
}

}  // namespace tavrix
