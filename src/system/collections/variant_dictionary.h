#pragma once

#include <optional>
#include <vector>

#include "core/object_base.h"
#include "core/ordered_map.h"
#include "platform/lock.h"
#include "storage/streams/savable.h"
#include "system/collections/variant_keys.h"

namespace tavrix {

struct IVariantDictionary : IDispatch {
    static constexpr IID kIid = {0x4A7DEB90, 0xB069, 0x11D0, {0xB3, 0x73, 0x00, 0xA0, 0xC9, 0x0C, 0x2B, 0xD8}};
    static CKivTypeInfo& type_info;

    STDMETHOD(get_Item)(VARIANT key, VARIANT* value) = 0;
    STDMETHOD(put_Item)(VARIANT key, VARIANT value) = 0;
    STDMETHOD(putref_Item)(VARIANT key, VARIANT value) = 0;
    STDMETHOD(get_Key)(VARIANT key, VARIANT* stored_key) = 0;
    STDMETHOD(get_Count)(LONG* count) = 0;
    STDMETHOD(get__NewEnum)(IUnknown** enumerator) = 0;
    STDMETHOD(Remove)(VARIANT key) = 0;
    STDMETHOD(RemoveAll)() = 0;
    STDMETHOD(get_Items)(VARIANT* items) = 0;
    STDMETHOD(get_Keys)(VARIANT* keys) = 0;
    STDMETHOD(get_ArrayMode)(VariantBool* on) = 0;
    STDMETHOD(put_ArrayMode)(VariantBool on) = 0;
    STDMETHOD(Add)(VARIANT key, VARIANT value) = 0;
    STDMETHOD(Exists)(VARIANT key, VariantBool* exists) = 0;
    STDMETHOD(Sort)(VariantBool ascending) = 0;
    STDMETHOD(Load)(VARIANT source, short flags) = 0;
    STDMETHOD(Save)(VARIANT target, short flags) = 0;
    STDMETHOD(Join)(BSTR key_separator, BSTR pair_separator, BSTR* text) = 0;
    STDMETHOD(Split)(BSTR text, BSTR key_separator, BSTR pair_separator) = 0;
};

// Whether a key that is a VT_I2 or VT_I4 means a position, from 0.
enum class ArrayMode { kOff, kOn };

// "Tavrix.Dictionary": any values under any keys, in the order of insertion. An entry with a string key is also a
// member of that name. Threads may share one; no other object is called, or released, under its lock.
class CKivVariantDictionary : public Savable<Scriptable<IVariantDictionary>> {
public:
    static constexpr CLSID kClassId = ClassId("Dictionary");

    explicit CKivVariantDictionary(ArrayMode mode = ArrayMode::kOn) : array_mode_(mode == ArrayMode::kOn) {}

    CLSID class_id() const override { return kClassId; }

    // For the objects of the other family that keep their contents in one. They throw.
    Variant Item(const VARIANT& key);
    ComPtr<IUnknown> NewEnum();

    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT InvokeEntry(size_t position, const DispatchCall& call);

    STDMETHODIMP get_Item(VARIANT key, VARIANT* value) override;
    STDMETHODIMP put_Item(VARIANT key, VARIANT value) override { return Add(key, value); }
    STDMETHODIMP putref_Item(VARIANT key, VARIANT value) override { return Add(key, value); }
    STDMETHODIMP get_Key(VARIANT key, VARIANT* stored_key) override;
    STDMETHODIMP get_Count(LONG* count) override;
    STDMETHODIMP get__NewEnum(IUnknown** enumerator) override { return NewEnum().CopyTo(enumerator); }
    STDMETHODIMP Remove(VARIANT key) override;
    STDMETHODIMP RemoveAll() override;
    STDMETHODIMP get_Items(VARIANT* items) override;
    STDMETHODIMP get_Keys(VARIANT* keys) override;
    STDMETHODIMP get_ArrayMode(VariantBool* on) override;
    STDMETHODIMP put_ArrayMode(VariantBool on) override;
    STDMETHODIMP Add(VARIANT key, VARIANT value) override;
    STDMETHODIMP Exists(VARIANT key, VariantBool* exists) override;
    STDMETHODIMP Sort(VariantBool ascending) override;
    STDMETHODIMP Join(BSTR key_separator, BSTR pair_separator, BSTR* text) override;
    STDMETHODIMP Split(BSTR text, BSTR key_separator, BSTR pair_separator) override;

private:
    using Entries = OrderedMap<Variant, Variant, VariantKeyLess>;

    STDMETHODIMP InitNew() override { return RemoveAll(); }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL) override;

    bool IsPosition(const VARIANT& key) const { return array_mode_ && (key.vt == VT_I2 || key.vt == VT_I4); }
    // Needs the lock held. An absent key is no failure, only a null entry.
    HRESULT FindEntry(const VARIANT& key, Entries::Entry** entry);

    void Store(Variant key, Variant value);
    std::optional<Variant> KeyAt(size_t position) const;
    // Each key followed by its value.
    std::vector<Variant> Snapshot() const;

    mutable CriticalSection lock_;
    Entries entries_;
    std::atomic<bool> array_mode_;
};

}  // namespace tavrix
