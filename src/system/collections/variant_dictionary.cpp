/*
 * Implements a scriptable dictionary over an ordered map, where an integer key can mean a position
 * and stored keys double as member names. Lookups for reading and removing go through FindEntry,
 * which settles key or position; writes reach the map through SetAt or swap a new value into an
 * entry. Replaced and removed contents are held in variables that outlive the lock, so their
 * release runs after it. Join and Save take a Snapshot first and then work unlocked.
 */
#include "system/collections/variant_dictionary.h"

#include "core/enumerator.h"
#include "core/join_values.h"
#include "core/stream_io.h"
#include "core/variant_record.h"
#include "platform/safe_array.h"
#include "system/collections/record_list.h"
#include "system/collections/split_text.h"
#include "system/collections/stored_member.h"

namespace tavrix {
namespace {

// Item has DISPID_VALUE, which makes it the default member, and its key is optional on reading
// because get_Item gives an omitted key a meaning of its own. Getter and setters of one property
// share an id.
const InterfaceRow kDictionaryMembers[] = {
    Get<&IVariantDictionary::get_Item>(L"Item", DISPID_VALUE, Optional()),
    Put<&IVariantDictionary::put_Item>(L"Item", DISPID_VALUE),
    PutRef<&IVariantDictionary::putref_Item>(L"Item", DISPID_VALUE),
    Get<&IVariantDictionary::get_Key>(L"Key", 0x60020003),
    Get<&IVariantDictionary::get_Count>(L"Count", 0x60020004),
    Get<&IVariantDictionary::get__NewEnum>(L"_NewEnum", DISPID_NEWENUM),
    Method<&IVariantDictionary::Remove>(L"Remove", 0x60020006),
    Method<&IVariantDictionary::RemoveAll>(L"RemoveAll", 0x60020007),
    Get<&IVariantDictionary::get_Items>(L"Items", 0x60020008),
    Get<&IVariantDictionary::get_Keys>(L"Keys", 0x60020009),
    Get<&IVariantDictionary::get_ArrayMode>(L"ArrayMode", 0x6002000A),
    Put<&IVariantDictionary::put_ArrayMode>(L"ArrayMode", 0x6002000A),
    Method<&IVariantDictionary::Add>(L"Add", 0x6002000B),
    Method<&IVariantDictionary::Exists>(L"Exists", 0x6002000C),
    Method<&IVariantDictionary::Sort>(L"Sort", 0x6002000D, Default(true)),
    Method<&IVariantDictionary::Load>(L"Load", 0x6002000E, DefaultPersistFlags()),
    Method<&IVariantDictionary::Save>(L"Save", 0x6002000F, DefaultPersistFlags()),
    Method<&IVariantDictionary::Join>(L"Join", 0x60020010, Default(L"="), Default(L",")),
    Method<&IVariantDictionary::Split>(L"Split", 0x60020011, Default(L"="), Default(L",")),
};

class DictionaryType : public CKivTypeInfo {
public:
    // The constructor is given kDictionaryMembers, so the table has to be defined above
    // `dictionary_type`: objects in one source file are initialized in order of definition.
    DictionaryType() : CKivTypeInfo(IVariantDictionary::kIid, L"IVariantDictionary", kDictionaryMembers) {}

private:
    // Ids that stand for a stored entry go to InvokeEntry; the rest take the table's route. `face`
    // is cast to the interface first, as going straight from void* to the class would skip any
    // pointer adjustment between the two.
    HRESULT Dispatch(void* face, MEMBERID id, const DispatchCall& call) const override {
        const auto position = StoredMemberPosition(id);
        if (!position) return CKivTypeInfo::Dispatch(face, id, call);
        return static_cast<CKivVariantDictionary*>(static_cast<IVariantDictionary*>(face))
            ->InvokeEntry(*position, call);
    }
} dictionary_type;

HRESULT CheckKey(const VARIANT& key) {
    // VT_ARRAY is a flag combined with the element type, so this test catches arrays of every
    // element type.
    if (key.vt & VT_ARRAY) return E_INVALIDARG;
    return IsMissing(key) ? DISP_E_PARAMNOTOPTIONAL : S_OK;
}

// A BSTR counts bytes and may hold an odd number or embedded nulls. A length of 3 bytes fails, as
// 3 % 2 is 1; a null BSTR fails too, while an allocated empty one passes.
bool IsWellFormedText(BSTR text) {
    return text && SysStringByteLen(text) % sizeof(wchar_t) == 0 && ViewOf(text).find(L'\0') == std::wstring_view::npos;
}

HRESULT ReturnCopy(const VARIANT& value, VARIANT* out) {
    Variant copy;
    RETURN_IF_FAILED(copy.CopyFrom(value));
    return copy.MoveTo(out);
}

}  // namespace

CKivTypeInfo& IVariantDictionary::type_info = dictionary_type;

Variant CKivVariantDictionary::Item(const VARIANT& key) {
    Variant value;
    // An absent key does not throw: get_Item succeeds without writing, so the result stays an
    // empty Variant.
    ThrowIfFailed(get_Item(key, &value));
    return value;
}

ComPtr<IUnknown> CKivVariantDictionary::NewEnum() {
    // Enumeration yields keys, not values. KeyAt reads the entries as they stand at each call, not
    // a copy made at the start.
    return MakeEnumerator(this, &CKivVariantDictionary::KeyAt);
}

HRESULT CKivVariantDictionary::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) {
    const HRESULT status = Savable::GetIDsOfNames(iid, names, count, locale, ids);
    // The interface's own members win: a key named "Count" is not reachable as a member, only
    // through Item.
    if (status != DISP_E_UNKNOWNNAME) return status;
    return CatchStatus([&] {
        ScopedLock lock(lock_);
        for (UINT i = 0; i < count; ++i) {
            const Entries::Entry* entry = entries_.Find(Variant(names[i]));
            // kMaxStoredMembers doubles as the mark for an absent key, so one test below rejects
            // both a missing entry and a position too large for the id range.
            const size_t position = entry ? entries_.PositionOf(*entry) : kMaxStoredMembers;
            if (position >= kMaxStoredMembers) return DISP_E_MEMBERNOTFOUND;
            // The id encodes the entry's position, not its key, so it belongs to this entry only
            // as long as the entry keeps that place.
            ids[i] = kFirstStoredMemberId + static_cast<DISPID>(position);
        }
        return S_OK;
    });
}

