#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/object_base.h"

namespace tavrix {

struct IStringList : IDispatch {
    static constexpr IID kIid = {0xD97A6DA0, 0xA85D, 0x11CF, {0x83, 0xAE, 0x00, 0xA0, 0xC9, 0x0C, 0x2B, 0xD8}};
    static CKivTypeInfo type_info;

    STDMETHOD(get_Item)(VARIANT index, VARIANT* value) = 0;
    STDMETHOD(get_Count)(LONG* count) = 0;
    STDMETHOD(get__NewEnum)(IUnknown** enumerator) = 0;
    STDMETHOD(get_Items)(VARIANT* items) = 0;
};

// Values in order, which scripts read by position from 1. It has no lock: its owner fills it before scripts see it.
class CKivStringList : public Scriptable<IStringList> {
public:
    static constexpr CLSID kClassId = ClassId("StringList");

    // The one empty list that stands for every absent name. Nobody may add to it.
    static ComPtr<CKivStringList> SharedEmpty();

    CLSID class_id() const override { return kClassId; }

    std::span<const Variant> values() const { return values_; }
    void Append(Variant value) { values_.push_back(std::move(value)); }
    void RemoveAll() { values_.clear(); }

    STDMETHODIMP get_Item(VARIANT index, VARIANT* value) override;
    STDMETHODIMP get_Count(LONG* count) override;
    STDMETHODIMP get__NewEnum(IUnknown** enumerator) override;
    STDMETHODIMP get_Items(VARIANT* items) override;

protected:
    bool IsFreeThreaded() const override { return false; }

    // What Item answers without an index: nothing, the only value, or all of them joined with ", ".
    virtual HRESULT GetWholeValue(VARIANT* value);

    virtual std::optional<Variant> ValueAt(size_t position) const;

private:
    std::vector<Variant> values_;
};

}  // namespace tavrix
