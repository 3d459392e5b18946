/*
 * Copies and converts VARIANT values. CopyFrom chooses among three ways to copy, and ConvertFrom
 * leaves the work to the platform. Both build the result in a local Variant and move it in only on
 * success, so a failure changes nothing and a value may be its own source. The functions after
 * them differ in how they answer missing arguments and failures.
 */
#include "platform/variant.h"

#include <vector>

#include "platform/safe_array.h"
#include "platform/status.h"
#include "platform/text.h"

namespace tavrix {
namespace {

// The platform's copy refuses these two types and makes an empty string of a null one. Each owns nothing, and a value
// that a stored file held must come back out of a collection as it went in.
bool IsKeptAsItIs(const VARIANT& value) {
    return value.vt == VT_VOID || value.vt == VT_HRESULT || (value.vt == VT_BSTR && !value.bstrVal);
}

// An array whose elements the platform would copy as it copies single values.
SAFEARRAY* ArrayOfVariants(const VARIANT& value) {
    // The mask lets in an array held directly or by reference. One without dimensions is left to
    // the platform's copy.
    SAFEARRAY* array = (value.vt & ~VT_BYREF) == (VT_ARRAY | VT_VARIANT) ? ArrayOf(value) : nullptr;
    return array && array->cDims > 0 ? array : nullptr;
}

HRESULT CopyElements(const SAFEARRAY& array, Variant* copy) {
    // A descriptor stores its bounds last dimension first: a 2 by 5 array holds 5, 2, which the
    // reversal below turns into 2, 5.
    const std::span<const SAFEARRAYBOUND> bounds = BoundsOf(array);
    *copy = MakeArray(VT_VARIANT, std::vector(bounds.rbegin(), bounds.rend()));
    auto element = ElementsOf<VARIANT>(*copy->parray).begin();
    for (const VARIANT& item : ElementsOf<VARIANT>(array)) {
        Variant item_copy;
        // An element that is itself an array of variants gets back to CopyElements through this
        // call.
        RETURN_IF_FAILED(item_copy.CopyFrom(item));
        *element++ = item_copy.Detach();
    }
    return S_OK;
}

}  // namespace

// The result refers to the caller's data and is no copy. A null link ends the walk, so it can
// still be a by-reference variant.
const VARIANT& Dereference(const VARIANT& value) {
    const VARIANT* target = &value;
    while (target->vt == (VT_BYREF | VT_VARIANT) && target->pvarVal) target = target->pvarVal;
    return *target;
}

Variant::Variant(const VARIANT& value) : Variant() {
    if (const HRESULT status = CopyFrom(value); FAILED(status)) {
        // A constructor can't return the status. IsMissing looks only at VT_ERROR, so a value
        // whose copy failed also counts as left out.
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
    // VariantClear will release the object, so the variant needs a reference of its own.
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
    const VARIANT& source = Dereference(value);
    Variant copy;
    if (IsKeptAsItIs(source)) {
        static_cast<VARIANT&>(copy) = source;
    } else if (SAFEARRAY* array = ArrayOfVariants(source)) {
        RETURN_IF_FAILED(CatchStatus([&] { return CopyElements(*array, &copy); }));
    } else {
        RETURN_IF_FAILED(VariantCopyInd(&copy, const_cast<VARIANT*>(&source)));
    }
    *this = std::move(copy);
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
    // Only a string held directly skips the conversion; one held by reference goes through
    // ConvertFrom.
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
    // VT_DISPATCH is not refused here, since the platform's conversion can read an object's
    // default property.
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
        // Doubles, strings and by-reference numbers come here. The platform rounds halves to even,
        // so 2.5 gives 2 and 3.5 gives 4. An empty value gives 0, not `fallback`.
        default:
            Variant converted;
            return SUCCEEDED(converted.ConvertFrom(target, VT_I4)) ? converted.lVal : fallback;
    }
}

bool VariantToBool(const VARIANT& value, bool fallback) {
    if (IsMissing(Dereference(value))) return fallback;
    Variant converted;
    if (FAILED(converted.ConvertFrom(value, VT_BOOL))) throw StatusError(TYPE_E_TYPEMISMATCH);
    // An empty value has become false here, not `fallback`, and a number such as 5 has become
    // VARIANT_TRUE, which is -1.
    return converted.boolVal != VARIANT_FALSE;
}

}  // namespace tavrix
