// Runs of bytes, and the same memory seen as text. Free of Windows headers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tavrix {

using ByteSpan = std::span<const uint8_t>;

// The code units of the text as they lie in memory.
inline ByteSpan AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline ByteSpan AsBytes(std::wstring_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size() * sizeof(wchar_t)};
}

inline std::string_view AsText(ByteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace tavrix
