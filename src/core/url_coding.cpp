#include "core/url_coding.h"

#include <optional>

#include "core/hex.h"
#include "platform/ascii.h"

namespace tavrix {
namespace {

bool StaysInUrl(char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || std::string_view("*-./:@_").find(c) != std::string_view::npos;
}

// The number that follows `prefix` at the start of `text`, written with exactly `digits` hexadecimal digits.
std::optional<unsigned> ReadEscape(std::string_view text, std::string_view prefix, size_t digits) {
    if (!StartsWithNoCase(text, prefix) || text.size() < prefix.size() + digits) return std::nullopt;
    unsigned value = 0;
    for (const char c : text.substr(prefix.size(), digits)) {
        const auto digit = HexDigitValue(c);
        if (!digit) return std::nullopt;
        value = value * 16 + *digit;
    }
    return value;
}

}  // namespace

std::string UrlEncodeBytes(std::string_view bytes, const LeadByteTest& is_lead_byte) {
    std::string encoded;
    encoded.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (StaysInUrl(bytes[i])) {
            encoded += bytes[i];
        } else if (is_lead_byte && is_lead_byte(bytes[i])) {
            encoded += bytes.substr(i++, 2);
        } else {
            encoded += '%';
            AppendHexByte(encoded, bytes[i]);
        }
    }
    return encoded;
}

std::wstring UrlDecodeBytes(std::string_view bytes, const TextWidener& widen) {
    std::wstring decoded;
    std::string run;
    const auto end_run = [&] {
        if (!run.empty()) decoded += widen(run);
        run.clear();
    };
    while (!bytes.empty()) {
        if (const auto byte = ReadEscape(bytes, "%", 2)) {
            run += static_cast<char>(*byte);
            bytes.remove_prefix(3);
        } else if (const auto unit = ReadEscape(bytes, "%u", 4)) {
            end_run();
            decoded += static_cast<wchar_t>(*unit);
            bytes.remove_prefix(6);
        } else {
            run += bytes.front() == '+' ? ' ' : bytes.front();
            bytes.remove_prefix(1);
        }
    }
    end_run();
    return decoded;
}

}  // namespace tavrix
