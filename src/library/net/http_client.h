#pragma once

#include <memory>

#include "core/object_base.h"
#include "core/stream_impl.h"
#include "library/net/http_exchange.h"

namespace tavrix {

struct IHttpRequest : IDispatch {
    static constexpr IID kIid = InterfaceId("IHttpRequest");
    static CKivTypeInfo type_info;

    STDMETHOD(get_dataAvailable)(short* count) = 0;
    STDMETHOD(get_readyState)(short* state) = 0;
    STDMETHOD(get_status)(short* status) = 0;
    STDMETHOD(get_statusText)(BSTR* text) = 0;
    STDMETHOD(get_TotalBytes)(LONG* count) = 0;
    STDMETHOD(Abort)() = 0;
    STDMETHOD(getAllResponseHeaders)(BSTR* headers) = 0;
    STDMETHOD(getResponseHeader)(BSTR name, BSTR* value) = 0;
    STDMETHOD(Open)(BSTR method, BSTR url, VariantBool async, VARIANT user, VARIANT password) = 0;
    STDMETHOD(get_Flags)(LONG* flags) = 0;
    STDMETHOD(put_Flags)(LONG flags) = 0;
    STDMETHOD(Read)(LONG count, VARIANT* bytes) = 0;
    STDMETHOD(ReadAll)(VARIANT* bytes) = 0;
    STDMETHOD(Send)(VARIANT body) = 0;
    STDMETHOD(setRequestHeader)(BSTR name, BSTR value) = 0;
    STDMETHOD(setProxy)(short access_type, BSTR proxy, BSTR bypass) = 0;
    STDMETHOD(setProxyCredentials)(BSTR user, BSTR password) = 0;
    STDMETHOD(WaitForResponse)(LONG milliseconds, VariantBool* is_ready) = 0;
};

// "Tavrix.Http": one request at a time to another server. As a stream it takes the request's body and gives the
// response's. Any thread may call. A server that keeps a request waiting for a minute, for the next bytes of the
// response or for taking those of the request, fails it, and so does a 21st redirect; ReadAll refuses a body of more
// than 256 MiB.
class CKivHttpClient : public WithFace<Scriptable<IHttpRequest>, UnimplementedStream, ISequentialStream> {
public:
    static constexpr CLSID kClassId = ClassId("Http");

    ~CKivHttpClient() override { exchange()->Abort(); }

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP get_dataAvailable(short* count) override;
    STDMETHODIMP get_readyState(short* state) override;
    STDMETHODIMP get_status(short* status) override;
    STDMETHODIMP get_statusText(BSTR* text) override;
    STDMETHODIMP get_TotalBytes(LONG* count) override;
    STDMETHODIMP Abort() override;
    STDMETHODIMP getAllResponseHeaders(BSTR* headers) override;
    STDMETHODIMP getResponseHeader(BSTR name, BSTR* value) override;
    STDMETHODIMP Open(BSTR method, BSTR url, VariantBool async, VARIANT user, VARIANT password) override;
    STDMETHODIMP get_Flags(LONG* flags) override;
    STDMETHODIMP put_Flags(LONG flags) override;
    STDMETHODIMP Read(LONG count, VARIANT* bytes) override;
    STDMETHODIMP ReadAll(VARIANT* bytes) override;
    STDMETHODIMP Send(VARIANT body) override;
    STDMETHODIMP setRequestHeader(BSTR name, BSTR value) override;
    STDMETHODIMP setProxy(short access_type, BSTR proxy, BSTR bypass) override;
    STDMETHODIMP setProxyCredentials(BSTR user, BSTR password) override;
    STDMETHODIMP WaitForResponse(LONG milliseconds, VariantBool* is_ready) override;

    STDMETHODIMP Read(void* buffer, ULONG size, ULONG* read) override;
    STDMETHODIMP Write(const void* bytes, ULONG size, ULONG* written) override;

private:
    static constexpr DWORD kDefaultFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_EXISTING_CONNECT |
                                           INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;

    std::shared_ptr<HttpExchange> exchange() const { return exchange_.Get(); }

    Guarded<std::shared_ptr<HttpExchange>> exchange_{std::make_shared<HttpExchange>()};  // Never null.
    std::atomic<DWORD> flags_ = kDefaultFlags;
    std::atomic<bool> is_async_ = true;
};

}  // namespace tavrix
