/*
 * Describes the members of an indexed collection to scripts and reads its items. Item without an
 * index asks for the whole object as bytes, and any other index is looked up in the value
 * sequence.
 */
#include "system/collections/indexed_values.h"

namespace tavrix {
namespace {

// Positions start at 0, so this index hides no value.
constexpr LONG kWholeObject = -1;

}  // namespace

const InterfaceRow kVariantStructMembers[] = {
    Get<&IVariantStruct::get_Item>(L"Item", DISPID_VALUE, Default(kWholeObject)),
    Put<&IVariantStruct::put_Item>(L"Item", DISPID_VALUE),
    PutRef<&IVariantStruct::putref_Item>(L"Item", DISPID_VALUE),
    Method<&IVariantStruct::Load>(L"Load", 1, DefaultPersistFlags()),
    Method<&IVariantStruct::Save>(L"Save", 2, DefaultPersistFlags()),
};

CKivTypeInfo IVariantStruct::type_info(kIid, L"IVariantStruct", kVariantStructMembers);

HRESULT IndexedValues::get_Item(LONG index, VARIANT* value) {
    if (index == kWholeObject) return SaveObjectToBytes(unknown(), value);
    std::optional<Variant> found = values_.At(index);
    return found ? found->MoveTo(value) : DISP_E_BADINDEX;
}

}  // namespace tavrix
