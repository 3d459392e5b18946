#include "server/pages/request_dictionary.h"

namespace tavrix {

const InterfaceRow kRequestDictionaryMembers[] = {
    Get<&IRequestDictionary::get_Item>(L"Item", DISPID_VALUE, Optional()).PassingPuts(),
    Get<&IRequestDictionary::get__NewEnum>(L"_NewEnum", DISPID_NEWENUM),
    Get<&IRequestDictionary::get_Count>(L"Count", 0x60020002),
    Get<&IRequestDictionary::get_Key>(L"Key", 0x60020003),
    Method<&IRequestDictionary::Exists>(L"Exists", 0x60020004),
    Get<&IRequestDictionary::get_Items>(L"Items", 0x60020005),
    Get<&IRequestDictionary::get_Keys>(L"Keys", 0x60020006),
};

CKivTypeInfo IRequestDictionary::type_info(kIid, L"IRequestDictionary", kRequestDictionaryMembers);

ComPtr<CKivObjectBase> CKivRequestDictionary::Find(std::wstring_view name) const {
    ScopedLock lock(lock_);
    const auto* entry = entries_.Find(name);
    return entry ? entry->second : nullptr;
}

std::vector<std::pair<std::wstring, ComPtr<CKivObjectBase>>> CKivRequestDictionary::Snapshot() const {
    ScopedLock lock(lock_);
    const auto entries = entries_.entries();
    return {entries.begin(), entries.end()};
}

HRESULT CKivRequestDictionary::get_Item(VARIANT key, VARIANT* value) {
    if (IsMissing(key)) return Variant(raw_text_).MoveTo(value);
    ScopedLock lock(lock_);
    const HRESULT status = entries_.GetItem(key, value);
    return status == S_FALSE ? Variant(absent_).MoveTo(value) : status;
}

HRESULT CKivRequestDictionary::Exists(VARIANT key, VariantBool* exists) {
    ScopedLock lock(lock_);
    return entries_.Exists(key, exists);
}

}  // namespace tavrix
