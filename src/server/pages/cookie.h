#pragma once

#include <optional>
#include <string>

#include "core/keyed_object.h"

namespace tavrix {

struct IReadCookie : IDispatch {
    static constexpr IID kIid = {0x71EAF260, 0x0CE0, 0x11D0, {0xA5, 0x3E, 0x00, 0xA0, 0xC9, 0x0C, 0x20, 0x91}};
    static CKivTypeInfo type_info;

    STDMETHOD(get_Item)(VARIANT key, VARIANT* value) = 0;
    STDMETHOD(get_HasKeys)(VariantBool* has_keys) = 0;
    STDMETHOD(get__NewEnum)(IUnknown** enumerator) = 0;
    STDMETHOD(get_Count)(LONG* count) = 0;
    STDMETHOD(get_Key)(VARIANT key, VARIANT* name) = 0;
    STDMETHOD(get_Items)(VARIANT* items) = 0;
    STDMETHOD(get_Keys)(VARIANT* keys) = 0;
};

struct IWriteCookie : IDispatch {
    static constexpr IID kIid = {0xD97A6DA0, 0xA862, 0x11CF, {0x84, 0xAE, 0x00, 0xA0, 0xC9, 0x0C, 0x2B, 0xD8}};
    static CKivTypeInfo type_info;

    STDMETHOD(put_Item)(VARIANT key, BSTR value) = 0;
    STDMETHOD(put_Expires)(Date date) = 0;
    STDMETHOD(put_Domain)(BSTR domain) = 0;
    STDMETHOD(put_Path)(BSTR path) = 0;
    STDMETHOD(put_Secure)(VariantBool secure) = 0;
    STDMETHOD(get_HasKeys)(VariantBool* has_keys) = 0;
    STDMETHOD(get__NewEnum)(IUnknown** enumerator) = 0;
    STDMETHOD(get_Items)(VARIANT* items) = 0;
    STDMETHOD(get_Keys)(VARIANT* keys) = 0;
};

// One cookie, with a whole value or with sub-keys, which are its entries. Scripts change it through a companion. Any
// thread may call.
class CKivReadCookie : public KeyedObject<IReadCookie, std::wstring> {
public:
    // The one empty cookie that stands for every absent name.
    static ComPtr<CKivReadCookie> SharedEmpty();

    // Takes the value as it stands in a Cookie header.
    void Parse(std::string_view text);

    // What a Set-Cookie line says of it; nothing unless a script has changed it.
    std::optional<std::string> FormatIfChanged(std::wstring_view name) const;

    ComPtr<IWriteCookie> Writer();

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;

    STDMETHODIMP get_Item(VARIANT key, VARIANT* value) override;
    STDMETHODIMP get_HasKeys(VariantBool* has_keys) override;

private:
    bool IsFreeThreaded() const override { return false; }

    class Companion;

    template <typename T>
    HRESULT Change(T& attribute, T value);
    HRESULT SetItem(const VARIANT& key, std::wstring_view text);

    std::wstring value_;  // With sub-keys, their encoded pairs.
    std::string expires_;
    std::string domain_;
    std::string path_ = "/";
    bool secure_ = false;
    bool changed_ = false;
};

}  // namespace tavrix
