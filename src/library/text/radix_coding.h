// Bytes as Base32, Base64 or hexadecimal text. Free of Windows headers.
//
// The encoders put CR LF after every `line_length` characters, the last line included when it is full. A length of 0
// or less means one unbroken line, and no line is longer than 76. The decoders skip whatever is not one of their
// digits, so they never fail.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

std::wstring EncodeBase32(std::span<const uint8_t> bytes, int line_length);
std::wstring EncodeBase64(std::span<const uint8_t> bytes, int line_length);

// Upper case. An odd line length is rounded down, so that no byte is split.
std::wstring EncodeHex(std::span<const uint8_t> bytes, int line_length);

// Takes letters of either case.
std::vector<uint8_t> DecodeBase32(std::wstring_view text);

// Takes the standard and the URL-safe alphabet.
std::vector<uint8_t> DecodeBase64(std::wstring_view text);

// A digit that is not followed by another is a byte by itself: "A-B" gives 0x0A, 0x0B.
std::vector<uint8_t> DecodeHex(std::wstring_view text);

}  // namespace tavrix
