/*
 * Describes the list's members to its type information and supplies the few methods that are more
 * than a direct forward to the shared value sequence.
 */
#include "system/collections/variant_list.h"

#include "core/enumerator.h"

namespace tavrix {

// Sort defaults to ascending, and Join and Split to a comma, when a caller leaves the argument
// out.
const InterfaceRow kVariantListMembers[] = {
    Get<&IVariantList::get__NewEnum>(L"_NewEnum", DISPID_NEWENUM),
    Get<&IVariantList::get_Items>(L"Items", 0x10),
    Get<&IVariantList::get_Count>(L"Count", 0x11),
    Method<&IVariantList::Add>(L"Add", 0x12),
    Method<&IVariantList::Insert>(L"Insert", 0x13),
    Method<&IVariantList::Remove>(L"Remove", 0x14),
    Method<&IVariantList::RemoveAll>(L"RemoveAll", 0x15),
    Method<&IVariantList::Sort>(L"Sort", 0x16, Default(true)),
    Method<&IVariantList::Join>(L"Join", 0x17, Default(L",")),
    Method<&IVariantList::Split>(L"Split", 0x18, Default(L",")),
};

CKivTypeInfo IVariantList::type_info(kIid, L"IVariantList", kVariantListMembers, &IVariantStruct::type_info);

HRESULT CKivVariantList::get__NewEnum(IUnknown** enumerator) {
    // The enumerator is given ValueAt, which copies one value per call under the sequence's lock,
    // so it sees changes made between calls.
    return MakeEnumerator(this, &CKivVariantList::ValueAt).CopyTo(enumerator);
}

HRESULT CKivVariantList::get_Count(LONG* count) {
    *count = values_.Count();
    return S_OK;
}

HRESULT CKivVariantList::Sort(VariantBool ascending) {
    values_.Sort(ascending);
    return S_OK;
}

}  // namespace tavrix
