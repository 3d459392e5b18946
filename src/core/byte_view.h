#pragma once

#include "platform/bytes.h"
#include "platform/scope.h"
#include "platform/variant.h"

namespace tavrix {

// The bytes of a script's value without a copy, or a byte-array result that is built in place.
class ByteView : NonCopyable {
public:
    // Views a string's UTF-16 code units, a numeric array's elements, or the same of an object's default value; Empty
    // has no bytes, and anything else is TYPE_E_TYPEMISMATCH. The value must outlive the view.
    HRESULT Attach(const VARIANT& value);

    // Makes a zero-filled byte array to be filled through buffer().
    HRESULT Allocate(size_t size);

    // Hands that array to a member's out-parameter, cut to the bytes that were used.
    HRESULT Detach(VARIANT* result, size_t used = SIZE_MAX);

    ByteSpan span() const { return bytes_; }
    std::span<uint8_t> buffer() { return bytes_; }
    size_t size() const { return bytes_.size(); }

private:
    std::span<uint8_t> bytes_;
    Variant held_;
};

}  // namespace tavrix
