// Whole reads, writes and copies on any IStream.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/bytes.h"
#include "platform/win32.h"

namespace tavrix {

inline constexpr uint64_t kUntilEnd = UINT64_MAX;

// A stream that ends first is kEndOfFile.
HRESULT ReadExact(IStream* stream, void* buffer, size_t size);

// The same for a size that untrusted data claims: memory grows only as bytes really arrive.
HRESULT ReadExact(IStream* stream, uint64_t size, std::vector<uint8_t>* bytes);

// A stream that takes no more is STG_E_MEDIUMFULL.
HRESULT WriteExact(IStream* stream, ByteSpan bytes);

// A number or id as it lies in memory, which is little-endian.
template <typename T>
requires std::is_trivially_copyable_v<T> HRESULT ReadRaw(IStream* stream, T* value) {
    return ReadExact(stream, value, sizeof(T));
}

template <typename T>
requires std::is_trivially_copyable_v<T> HRESULT WriteRaw(IStream* stream, const T& value) {
    return WriteExact(stream, {reinterpret_cast<const uint8_t*>(&value), sizeof(T)});
}

// Copies in reads of at most 1024 bytes until `count` are read or the source ends. The totals hold after a failure too.
HRESULT CopyStream(IStream* target, IStream* source, uint64_t count = kUntilEnd, uint64_t* read = nullptr,
                   uint64_t* written = nullptr);

HRESULT SeekStream(IStream* stream, int64_t offset, STREAM_SEEK origin, uint64_t* position = nullptr);

inline HRESULT RewindStream(IStream* stream) {
    return SeekStream(stream, 0, STREAM_SEEK_SET);
}

// 0 when the stream doesn't tell.
uint64_t GetStreamSize(IStream* stream);

// The whole content, wherever the position was, as a byte array.
HRESULT StreamToByteArray(IStream* stream, VARIANT* result);

}  // namespace tavrix
