#include "core/string_list.h"

#include "core/enumerator.h"
#include "core/join_values.h"
#include "platform/safe_array.h"

namespace tavrix {

const InterfaceRow kStringListMembers[] = {
    Get<&IStringList::get_Item>(L"Item", DISPID_VALUE, Optional()),
    Get<&IStringList::get_Count>(L"Count", 0x60020001),
    Get<&IStringList::get__NewEnum>(L"_NewEnum", DISPID_NEWENUM),
    Get<&IStringList::get_Items>(L"Items", 0x60020002),
};

CKivTypeInfo IStringList::type_info(kIid, L"IStringList", kStringListMembers);

ComPtr<CKivStringList> CKivStringList::SharedEmpty() {
    static const auto empty = MakeObject<CKivStringList>();
    return empty;
}

HRESULT CKivStringList::get_Item(VARIANT index, VARIANT* value) {
    if (IsMissing(index)) return GetWholeValue(value);
    const LONG position = VariantToInt(index, 0);
    std::optional<Variant> found = position >= 1 ? ValueAt(position - 1) : std::nullopt;
    return found ? found->MoveTo(value) : DISP_E_BADINDEX;
}

HRESULT CKivStringList::get_Count(LONG* count) {
    *count = static_cast<LONG>(values_.size());
    return S_OK;
}

HRESULT CKivStringList::get__NewEnum(IUnknown** enumerator) {
    return MakeEnumerator(this, &CKivStringList::ValueAt).CopyTo(enumerator);
}

HRESULT CKivStringList::get_Items(VARIANT* items) {
    return ReturnCopies(values_, items);
}

HRESULT CKivStringList::GetWholeValue(VARIANT* value) {
    if (values_.size() <= 1) return ValueAt(0).value_or(Variant()).MoveTo(value);
    std::wstring joined;
    RETURN_IF_FAILED(JoinValues(values_, L", ", &joined));
    return Variant(joined).MoveTo(value);
}

std::optional<Variant> CKivStringList::ValueAt(size_t position) const {
    return position < values_.size() ? std::optional(values_[position]) : std::nullopt;
}

}  // namespace tavrix
