#include "library/sysinfo/sys_info.h"

#include "core/enumerator.h"
#include "core/stream_io.h"
#include "core/variant_record.h"
#include "library/sysinfo/gatherers.h"
#include "storage/streams/stream_from_variant.h"

namespace tavrix {
namespace {

constexpr HRESULT kKeyAlreadyExists = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 457);

// In the order of their items.
constexpr Gatherer kGatherers[] = {
    GatherWindowsVersion, GatherComponents, GatherModules,
    GatherNames,          GatherFolders,    GatherTimeZone,
    GatherAddresses,      GatherScreen,     GatherProcessorAndMemory,
    GatherAdapters,       GatherDrives,     GatherVolumes,
};

}  // namespace

const InterfaceRow kSysInfoMembers[] = {
    Get<&ISysInfo::get_Item>(L"Item", DISPID_VALUE, Optional()),
    Get<&ISysInfo::get_Count>(L"Count", 1),
    Get<&ISysInfo::get__NewEnum>(L"_NewEnum", DISPID_NEWENUM),
    Get<&ISysInfo::get_Key>(L"Key", 2),
    Method<&ISysInfo::Add>(L"Add", 3),
    Method<&ISysInfo::Exists>(L"Exists", 4),
    Method<&ISysInfo::Save>(L"Save", 5),
    Method<&ISysInfo::Update>(L"Update", 6),
};

CKivTypeInfo ISysInfo::type_info(kIid, L"ISysInfo", kSysInfoMembers);

void CKivSysInfo::SetPinned(std::wstring_view name, std::wstring_view value) {
    ScopedLock lock(lock_);
    pinned_.push_back({std::wstring(name), std::wstring(value)});
    if (items_) items_->SetAt(name) = value;
}

HRESULT CKivSysInfo::get_Item(VARIANT key, VARIANT* value) {
    if (IsMissing(key)) return SaveObjectToBytes(unknown(), value);
    ScopedLock lock(lock_);
    return items().GetItem(key, value);
}

HRESULT CKivSysInfo::get_Count(LONG* count) {
    ScopedLock lock(lock_);
    *count = static_cast<LONG>(items().size());
    return S_OK;
}

HRESULT CKivSysInfo::get__NewEnum(IUnknown** enumerator) {
    return MakeEnumerator(this, &CKivSysInfo::KeyAt).CopyTo(enumerator);
}

HRESULT CKivSysInfo::get_Key(VARIANT key, VARIANT* name) {
    ScopedLock lock(lock_);
    return items().GetKey(key, name);
}

HRESULT CKivSysInfo::Add(BSTR name, BSTR value) {
    ScopedLock lock(lock_);
    if (items().Find(ViewOf(name))) return kKeyAlreadyExists;
    SetPinned(ViewOf(name), ViewOf(value));
    return S_OK;
}

HRESULT CKivSysInfo::Exists(BSTR name, VariantBool* exists) {
    ScopedLock lock(lock_);
    *exists = ToVariantBool(items().Find(ViewOf(name)) != nullptr);
    return S_OK;
}

HRESULT CKivSysInfo::Save(VARIANT target) {
    ComPtr<IStream> stream;
    RETURN_IF_FAILED(StreamFromVariant(target, &stream, StreamUse::kWrite));
    return Save(stream.get(), FALSE);
}

HRESULT CKivSysInfo::Update() {
    ScopedLock lock(lock_);
    SysInfoItems gathered;
    for (const Gatherer gather : kGatherers) gather(gathered);

    Items all;
    for (const auto& [name, value] : gathered) all.SetAt(name) = value;
    for (const auto& [name, value] : pinned_) all.SetAt(name) = value;
    items_ = std::move(all);
    return S_OK;
}

// The stored form of a dictionary that is not in array mode, so that one can load it.
HRESULT CKivSysInfo::Save(IStream* stream, BOOL) {
    return CatchStatus([&]() -> HRESULT {
        ScopedLock lock(lock_);
        RETURN_IF_FAILED(WriteRaw(stream, uint8_t{0}));
        for (const auto& [name, value] : items().entries()) {
            RETURN_IF_FAILED(WriteVariantRecord(Variant(name), stream));
            RETURN_IF_FAILED(WriteVariantRecord(Variant(value), stream));
        }
        return WriteRaw(stream, kEndOfList);
    });
}

CKivSysInfo::Items& CKivSysInfo::items() {
    if (!items_) Update();
    return *items_;
}

std::optional<Variant> CKivSysInfo::KeyAt(size_t position) {
    ScopedLock lock(lock_);
    return items().KeyAt(position);
}

}  // namespace tavrix