HRESULT CKivVariantDictionary::InvokeEntry(size_t position, const DispatchCall& call) {
    const auto read = [&](VARIANT* value) {
        ScopedLock lock(lock_);
        const Entries::Entry* entry = entries_.At(position);
        // The entry may have gone since its id was handed out, as the lock is not held between the
        // two calls.
        return entry ? ReturnCopy(entry->second, value) : DISP_E_MEMBERNOTFOUND;
    };
    const auto write = [&](const VARIANT& value) {
        // Copied before the lock and declared ahead of it: after the swap it carries the old value
        // out, to be released unlocked.
        Variant copy;
        RETURN_IF_FAILED(copy.CopyFrom(value));
        ScopedLock lock(lock_);
        Entries::Entry* entry = entries_.At(position);
        if (entry) std::swap(entry->second, copy);
        return entry ? S_OK : DISP_E_MEMBERNOTFOUND;
    };
    return InvokeStoredMember(call, read, write);
}

HRESULT CKivVariantDictionary::get_Item(VARIANT key, VARIANT* value) {
    // Reading Item without a key returns the whole dictionary in saved form. This happens before
    // the lock is taken, since saving runs this object's own Save.
    if (IsMissing(key)) return SaveObjectToBytes(unknown(), value);
    ScopedLock lock(lock_);
    Entries::Entry* entry = nullptr;
    RETURN_IF_FAILED(FindEntry(key, &entry));
    // An absent key is a success that leaves `value` as the caller set it.
    return entry ? ReturnCopy(entry->second, value) : S_OK;
}

