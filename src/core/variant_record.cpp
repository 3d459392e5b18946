#include "core/variant_record.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "core/object_record.h"
#include "core/script_error.h"
#include "core/stream_io.h"
#include "platform/safe_array.h"

namespace tavrix {
namespace {

// Arrays and objects nest through recursion, which stored data must not be able to drive into the end of the stack.
constexpr unsigned kMaxNesting = 256;

template <typename Action>
HRESULT OneLevelDeeper(const Action& action) {
    unsigned& depth = CurrentThread().persist_depth;
    if (depth >= kMaxNesting) return RaiseScriptError(L"Data is nested too deeply.");
    const ScopedValue deeper(depth, depth + 1);
    return CatchStatus(action);
}

bool HasNoValue(VARTYPE type) {
    return type == VT_EMPTY || type == VT_NULL || type == VT_VOID;
}

// A DECIMAL fills the variant from just behind the type word.
size_t ValueOffset(VARTYPE type) {
    return type == VT_DECIMAL ? sizeof(VARTYPE) : offsetof(VARIANT, llVal);
}

HRESULT WriteString(BSTR text, IStream* stream) {
    const uint32_t length = text ? SysStringByteLen(text) + sizeof(wchar_t) : 0;
    RETURN_IF_FAILED(WriteRaw(stream, length));
    if (!text) return S_OK;
    RETURN_IF_FAILED(WriteExact(stream, {reinterpret_cast<const uint8_t*>(text), length - sizeof(wchar_t)}));
    return WriteRaw(stream, L'\0');
}

HRESULT ReadString(Variant* value, IStream* stream) {
    uint32_t length = 0;
    RETURN_IF_FAILED(ReadRaw(stream, &length));
    if (length == 1) return E_OUTOFMEMORY;
    std::vector<uint8_t> bytes;
    RETURN_IF_FAILED(ReadExact(stream, length, &bytes));
    *value = Variant(length == 0 ? Bstr() : Bstr::FromBytes(ByteSpan(bytes).first(length - sizeof(wchar_t))));
    return S_OK;
}

HRESULT WriteArray(VARTYPE element_type, SAFEARRAY* array, IStream* stream) {
    if (!array || array->cDims == 0) return DISP_E_BADVARTYPE;
    // Saving an element can run a script, which must not resize the array meanwhile.
    RETURN_IF_FAILED(SafeArrayLock(array));
    const ScopeExit unlock([&] { SafeArrayUnlock(array); });

    RETURN_IF_FAILED(WriteRaw<uint16_t>(stream, VT_ARRAY | element_type));
    RETURN_IF_FAILED(WriteRaw<uint16_t>(stream, array->cDims));
    for (const SAFEARRAYBOUND& bound : BoundsOf(*array)) RETURN_IF_FAILED(WriteRaw(stream, bound));

    if (element_type == VT_VARIANT) {
        for (const VARIANT& element : ElementsOf<VARIANT>(*array))
            RETURN_IF_FAILED(WriteVariantRecord(element, stream));
        return S_OK;
    }
    const size_t width = ArrayElementSize(element_type);
    if (width == 0) return DISP_E_BADVARTYPE;
    const auto count = static_cast<size_t>(ElementCount(BoundsOf(*array)));
    return WriteExact(stream, {static_cast<const uint8_t*>(array->pvData), count * width});
}

// The elements are read before the array is made, so its size is backed by data and not only claimed.
HRESULT ReadArray(VARTYPE element_type, Variant* value, IStream* stream) {
    uint16_t dimensions = 0;
    RETURN_IF_FAILED(ReadRaw(stream, &dimensions));
    std::vector<SAFEARRAYBOUND> bounds;
    while (bounds.size() < dimensions) RETURN_IF_FAILED(ReadRaw(stream, &bounds.emplace_back()));
    std::ranges::reverse(bounds);
    const uint64_t count = ElementCount(bounds);
    if (bounds.empty() || count > INT_MAX) return E_OUTOFMEMORY;

    if (element_type == VT_VARIANT) {
        std::vector<Variant> elements;
        while (elements.size() < count) RETURN_IF_FAILED(ReadRequiredRecord(&elements.emplace_back(), stream));
        *value = MakeArray(VT_VARIANT, bounds);
        std::ranges::transform(elements, ElementsOf<VARIANT>(*value->parray).begin(), &Variant::Detach);
        return S_OK;
    }
    const size_t width = ArrayElementSize(element_type);
    if (width == 0) return DISP_E_BADVARTYPE;
    std::vector<uint8_t> bytes;
    RETURN_IF_FAILED(ReadExact(stream, count * width, &bytes));
    *value = MakeArray(element_type, bounds);
    std::ranges::copy(bytes, static_cast<uint8_t*>(value->parray->pvData));
    return S_OK;
}

HRESULT ReadObjectValue(VARTYPE type, Variant* value, IStream* stream) {
    ComPtr<IUnknown> object;
    RETURN_IF_FAILED(ReadObject(stream, type == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &object));
    value->punkVal = object.Detach();
    value->vt = type;
    return S_OK;
}

HRESULT WriteRecord(const VARIANT& value, IStream* stream) {
    if (value.vt & VT_ARRAY) return WriteArray(value.vt & VT_TYPEMASK, ArrayOf(value), stream);

    RETURN_IF_FAILED(WriteRaw<uint16_t>(stream, value.vt));
    if (HasNoValue(value.vt)) return S_OK;
    if (value.vt == VT_BSTR) return WriteString(value.bstrVal, stream);
    if (IsObject(value)) return WriteObject(value.punkVal, stream, ObjectForm::kWithClassId);

    const size_t width = VariantValueSize(value.vt);
    if (width == 0) return DISP_E_BADVARTYPE;
    return WriteExact(stream, {reinterpret_cast<const uint8_t*>(&value) + ValueOffset(value.vt), width});
}

HRESULT ReadRecord(Variant* value, IStream* stream) {
    uint16_t type = VT_EMPTY;
    RETURN_IF_FAILED(ReadRaw(stream, &type));
    if (type == kEndOfList) return kEndOfList;
    if (type & VT_ARRAY) return ReadArray(type & VT_TYPEMASK, value, stream);
    if (type == VT_BSTR) return ReadString(value, stream);
    if (type == VT_DISPATCH || type == VT_UNKNOWN) return ReadObjectValue(type, value, stream);

    const size_t width = VariantValueSize(type);
    if (width == 0 && !HasNoValue(type)) return DISP_E_BADVARTYPE;
    RETURN_IF_FAILED(ReadExact(stream, reinterpret_cast<uint8_t*>(value) + ValueOffset(type), width));
    value->vt = type;
    return S_OK;
}

}  // namespace

size_t VariantValueSize(VARTYPE type) {
    switch (type) {
        case VT_I1:
        case VT_UI1:
            return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
        case VT_ERROR:  // Only the low half, as stored files have it.
            return 2;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_R4:
        case VT_HRESULT:
            return 4;
        case VT_I8:
        case VT_UI8:
        case VT_R8:
        case VT_CY:
        case VT_DATE:
            return 8;
        case VT_DECIMAL:
            return 14;
        default:
            return 0;
    }
}

size_t ArrayElementSize(VARTYPE type) {
    if (type == VT_DECIMAL) return sizeof(DECIMAL);
    if (type == VT_ERROR) return sizeof(SCODE);
    return VariantValueSize(type);
}

HRESULT WriteVariantRecord(const VARIANT& value, IStream* stream) {
    return OneLevelDeeper([&] { return WriteRecord(value, stream); });
}

HRESULT ReadVariantRecord(Variant* value, IStream* stream) {
    *value = Variant();
    return OneLevelDeeper([&] { return ReadRecord(value, stream); });
}

HRESULT ReadRequiredRecord(Variant* value, IStream* stream) {
    const HRESULT status = ReadVariantRecord(value, stream);
    return status == kEndOfList ? DISP_E_BADVARTYPE : status;
}

}  // namespace tavrix
