#pragma once

#include <string>

#include "core/keyed_object.h"

namespace tavrix {

struct IRequestDictionary : IDispatch {
    static constexpr IID kIid = {0xD97A6DA0, 0xA85F, 0x11DF, {0x83, 0xAE, 0x00, 0xA0, 0xC9, 0x0C, 0x2B, 0xD8}};
    static CKivTypeInfo type_info;

    STDMETHOD(get_Item)(VARIANT key, VARIANT* value) = 0;
    STDMETHOD(get__NewEnum)(IUnknown** enumerator) = 0;
    STDMETHOD(get_Count)(LONG* count) = 0;
    STDMETHOD(get_Key)(VARIANT key, VARIANT* name) = 0;
    STDMETHOD(Exists)(VARIANT key, VariantBool* exists) = 0;
    STDMETHOD(get_Items)(VARIANT* items) = 0;
    STDMETHOD(get_Keys)(VARIANT* keys) = 0;
};

// One collection of a request: value objects of one class, by name or by position from 1. It owns all that it shows,
// so a script may keep it and share it with other threads.
class CKivRequestDictionary : public KeyedObject<IRequestDictionary, ComPtr<CKivObjectBase>> {
public:
    // `absent` is the answer for every name that it lacks, and `raw_text` the answer without a name.
    explicit CKivRequestDictionary(ComPtr<CKivObjectBase> absent, std::wstring raw_text = {})
        : absent_(std::move(absent)), raw_text_(std::move(raw_text)) {}

    ComPtr<CKivObjectBase> Find(std::wstring_view name) const;

    // `Class` is that of the collection's values.
    template <typename Class>
    ComPtr<Class> FindOrAdd(std::wstring_view name) {
        ScopedLock lock(lock_);
        if (!entries_.Find(name)) {
            auto made = MakeObject<Class>();
            entries_.SetAt(name) = std::move(made);
        }
        return static_cast<Class*>(Find(name).get());
    }

    std::vector<std::pair<std::wstring, ComPtr<CKivObjectBase>>> Snapshot() const;

    STDMETHODIMP get_Item(VARIANT key, VARIANT* value) override;
    STDMETHODIMP Exists(VARIANT key, VariantBool* exists) override;

private:
    bool IsFreeThreaded() const override { return false; }

    const ComPtr<CKivObjectBase> absent_;
    const std::wstring raw_text_;
};

}  // namespace tavrix
