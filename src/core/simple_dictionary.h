#pragma once

#include "core/keyed_object.h"

namespace tavrix {

struct ISimpleDictionary : IDispatch {
    static constexpr IID kIid = InterfaceId("ISimpleDictionary");
    static CKivTypeInfo type_info;

    STDMETHOD(get_Item)(VARIANT key, VARIANT* value) = 0;
    STDMETHOD(get__NewEnum)(IUnknown** enumerator) = 0;
    STDMETHOD(get_Count)(LONG* count) = 0;
    STDMETHOD(get_Key)(VARIANT key, VARIANT* name) = 0;
    STDMETHOD(Exists)(VARIANT key, VariantBool* exists) = 0;
    STDMETHOD(get_Items)(VARIANT* items) = 0;
    STDMETHOD(get_Keys)(VARIANT* keys) = 0;
};

// Named values that its owner writes and scripts only read, from any thread.
class CKivSimpleDictionary : public KeyedObject<ISimpleDictionary, Variant> {
public:
    static constexpr CLSID kClassId = ClassId("SimpleDictionary");

    CLSID class_id() const override { return kClassId; }

    bool empty() const;
    std::optional<Variant> Find(std::wstring_view name) const;
    void Set(std::wstring_view name, Variant value);
    void Remove(std::wstring_view name);

    STDMETHODIMP get_Item(VARIANT key, VARIANT* value) override;
    STDMETHODIMP Exists(VARIANT key, VariantBool* exists) override;
};

}  // namespace tavrix
