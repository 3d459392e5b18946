#include "core/dictionary.h"

#include "core/enumerator.h"

namespace tavrix {

const DispatchMap CKivDictionary::kMembers = {
    Property<&CKivDictionary::Item, &CKivDictionary::SetItem>(L"Item").WithId(DISPID_VALUE),
    Method<&CKivDictionary::SetItem>(L"Add"),
    Method<&CKivDictionary::Exists>(L"Exists"),
    Property<&CKivDictionary::NewEnum>(L"_NewEnum").WithId(DISPID_NEWENUM),
    Property<&CKivDictionary::Count>(L"Count"),
    Method<&CKivDictionary::Remove>(L"Remove"),
    Method<&CKivDictionary::RemoveAll>(L"RemoveAll"),
    Property<&CKivDictionary::Key>(L"Key"),
};

// Values die after the lock is released: the last reference to a server waits for workers that may be reading here.
void CKivDictionary::SetAt(std::wstring_view name, Variant value) {
    ScopedLock lock(lock_);
    std::swap(entries_.SetAt(name), value);
    ++changes_;
}

void CKivDictionary::RemoveAt(std::wstring_view name) {
    NoCaseMap<>::Removed removed;
    ScopedLock lock(lock_);
    if (const auto* entry = entries_.Find(name)) removed = entries_.Remove(*entry);
    ++changes_;
}

void CKivDictionary::Clear() {
    NoCaseMap<> removed;
    ScopedLock lock(lock_);
    std::swap(entries_, removed);
    ++changes_;
}

std::optional<Variant> CKivDictionary::Lookup(std::wstring_view name) const {
    ScopedLock lock(lock_);
    const auto* entry = entries_.Find(name);
    return entry ? std::optional(entry->second) : std::nullopt;
}

std::optional<CKivDictionary::NamedValue> CKivDictionary::GetAt(size_t position) const {
    ScopedLock lock(lock_);
    const auto* entry = entries_.At(position);
    return entry ? std::optional<NamedValue>(*entry) : std::nullopt;
}

std::vector<CKivDictionary::NamedValue> CKivDictionary::Snapshot() const {
    ScopedLock lock(lock_);
    const auto entries = entries_.entries();
    return {entries.begin(), entries.end()};
}

Variant CKivDictionary::Item(const VARIANT& key) const {
    if (IsMissing(key)) return {};
    if (Variant position; key.vt != VT_BSTR && SUCCEEDED(position.ConvertFrom(key, VT_I4))) {
        return GetAt(position.lVal).value_or(NamedValue()).second;
    }
    std::wstring name;
    return SUCCEEDED(VariantToString(key, &name)) ? Lookup(name).value_or(Variant()) : Variant();
}

void CKivDictionary::SetItem(const VARIANT& key, const VARIANT& value) {
    if (read_only_) return;
    std::wstring name;
    if (FAILED(VariantToString(key, &name))) throw StatusError(TYPE_E_TYPEMISMATCH);
    SetAt(name, Variant(value));
}

bool CKivDictionary::Exists(const VARIANT& name) const {
    if (IsMissing(name)) return false;
    std::wstring text;
    ThrowIfFailed(VariantToString(name, &text));
    ScopedLock lock(lock_);
    return entries_.Find(text) != nullptr;
}

ComPtr<IUnknown> CKivDictionary::NewEnum() {
    return MakeEnumerator(this, &CKivDictionary::KeyAt, &CKivDictionary::Count);
}

LONG CKivDictionary::Count() const {
    ScopedLock lock(lock_);
    return static_cast<LONG>(entries_.size());
}

void CKivDictionary::Remove(const VARIANT& name) {
    if (read_only_ || IsMissing(name)) return;
    std::wstring text;
    ThrowIfFailed(VariantToString(name, &text));
    RemoveAt(text);
}

void CKivDictionary::RemoveAll() {
    if (!read_only_) Clear();
}

std::wstring CKivDictionary::Key(LONG position) const {
    ScopedLock lock(lock_);
    const auto* entry = entries_.At(position);
    return entry ? entry->first : std::wstring();
}

std::optional<Variant> CKivDictionary::KeyAt(size_t position) const {
    ScopedLock lock(lock_);
    return entries_.KeyAt(position);
}

}  // namespace tavrix
