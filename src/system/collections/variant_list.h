/*
 * Declares a scriptable list whose methods mostly forward to the value sequence inherited through
 * IndexedValues. Locking, copying and position checks are done there, so the list adds no state of
 * its own.
 */
#pragma once

#include "system/collections/indexed_values.h"

namespace tavrix {

struct IVariantList : IDispatch {
    static constexpr IID kIid = InterfaceId("IVariantListEx");
    static CKivTypeInfo type_info;

    // Declaration order sets the vtable slots that compiled callers use, so inserting or moving a
    // method here would break them.
    STDMETHOD(get__NewEnum)(IUnknown** enumerator) = 0;
    STDMETHOD(get_Items)(VARIANT* items) = 0;
    STDMETHOD(get_Count)(LONG* count) = 0;
    STDMETHOD(Add)(VARIANT value) = 0;
    STDMETHOD(Insert)(LONG index, VARIANT value) = 0;
    STDMETHOD(Remove)(LONG index) = 0;
    STDMETHOD(RemoveAll)() = 0;
    STDMETHOD(Sort)(VariantBool ascending) = 0;
    STDMETHOD(Join)(BSTR separator, BSTR* text) = 0;
    STDMETHOD(Split)(BSTR text, BSTR separator) = 0;
};

// "Tavrix.List": a growing array of values that threads may share.
class CKivVariantList : public Scriptable<IVariantList, IndexedValues> {
public:
    static constexpr CLSID kClassId = ClassId("List");

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP get__NewEnum(IUnknown** enumerator) override;
    STDMETHODIMP get_Items(VARIANT* items) override { return values_.GetItems(items); }
    STDMETHODIMP get_Count(LONG* count) override;
    STDMETHODIMP Add(VARIANT value) override { return values_.Add(ValueSequence::End::kTail, value); }
    // A negative index turns into a huge size_t and fails the sequence's upper bound test: -1
    // gives DISP_E_BADINDEX. Remove depends on the same conversion.
    STDMETHODIMP Insert(LONG index, VARIANT value) override { return values_.Insert(index, value); }
    STDMETHODIMP Remove(LONG index) override { return values_.Remove(index); }
    // Reset's default count of 0 leaves no values at all.
    STDMETHODIMP RemoveAll() override { return values_.Reset(); }
    STDMETHODIMP Sort(VariantBool ascending) override;
    STDMETHODIMP Join(BSTR separator, BSTR* text) override { return values_.Join(separator, text); }
    STDMETHODIMP Split(BSTR text, BSTR separator) override { return values_.Split(text, separator); }

private:
    STDMETHODIMP InitNew() override { return RemoveAll(); }
    // Appends to the values already present; InitNew is what clears them.
    STDMETHODIMP Load(IStream* stream) override { return values_.Load(stream); }
    STDMETHODIMP Save(IStream* stream, BOOL) override { return values_.Save(stream); }

    // Gives the enumerator a member of this class to call; a position past the end yields nullopt.
    std::optional<Variant> ValueAt(size_t position) const { return values_.At(position); }
};

}  // namespace tavrix
