#pragma once

#include "platform/com_ptr.h"

namespace tavrix {

enum class StreamUse { kRead, kWrite };

// The stream that a script means by an argument of Save, Load, CopyTo and their like:
// - a string that looks like a path is that file, opened for reading or created afresh for writing;
// - an object that has IStream is itself;
// - any other value can be read as its bytes, and is TYPE_E_TYPEMISMATCH for writing.
HRESULT StreamFromVariant(const VARIANT& value, ComPtr<IStream>* stream, StreamUse use);

}  // namespace tavrix
