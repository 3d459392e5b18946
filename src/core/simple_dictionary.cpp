#include "core/simple_dictionary.h"

namespace tavrix {

const InterfaceRow kSimpleDictionaryMembers[] = {
    Get<&ISimpleDictionary::get_Item>(L"Item", DISPID_VALUE, Optional()),
    Get<&ISimpleDictionary::get__NewEnum>(L"_NewEnum", DISPID_NEWENUM),
    Get<&ISimpleDictionary::get_Count>(L"Count", 0x60020002),
    Get<&ISimpleDictionary::get_Key>(L"Key", 0x60020003),
    Method<&ISimpleDictionary::Exists>(L"Exists", 0x60020004),
    Get<&ISimpleDictionary::get_Items>(L"Items", 0x60020005),
    Get<&ISimpleDictionary::get_Keys>(L"Keys", 0x60020006),
};

CKivTypeInfo ISimpleDictionary::type_info(kIid, L"ISimpleDictionary", kSimpleDictionaryMembers);

bool CKivSimpleDictionary::empty() const {
    ScopedLock lock(lock_);
    return entries_.empty();
}

std::optional<Variant> CKivSimpleDictionary::Find(std::wstring_view name) const {
    ScopedLock lock(lock_);
    const auto* entry = entries_.Find(name);
    return entry ? std::optional(entry->second) : std::nullopt;
}

void CKivSimpleDictionary::Set(std::wstring_view name, Variant value) {
    ScopedLock lock(lock_);
    entries_.SetAt(name) = std::move(value);
}

void CKivSimpleDictionary::Remove(std::wstring_view name) {
    ScopedLock lock(lock_);
    if (const auto* entry = entries_.Find(name)) entries_.Remove(*entry);
}

HRESULT CKivSimpleDictionary::get_Item(VARIANT key, VARIANT* value) {
    ScopedLock lock(lock_);
    return entries_.GetItem(key, value);
}

HRESULT CKivSimpleDictionary::Exists(VARIANT key, VariantBool* exists) {
    ScopedLock lock(lock_);
    return entries_.Exists(key, exists);
}

}  // namespace tavrix