HRESULT CKivVariantDictionary::get_Key(VARIANT key, VARIANT* stored_key) {
    ScopedLock lock(lock_);
    Entries::Entry* entry = nullptr;
    RETURN_IF_FAILED(FindEntry(key, &entry));
    return entry ? ReturnCopy(entry->first, stored_key) : S_OK;
}

HRESULT CKivVariantDictionary::get_Count(LONG* count) {
    ScopedLock lock(lock_);
    *count = static_cast<LONG>(entries_.size());
    return S_OK;
}

HRESULT CKivVariantDictionary::Remove(VARIANT key) {
    // Has to precede `lock`, so that the removed key and value are destroyed after the unlock.
    Entries::Removed removed;
    ScopedLock lock(lock_);
    Entries::Entry* entry = nullptr;
    RETURN_IF_FAILED(FindEntry(key, &entry));
    if (entry) removed = entries_.Remove(*entry);
    return S_OK;
}

HRESULT CKivVariantDictionary::RemoveAll() {
    Entries removed;
    ScopedLock lock(lock_);
    // Swapping with an empty map keeps the locked step short; the old entries die with `removed`,
    // after the lock.
    std::swap(entries_, removed);
    return S_OK;
}

HRESULT CKivVariantDictionary::get_Items(VARIANT* items) {
    ScopedLock lock(lock_);
    return ReturnCopies(entries_.entries(), items, &Entries::Entry::second);
}

HRESULT CKivVariantDictionary::get_Keys(VARIANT* keys) {
    ScopedLock lock(lock_);
    return ReturnCopies(entries_.entries(), keys, &Entries::Entry::first);
}

HRESULT CKivVariantDictionary::get_ArrayMode(VariantBool* on) {
    *on = ToVariantBool(array_mode_);
    return S_OK;
}

HRESULT CKivVariantDictionary::put_ArrayMode(VariantBool on) {
    // Changes how later calls read integer keys; the stored entries stay as they are.
    array_mode_ = on;
    return S_OK;
}

HRESULT CKivVariantDictionary::Add(VARIANT key, VARIANT value) {
    RETURN_IF_FAILED(CheckKey(key));
    if (key.vt == VT_BSTR && !IsWellFormedText(key.bstrVal)) return DISP_E_TYPEMISMATCH;
    if (IsMissing(value)) return DISP_E_PARAMNOTOPTIONAL;
    Variant key_copy;
    Variant value_copy;
    RETURN_IF_FAILED(key_copy.CopyFrom(key));
    RETURN_IF_FAILED(value_copy.CopyFrom(value));

    ScopedLock lock(lock_);
    // With array mode on and two entries, a VT_I4 key of 1 replaces the second value and keeps its
    // key. A key of 5 finds no position and is no error: it is stored as the integer key 5.
    Entries::Entry* at_position = IsPosition(key) ? entries_.At(VariantToInt(key, 0)) : nullptr;
    std::swap(at_position ? at_position->second : entries_.SetAt(std::move(key_copy)), value_copy);
    return S_OK;
}

HRESULT CKivVariantDictionary::Exists(VARIANT key, VariantBool* exists) {
    ScopedLock lock(lock_);
    *exists = ToVariantBool(entries_.Find(key) != nullptr);
    return S_OK;
}

HRESULT CKivVariantDictionary::Sort(VariantBool ascending) {
    ScopedLock lock(lock_);
    entries_.Sort(ascending);
    return S_OK;
}

