/*
 * Gives lists and structs a common script interface to values by index, with Load and Save for
 * scripts supplied by Savable. Reads and assignments work on one value sequence, and adding values
 * to it is left to derived classes.
 */
#pragma once

#include "core/object_base.h"
#include "storage/streams/savable.h"
#include "system/collections/value_sequence.h"

namespace tavrix {

struct IVariantStruct : IDispatch {
    static constexpr IID kIid = InterfaceId("BStruct");
    static CKivTypeInfo type_info;

    STDMETHOD(get_Item)(LONG index, VARIANT* value) = 0;
    STDMETHOD(put_Item)(LONG index, VARIANT value) = 0;
    STDMETHOD(putref_Item)(LONG index, VARIANT value) = 0;
    STDMETHOD(Load)(VARIANT source, short flags) = 0;
    STDMETHOD(Save)(VARIANT target, short flags) = 0;
};

// The base of lists and structs: values by index, from 0. Item never adds one.
class IndexedValues : public Savable<Scriptable<IVariantStruct>> {
public:
    STDMETHODIMP get_Item(LONG index, VARIANT* value) override;
    STDMETHODIMP put_Item(LONG index, VARIANT value) override { return values_.Replace(index, value); }
    // Assignment with Set takes the same path as without it, so Replace gets the value just as it
    // was passed.
    STDMETHODIMP putref_Item(LONG index, VARIANT value) override { return values_.Replace(index, value); }

protected:
    ValueSequence values_;
};

}  // namespace tavrix
