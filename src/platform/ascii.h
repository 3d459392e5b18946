// Character classes and comparisons that know only ASCII, for narrow and wide text alike. They never consult a locale
// or a code page, which is what names, keywords and protocol tokens need. Free of Windows headers.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tavrix {

constexpr bool IsAsciiDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

constexpr bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Blank, tab, line feed, vertical tab, form feed or carriage return.
constexpr bool IsAsciiSpace(char32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr std::optional<int> HexDigitValue(char32_t c) {
    if (IsAsciiDigit(c)) return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return std::nullopt;
}

template <typename Char>
constexpr Char ToLowerAscii(Char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c + ('a' - 'A')) : c;
}

template <typename Char>
constexpr Char ToUpperAscii(Char c) {
    return c >= 'a' && c <= 'z' ? static_cast<Char>(c - ('a' - 'A')) : c;
}

namespace detail {

template <typename Char>
constexpr int CompareFolded(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    using Unit = std::make_unsigned_t<Char>;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const auto left = static_cast<Unit>(ToLowerAscii(a[i]));
        const auto right = static_cast<Unit>(ToLowerAscii(b[i]));
        if (left != right) return left < right ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

template <typename Char>
constexpr std::basic_string_view<Char> Trim(std::basic_string_view<Char> text) {
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace detail

// Negative, zero or positive: code unit by code unit with A-Z folded to a-z; the text that ends first is the smaller.
constexpr int CompareNoCase(std::string_view a, std::string_view b) {
    return detail::CompareFolded(a, b);
}

constexpr int CompareNoCaseW(std::wstring_view a, std::wstring_view b) {
    return detail::CompareFolded(a, b);
}

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

constexpr bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && CompareNoCaseW(a, b) == 0;
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

constexpr bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

constexpr bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

constexpr bool EndsWithNoCase(std::wstring_view text, std::wstring_view suffix) {
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

constexpr bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

constexpr std::string_view TrimSpace(std::string_view text) {
    return detail::Trim(text);
}

constexpr std::wstring_view TrimSpace(std::wstring_view text) {
    return detail::Trim(text);
}

template <typename Char>
std::basic_string<Char> LowerAscii(std::basic_string<Char> text) {
    std::ranges::transform(text, text.begin(), ToLowerAscii<Char>);
    return text;
}

template <typename Char>
std::basic_string<Char> UpperAscii(std::basic_string<Char> text) {
    std::ranges::transform(text, text.begin(), ToUpperAscii<Char>);
    return text;
}

// Orders the keys of a map without regard to case, and lets views look them up.
struct NoCaseLess {
    using is_transparent = void;
    constexpr bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
    constexpr bool operator()(std::wstring_view a, std::wstring_view b) const { return CompareNoCaseW(a, b) < 0; }
};

}  // namespace tavrix
