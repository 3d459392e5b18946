// The one URL encoder and decoder. The code page comes in as a function, so this file is free of Windows headers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tavrix {

// Whether a byte starts a double-byte character.
using LeadByteTest = std::function<bool(char)>;

// Turns narrow text into wide text.
using TextWidener = std::function<std::wstring(std::string_view)>;

// Writes every byte as %XX except ASCII letters, digits and * - . / : @ _. With `is_lead_byte`, a double-byte character
// is copied unchanged; without it the input is taken as raw bytes.
std::string UrlEncodeBytes(std::string_view bytes, const LeadByteTest& is_lead_byte = nullptr);

// Reads "+" as a blank, %XX as one byte and %uXXXX as one UTF-16 code unit; any other "%" stands for itself, so
// decoding never fails. Each run of bytes between %u escapes goes through `widen`.
std::wstring UrlDecodeBytes(std::string_view bytes, const TextWidener& widen);

}  // namespace tavrix
