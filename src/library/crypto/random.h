/*
 * Declares the scriptable source of random bytes and its COM interface, a single method that keeps
 * nothing between calls.
 */
#pragma once

#include "core/object_base.h"

namespace tavrix {

struct IRandom : IDispatch {
    static constexpr IID kIid = InterfaceId("IRandom");
    static CKivTypeInfo type_info;

    // The short limits one call to 32767 bytes; a negative count is refused.
    STDMETHOD(Generate)(short count, VARIANT* bytes) = 0;
};

// "Tavrix.Random": bytes from the cryptographic generator.
class CKivRandom : public Scriptable<IRandom> {
public:
    static constexpr CLSID kClassId = ClassId("Random");

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP Generate(short count, VARIANT* bytes) override;

private:
    bool IsFreeThreaded() const override { return false; }
};

}  // namespace tavrix
