/*
 * Declares the scriptable set of named counters and its COM interface. One lock guards one map:
 * Add creates a counter, get_Item reads and advances it, and the remaining counter methods only
 * look.
 */
#pragma once

#include "core/no_case_map.h"
#include "core/object_base.h"
#include "platform/lock.h"

namespace tavrix {

struct IIdentity : IDispatch {
    static constexpr IID kIid = InterfaceId("IIdentity");
    static CKivTypeInfo type_info;

    // A getter that changes state: it returns the value from before the step.
    STDMETHOD(get_Item)(BSTR name, LONG step, VARIANT* value) = 0;
    STDMETHOD(get__NewEnum)(IUnknown** enumerator) = 0;
    STDMETHOD(get_Items)(VARIANT* values) = 0;
    STDMETHOD(get_Keys)(VARIANT* names) = 0;
    // The start value is also the first one handed out, and its type stays the counter's type.
    STDMETHOD(Add)(BSTR name, VARIANT start) = 0;
    STDMETHOD(Exists)(BSTR name, VariantBool* exists) = 0;
    STDMETHOD(GenGUIDString)(BSTR* text) = 0;
};

// "Tavrix.Identity": named counters. Reading one advances it, in its own numeric type, and no two threads get the same
// number.
class CKivIdentity : public Scriptable<IIdentity> {
public:
    static constexpr CLSID kClassId = ClassId("Identity");

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP get_Item(BSTR name, LONG step, VARIANT* value) override;
    STDMETHODIMP get__NewEnum(IUnknown** enumerator) override;
    STDMETHODIMP get_Items(VARIANT* values) override;
    STDMETHODIMP get_Keys(VARIANT* names) override;
    STDMETHODIMP Add(BSTR name, VARIANT start) override;
    STDMETHODIMP Exists(BSTR name, VariantBool* exists) override;
    STDMETHODIMP GenGUIDString(BSTR* text) override;

private:
    // Gives the enumerator the name at a position, taking the lock for that one lookup.
    std::optional<Variant> NameAt(size_t position) const;

    // Mutable because the const NameAt locks it too.
    mutable CriticalSection lock_;
    // Guarded by lock_. Each entry holds the next value to hand out, not the last one given.
    NoCaseMap<> counters_;
};

}  // namespace tavrix
