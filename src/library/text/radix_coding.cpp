#include "library/text/radix_coding.h"

#include <algorithm>
#include <optional>

#include "platform/ascii.h"

namespace tavrix {
namespace {

constexpr int kMaxLineLength = 76;

struct Radix {
    std::string_view digits;
    int bits_per_digit;
    size_t group_bytes;   // The fewest bytes that fill whole digits,
    size_t group_digits;  // and the digits they fill. "=" completes the last group.
};

constexpr Radix kHex = {"0123456789ABCDEF", 4, 1, 2};
constexpr Radix kBase32 = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", 5, 5, 8};
constexpr Radix kBase64 = {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", 6, 3, 4};

std::wstring Encode(const Radix& radix, std::span<const uint8_t> bytes, int line_length) {
    const size_t width = std::clamp(line_length, 0, kMaxLineLength);
    const size_t digit_count = (bytes.size() + radix.group_bytes - 1) / radix.group_bytes * radix.group_digits;
    std::wstring text;
    text.reserve(digit_count + (width == 0 ? 0 : digit_count / width * 2));

    size_t written = 0;
    const auto put = [&](char digit) {
        text += static_cast<wchar_t>(digit);
        ++written;
        if (width != 0 && written % width == 0) text += L"\r\n";
    };
    const auto put_low_bits = [&](uint32_t value) { put(radix.digits[value & (radix.digits.size() - 1)]); };

    uint32_t pending = 0;
    int pending_bits = 0;
    for (const uint8_t byte : bytes) {
        pending = pending << 8 | byte;
        pending_bits += 8;
        while (pending_bits >= radix.bits_per_digit) {
            pending_bits -= radix.bits_per_digit;
            put_low_bits(pending >> pending_bits);
        }
    }
    if (pending_bits > 0) put_low_bits(pending << (radix.bits_per_digit - pending_bits));
    while (written < digit_count) put('=');
    return text;
}

std::optional<int> Base32Value(wchar_t c) {
    if (IsAsciiLetter(c)) return ToUpperAscii(c) - 'A';
    if (c >= '2' && c <= '7') return c - '2' + 26;
    return std::nullopt;
}

std::optional<int> Base64Value(wchar_t c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (IsAsciiDigit(c)) return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return std::nullopt;
}

std::vector<uint8_t> Decode(const Radix& radix, std::wstring_view text, std::optional<int> (*value_of)(wchar_t)) {
    std::vector<uint8_t> bytes;
    bytes.reserve((text.size() / radix.group_digits + 1) * radix.group_bytes);
    uint32_t pending = 0;
    int pending_bits = 0;
    for (const wchar_t c : text) {
        const auto value = value_of(c);
        if (!value) continue;
        pending = pending << radix.bits_per_digit | *value;
        pending_bits += radix.bits_per_digit;
        if (pending_bits >= 8) {
            pending_bits -= 8;
            bytes.push_back(static_cast<uint8_t>(pending >> pending_bits));
        }
    }
    return bytes;
}

}  // namespace

std::wstring EncodeBase32(std::span<const uint8_t> bytes, int line_length) {
    return Encode(kBase32, bytes, line_length);
}

std::wstring EncodeBase64(std::span<const uint8_t> bytes, int line_length) {
    return Encode(kBase64, bytes, line_length);
}

std::wstring EncodeHex(std::span<const uint8_t> bytes, int line_length) {
    return Encode(kHex, bytes, line_length & ~1);
}

std::vector<uint8_t> DecodeBase32(std::wstring_view text) {
    return Decode(kBase32, text, Base32Value);
}

std::vector<uint8_t> DecodeBase64(std::wstring_view text) {
    return Decode(kBase64, text, Base64Value);
}

std::vector<uint8_t> DecodeHex(std::wstring_view text) {
    std::vector<uint8_t> bytes;
    bytes.reserve((text.size() + 1) / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto first = HexDigitValue(text[i]);
        if (!first) continue;
        const auto second = ++i < text.size() ? HexDigitValue(text[i]) : std::nullopt;
        bytes.push_back(static_cast<uint8_t>(second ? *first * 16 + *second : *first));
    }
    return bytes;
}

}  // namespace tavrix
