#pragma once

#include "server/pages/cookie.h"
#include "server/pages/request_dictionary.h"

namespace tavrix {

// Response.Cookies: the request's own cookies, each by its writing face. Naming one that is absent makes it.
class ResponseCookies : public Scriptable<IRequestDictionary> {
public:
    explicit ResponseCookies(ComPtr<CKivRequestDictionary> cookies) : cookies_(std::move(cookies)) {}

    STDMETHODIMP get_Item(VARIANT key, VARIANT* value) override {
        if (IsMissing(key)) return cookies_->get_Item(key, value);
        // A position has to exist, and stands for the name there.
        Variant stored_name;
        RETURN_IF_FAILED(cookies_->get_Key(key, &stored_name));
        std::wstring name;
        RETURN_IF_FAILED(VariantToString(stored_name.vt == VT_BSTR ? stored_name : key, &name));
        return Variant(cookies_->FindOrAdd<CKivReadCookie>(name)->Writer()).MoveTo(value);
    }
    STDMETHODIMP get__NewEnum(IUnknown** enumerator) override { return cookies_->get__NewEnum(enumerator); }
    STDMETHODIMP get_Count(LONG* count) override { return cookies_->get_Count(count); }
    STDMETHODIMP get_Key(VARIANT key, VARIANT* name) override { return cookies_->get_Key(key, name); }
    STDMETHODIMP Exists(VARIANT key, VariantBool* exists) override { return cookies_->Exists(key, exists); }
    STDMETHODIMP get_Items(VARIANT* items) override { return cookies_->get_Items(items); }
    STDMETHODIMP get_Keys(VARIANT* keys) override { return cookies_->get_Keys(keys); }

private:
    bool IsFreeThreaded() const override { return false; }

    const ComPtr<CKivRequestDictionary> cookies_;
};

}  // namespace tavrix
