#include "platform/variant.h"

#include "platform/status.h"
#include "platform/text.h"

namespace tavrix {

const VARIANT& Dereference(const VARIANT& value) {
    const VARIANT* target = &value;
    while (target->vt == (VT_BYREF | VT_VARIANT) && target->pvarVal) target = target->pvarVal;
    return *target;
}

Variant::Variant(const VARIANT& value) : Variant() {
    if (const HRESULT status = CopyFrom(value); FAILED(status)) {
        vt = VT_ERROR;
        scode = status;
    }
}

Variant::Variant(VariantBool value) : Variant() {
    vt = VT_BOOL;
    boolVal = value;
}

Variant::Variant(short value) : Variant() {
    vt = VT_I2;
    iVal = value;
}

Variant::Variant(LONG value) : Variant() {
    vt = VT_I4;
    lVal = value;
}

Variant::Variant(double value) : Variant() {
    vt = VT_R8;
    dblVal = value;
}

Variant::Variant(Date value) : Variant() {
    vt = VT_DATE;
    date = value.days;
}

Variant::Variant(Bstr text) : Variant() {
    vt = VT_BSTR;
    bstrVal = text.Detach();
}

Variant::Variant(IDispatch* object) : Variant() {
    vt = VT_DISPATCH;
    pdispVal = ComPtr(object).Detach();
}

Variant::Variant(IUnknown* object) : Variant() {
    vt = VT_UNKNOWN;
    punkVal = ComPtr(object).Detach();
}

Variant Variant::Missing() {
    Variant value;
    value.vt = VT_ERROR;
    value.scode = DISP_E_PARAMNOTFOUND;
    return value;
}

Variant Variant::Null() {
    Variant value;
    value.vt = VT_NULL;
    return value;
}

HRESULT Variant::CopyFrom(const VARIANT& value) {
    VARIANT copy{};
    RETURN_IF_FAILED(VariantCopyInd(&copy, const_cast<VARIANT*>(&Dereference(value))));
    Variant old(std::move(*this));
    static_cast<VARIANT&>(*this) = copy;
    return S_OK;
}

HRESULT Variant::ConvertFrom(const VARIANT& value, VARTYPE type) {
    Variant converted;
    RETURN_IF_FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&Dereference(value)), VARIANT_ALPHABOOL, type));
    *this = std::move(converted);
    return S_OK;
}

HRESULT VariantToString(const VARIANT& value, std::wstring* text) {
    return IsMissing(Dereference(value)) ? E_INVALIDARG : VariantToWideString(value, text);
}

HRESULT VariantToWideString(const VARIANT& value, std::wstring* text) {
    if (value.vt == VT_BSTR) {
        *text = ViewOf(value.bstrVal);
        return S_OK;
    }
    Variant converted;
    RETURN_IF_FAILED(converted.ConvertFrom(value, VT_BSTR));
    *text = ViewOf(converted.bstrVal);
    return S_OK;
}

std::wstring VariantToText(const VARIANT& value) {
    const VARIANT& target = Dereference(value);
    std::wstring text;
    if (IsMissing(target)) return text;
    if ((target.vt & VT_ARRAY) || target.vt == VT_UNKNOWN || FAILED(VariantToWideString(target, &text))) {
        throw StatusError(TYPE_E_TYPEMISMATCH);
    }
    return text;
}

std::string VariantToAnsiString(const VARIANT& value) {
    return Narrow(VariantToText(value));
}

LONG VariantToInt(const VARIANT& value, LONG fallback) {
    const VARIANT& target = Dereference(value);
    switch (target.vt) {
        case VT_I1:
        case VT_UI1:
            return target.bVal;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            return target.iVal;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
            return target.lVal;
        case VT_ERROR:
            return fallback;
        default:
            Variant converted;
            return SUCCEEDED(converted.ConvertFrom(target, VT_I4)) ? converted.lVal : fallback;
    }
}

bool VariantToBool(const VARIANT& value, bool fallback) {
    if (IsMissing(Dereference(value))) return fallback;
    Variant converted;
    if (FAILED(converted.ConvertFrom(value, VT_BOOL))) throw StatusError(TYPE_E_TYPEMISMATCH);
    return converted.boolVal != VARIANT_FALSE;
}

}  // namespace tavrix
