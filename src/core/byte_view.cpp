/*
 * Points a span either into a caller's value or into an array of its own. Whatever the span needs
 * kept alive beyond the caller's value stays in held_.
 */
#include "core/byte_view.h"

#include <climits>

#include "core/variant_record.h"
#include "platform/dispatch_call.h"
#include "platform/safe_array.h"

namespace tavrix {

HRESULT ByteView::Attach(const VARIANT& value) {
    bytes_ = {};
    const VARIANT* source = &Dereference(value);
    if (IsObject(*source)) {
        // The default value belongs to nobody else, so held_ must own it while the span points
        // into it.
        RETURN_IF_FAILED(ReadObjectValue(source->punkVal, &held_));
        source = &held_;
    }

    if (source->vt == VT_EMPTY) return S_OK;
    if (source->vt == VT_BSTR) {
        bytes_ = {reinterpret_cast<uint8_t*>(source->bstrVal), SysStringByteLen(source->bstrVal)};
        return S_OK;
    }

    const VARTYPE element_type = source->vt & VT_TYPEMASK;
    // Width zero stands for an element type that is refused, these two included.
    const size_t width = element_type == VT_DECIMAL || element_type == VT_HRESULT ? 0 : ArrayElementSize(element_type);
    if (!(source->vt & VT_ARRAY) || width == 0) return TYPE_E_TYPEMISMATCH;
    const SAFEARRAY* array = ArrayOf(*source);
    if (!array) return S_OK;
    const uint64_t count = ElementCount(BoundsOf(*array));
    // Dividing the limit avoids an overflow in the product; elements of eight bytes may number
    // 268,435,455.
    if (count > INT_MAX / width) return DISP_E_OVERFLOW;
    bytes_ = {static_cast<uint8_t*>(array->pvData), static_cast<size_t>(count) * width};
    return S_OK;
}

HRESULT ByteView::Allocate(size_t size) {
    return CatchStatus([&] {
        held_ = MakeArray(VT_UI1, size);
        bytes_ = ElementsOf<uint8_t>(*held_.parray);
        return S_OK;
    });
}

HRESULT ByteView::Detach(VARIANT* result, size_t used) {
    if (held_.vt != (VT_ARRAY | VT_UI1)) return E_UNEXPECTED;
    if (used < bytes_.size()) {
        SAFEARRAYBOUND bound{.cElements = static_cast<ULONG>(used), .lLbound = 0};
        // When this fails the array and its span stay as they were.
        RETURN_IF_FAILED(SafeArrayRedim(held_.parray, &bound));
    }
    bytes_ = {};
    return held_.MoveTo(result);
}

}  // namespace tavrix