HRESULT CKivVariantDictionary::Join(BSTR key_separator, BSTR pair_separator, BSTR* text) {
    const std::vector<Variant> values = Snapshot();
    std::wstring joined;
    std::wstring pair;
    // Snapshot alternates keys and values, so a step of 2 visits one pair at a time, and `i > 0`
    // puts the pair separator between pairs but not before the first.
    for (size_t i = 0; i < values.size(); i += 2) {
        RETURN_IF_FAILED(JoinValues(std::span(values).subspan(i, 2), ViewOf(key_separator), &pair));
        if (i > 0) joined += ViewOf(pair_separator);
        joined += pair;
    }
    return ReturnString(joined, text);
}

HRESULT CKivVariantDictionary::Split(BSTR text, BSTR key_separator, BSTR pair_separator) {
    const std::wstring_view separator = ViewOf(key_separator);
    std::vector<std::pair<Variant, Variant>> pairs;
    for (const std::wstring_view pair : SplitText(ViewOf(text), ViewOf(pair_separator))) {
        const std::wstring_view key = pair.substr(0, pair.find(separator));
        // The first separator ends the key: "a=1=2" gives "a" and "1=2". Without a separator the
        // key is the whole pair; for "a", min(1, 2) is 1, which yields an empty value instead of a
        // start past the end, where substr throws.
        pairs.emplace_back(Variant(key), Variant(pair.substr(std::min(pair.size(), key.size() + separator.size()))));
    }
    // Other threads see all of the text taken in or none of it. The values it replaces go after the lock.
    ScopedLock lock(lock_);
    // A key repeated in the text keeps its last value, since the pairs are stored in order.
    for (auto& [key, value] : pairs) std::swap(entries_.SetAt(std::move(key)), value);
    return S_OK;
}

HRESULT CKivVariantDictionary::Load(IStream* stream) {
    uint8_t array_mode = 0;
    RETURN_IF_FAILED(ReadRaw(stream, &array_mode));
    // The mode byte comes first, mirroring Save. Entries already present are not cleared here.
    array_mode_ = array_mode != 0;
    return ReadRecordList(stream, [&](Variant key) {
        if (FAILED(CheckKey(key))) return E_INVALIDARG;
        Variant value;
        RETURN_IF_FAILED(ReadRequiredRecord(&value, stream));
        // Store is used instead of Add because Add could take a saved integer key for a position
        // and overwrite another entry's value.
        Store(std::move(key), std::move(value));
        return S_OK;
    });
}

HRESULT CKivVariantDictionary::Save(IStream* stream, BOOL) {
    RETURN_IF_FAILED(WriteRaw<uint8_t>(stream, array_mode_));
    return CatchStatus([&] { return WriteRecordList(Snapshot(), stream); });
}

HRESULT CKivVariantDictionary::FindEntry(const VARIANT& key, Entries::Entry** entry) {
    RETURN_IF_FAILED(CheckKey(key));
    const bool by_position = IsPosition(key);
    *entry = by_position ? entries_.At(VariantToInt(key, 0)) : entries_.Find(key);
    // A bad position is an error, an absent key is not: with two entries in array mode, VT_I4 2
    // gives DISP_E_BADINDEX, while an unknown string gives S_OK and a null entry.
    return by_position && !*entry ? DISP_E_BADINDEX : S_OK;
}

void CKivVariantDictionary::Store(Variant key, Variant value) {
    ScopedLock lock(lock_);
    // The replaced value lands in the parameter `value`, which outlives the local `lock`.
    std::swap(entries_.SetAt(std::move(key)), value);
}

std::optional<Variant> CKivVariantDictionary::KeyAt(size_t position) const {
    ScopedLock lock(lock_);
    const Entries::Entry* entry = entries_.At(position);
    return entry ? std::optional(entry->first) : std::nullopt;
}

std::vector<Variant> CKivVariantDictionary::Snapshot() const {
    std::vector<Variant> values;
    ScopedLock lock(lock_);
    // Two slots per entry, so the vector does not reallocate while the lock is held.
    values.reserve(entries_.size() * 2);
    for (const auto& [key, value] : entries_.entries()) {
        values.push_back(key);
        values.push_back(value);
    }
    return values;
}

}  // namespace tavrix
