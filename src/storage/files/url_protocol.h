// The "tavrix:" scheme, by which the URL clients of the process read the application's files.
#pragma once

#include "platform/com_object.h"
#include "storage/files/file_source.h"

namespace tavrix {

inline constexpr std::wstring_view kUrlScheme = L"tavrix:";

// Serves one request, on its client's thread. A packaged script source is INET_E_SECURITY_PROBLEM.
class CKivUrlProtocol : public WithFace<ComObject<IInternetProtocol, IInternetProtocolRoot>, IInternetProtocolInfo> {
public:
    STDMETHODIMP Start(LPCWSTR url, IInternetProtocolSink* sink, IInternetBindInfo*, DWORD flags, HANDLE_PTR) override;
    STDMETHODIMP Abort(HRESULT reason, DWORD) override;
    STDMETHODIMP Terminate(DWORD) override;
    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override;
    STDMETHODIMP Continue(PROTOCOLDATA*) override { return E_NOTIMPL; }
    STDMETHODIMP Suspend() override { return E_NOTIMPL; }
    STDMETHODIMP Resume() override { return E_NOTIMPL; }
    STDMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP LockRequest(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockRequest() override { return E_NOTIMPL; }

    STDMETHODIMP ParseUrl(LPCWSTR url, PARSEACTION action, DWORD, LPWSTR result, DWORD capacity, DWORD* length,
                          DWORD) override;
    STDMETHODIMP CombineUrl(LPCWSTR, LPCWSTR, DWORD, LPWSTR, DWORD, DWORD*, DWORD) override {
        return INET_E_DEFAULT_ACTION;
    }
    STDMETHODIMP CompareUrl(LPCWSTR, LPCWSTR, DWORD) override { return INET_E_DEFAULT_ACTION; }
    STDMETHODIMP QueryInfo(LPCWSTR, QUERYOPTION, DWORD, void*, DWORD, DWORD*, DWORD) override {
        return INET_E_DEFAULT_ACTION;
    }

private:
    HRESULT ReportResult(HRESULT result);

    std::unique_ptr<SourceFile> file_;
    ComPtr<IInternetProtocolSink> sink_;
};

// Registers the scheme for this process while it lives; OLE must be initialised meanwhile. Where the platform's URL
// services are out of reach, there is no scheme.
class UrlSchemeRegistration : NonCopyable {
public:
    UrlSchemeRegistration();
    ~UrlSchemeRegistration();

private:
    ComPtr<IClassFactory> factory_;
    ComPtr<IInternetSession> session_;
};

}  // namespace tavrix
