// Bytes written as hexadecimal digits. Free of Windows headers.
#pragma once

#include <cstdint>
#include <string>

namespace tavrix {

// Appends two upper-case digits, the high nibble first.
template <typename Char>
void AppendHexByte(std::basic_string<Char>& text, uint8_t byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    text += static_cast<Char>(kDigits[byte >> 4]);
    text += static_cast<Char>(kDigits[byte & 0x0F]);
}

}  // namespace tavrix
