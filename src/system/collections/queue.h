/*
 * Offers scripts a queue with two ends that can also be saved, loaded and turned into text or
 * built from it. The methods hand their work to one ValueSequence and name the end they mean; the
 * class has no lock of its own, so use from several threads rests on that sequence. Load and Save
 * for scripts come from Savable, while the private overloads with an IStream move the values
 * themselves.
 */
#pragma once

#include "core/object_base.h"
#include "storage/streams/savable.h"
#include "system/collections/value_sequence.h"

namespace tavrix {

struct IQueue : IDispatch {
    static constexpr IID kIid = InterfaceId("IQueue");
    static CKivTypeInfo type_info;

    // Compiled callers reach these methods by their place in the vtable, so a changed order breaks
    // them even if the ids stay the same.
    STDMETHOD(get_Item)(VARIANT* bytes) = 0;
    STDMETHOD(get_Count)(LONG* count) = 0;
    STDMETHOD(get_Items)(VARIANT* items) = 0;
    STDMETHOD(AddHead)(VARIANT value) = 0;
    STDMETHOD(AddTail)(VARIANT value) = 0;
    STDMETHOD(GetHead)(VARIANT* value) = 0;
    STDMETHOD(GetTail)(VARIANT* value) = 0;
    STDMETHOD(RemoveHead)(VARIANT* value) = 0;
    STDMETHOD(RemoveTail)(VARIANT* value) = 0;
    STDMETHOD(RemoveAll)() = 0;
    STDMETHOD(Load)(VARIANT source, short flags) = 0;
    STDMETHOD(Save)(VARIANT target, short flags) = 0;
    STDMETHOD(Join)(BSTR separator, BSTR* text) = 0;
    STDMETHOD(Split)(BSTR text, BSTR separator) = 0;
};

// "Tavrix.Queue": values that are added and taken at either end, from any thread.
class CKivQueue : public Savable<Scriptable<IQueue>> {
public:
    static constexpr CLSID kClassId = ClassId("Queue");

    CLSID class_id() const override { return kClassId; }

    // Item is the default member, so a script that uses the queue as a plain value gets the whole
    // queue as bytes, not an element.
    STDMETHODIMP get_Item(VARIANT* bytes) override { return SaveObjectToBytes(unknown(), bytes); }
    STDMETHODIMP get_Count(LONG* count) override;
    STDMETHODIMP get_Items(VARIANT* items) override { return values_.GetItems(items); }
    STDMETHODIMP AddHead(VARIANT value) override { return values_.Add(End::kHead, value); }
    // After AddTail of 1 and then 2, RemoveHead yields 1, as in a queue, while RemoveTail would
    // yield 2, as in a stack.
    STDMETHODIMP AddTail(VARIANT value) override { return values_.Add(End::kTail, value); }
    STDMETHODIMP GetHead(VARIANT* value) override { return values_.Peek(End::kHead).MoveTo(value); }
    STDMETHODIMP GetTail(VARIANT* value) override { return values_.Peek(End::kTail).MoveTo(value); }
    STDMETHODIMP RemoveHead(VARIANT* value) override { return values_.Take(End::kHead).MoveTo(value); }
    STDMETHODIMP RemoveTail(VARIANT* value) override { return values_.Take(End::kTail).MoveTo(value); }
    STDMETHODIMP RemoveAll() override { return values_.Reset(); }
    STDMETHODIMP Join(BSTR separator, BSTR* text) override { return values_.Join(separator, text); }
    STDMETHODIMP Split(BSTR text, BSTR separator) override { return values_.Split(text, separator); }

private:
    using End = ValueSequence::End;

    STDMETHODIMP InitNew() override { return RemoveAll(); }
    STDMETHODIMP Load(IStream* stream) override { return values_.Load(stream); }
    // The unnamed flag asks to clear a mark for unsaved changes; the class keeps no such mark.
    STDMETHODIMP Save(IStream* stream, BOOL) override { return values_.Save(stream); }

    ValueSequence values_;
};

}  // namespace tavrix
