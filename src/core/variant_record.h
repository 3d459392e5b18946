// The stored form of one value (docs/formats.md). Both builds write and read the same bytes.
#pragma once

#include "platform/variant.h"

namespace tavrix {

// Ends a list of records, and is the success status with which ReadVariantRecord answers it.
inline constexpr uint16_t kEndOfList = 0xFFFF;

// The stored width of a scalar: 1, 2, 4, 8 or 14 bytes, or 0 for a type that has none.
size_t VariantValueSize(VARTYPE type);

// The width of an array's element that is stored raw, or 0.
size_t ArrayElementSize(VARTYPE type);

// A type without a stored form is DISP_E_BADVARTYPE. What was written before a failure stays in the stream.
HRESULT WriteVariantRecord(const VARIANT& value, IStream* stream);

// The value is left empty by a failure and by the end of a list.
HRESULT ReadVariantRecord(Variant* value, IStream* stream);

// The same where a value must follow: the end of a list is DISP_E_BADVARTYPE.
HRESULT ReadRequiredRecord(Variant* value, IStream* stream);

}  // namespace tavrix
