#pragma once

#include <optional>
#include <string>

#include "core/ordered_map.h"
#include "platform/ascii.h"
#include "platform/safe_array.h"

namespace tavrix {

// Values by name, without regard to the case of ASCII letters, in the order of insertion.
template <typename Value = Variant>
class NoCaseMap : public OrderedMap<std::wstring, Value, NoCaseLess> {
public:
    using Entry = std::pair<const std::wstring, Value>;

    // For an enumerator.
    std::optional<Variant> KeyAt(size_t position) const {
        const Entry* entry = this->At(position);
        return entry ? std::optional(Variant(entry->first)) : std::nullopt;
    }

    // Arrays for scripts.
    Variant Keys() const { return MakeVariantArray(this->entries(), &Entry::first); }
    Variant Items() const { return MakeVariantArray(this->entries(), &Entry::second); }
};

// A NoCaseMap that scripts address with one argument: a VT_I2 or VT_I4 is a position, from 1, and anything else is
// turned into a name.
template <typename Value = Variant>
class KeyedCollection : public NoCaseMap<Value> {
public:
    using Entry = typename NoCaseMap<Value>::Entry;

    // An absent name is S_FALSE and a null entry; a position outside the collection is DISP_E_BADINDEX.
    HRESULT GetEntry(const VARIANT& key, Entry** entry) {
        if (key.vt == VT_I2 || key.vt == VT_I4) {
            const LONG position = VariantToInt(key, 0);
            *entry = position >= 1 ? this->At(position - 1) : nullptr;
            return *entry ? S_OK : DISP_E_BADINDEX;
        }
        std::wstring name;
        RETURN_IF_FAILED(VariantToString(key, &name));
        *entry = this->Find(name);
        return *entry ? S_OK : S_FALSE;
    }

    // The value as a variant. An absent name is S_FALSE and leaves the result alone.
    HRESULT GetItem(const VARIANT& key, VARIANT* value) {
        Entry* entry = nullptr;
        const HRESULT status = GetEntry(key, &entry);
        return entry ? Variant(entry->second).MoveTo(value) : status;
    }

    // The name in its stored spelling. An absent one leaves the result alone.
    HRESULT GetKey(const VARIANT& key, VARIANT* name) {
        Entry* entry = nullptr;
        RETURN_IF_FAILED(GetEntry(key, &entry));
        return entry ? Variant(entry->first).MoveTo(name) : S_OK;
    }

    HRESULT Exists(const VARIANT& key, VariantBool* exists) {
        Entry* entry = nullptr;
        const HRESULT status = GetEntry(key, &entry);
        *exists = ToVariantBool(entry != nullptr);
        return FAILED(status) && status != DISP_E_BADINDEX ? status : S_OK;
    }
};

}  // namespace tavrix
