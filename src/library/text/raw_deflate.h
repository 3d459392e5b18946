// Whole buffers to and from deflate data that has no zlib or gzip wrapper. A failure to write is answered as it is.
#pragma once

#include "platform/bytes.h"
#include "platform/win32.h"

namespace tavrix {

HRESULT DeflateBytes(ByteSpan bytes, IStream* output);

// Corrupt data is E_INVALIDARG. Data that breaks off is no failure: what it held is written.
HRESULT InflateBytes(ByteSpan bytes, IStream* output);

}  // namespace tavrix
