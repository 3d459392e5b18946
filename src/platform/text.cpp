#include "platform/text.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "platform/ascii.h"

namespace tavrix {
namespace {

thread_local UINT thread_code_page = CP_ACP;

template <typename Char>
int LengthOf(std::basic_string_view<Char> text) {
    if (text.size() > INT_MAX) throw std::length_error("text too long to convert");
    return static_cast<int>(text.size());
}

template <typename Char>
bool IsAscii(std::basic_string_view<Char> text) {
    return std::ranges::all_of(text, [](Char c) { return static_cast<std::make_unsigned_t<Char>>(c) < 0x80; });
}

// Nearly all text is ASCII in a code page that keeps ASCII as it is, and then needs no call to the platform.
template <typename Char>
bool ConvertsUnitByUnit(std::basic_string_view<Char> text, UINT code_page) {
    return text.empty() || ((code_page == CP_ACP || code_page == CP_UTF8) && IsAscii(text));
}

}  // namespace

UINT GetThreadCodePage() {
    return thread_code_page;
}

void SetThreadCodePage(UINT code_page) {
    thread_code_page = code_page;
}

UINT SwapThreadCodePage(UINT code_page) {
    return code_page == CP_ACP ? thread_code_page : std::exchange(thread_code_page, code_page);
}

bool IsKnownCodePage(UINT code_page) {
    CPINFO information;
    return GetCPInfo(code_page, &information) != FALSE;
}

bool IsThreadLeadByte(unsigned char byte) {
    return byte >= 0x80 && IsDBCSLeadByteEx(thread_code_page, byte);
}

std::wstring Widen(std::string_view text, UINT code_page) {
    if (ConvertsUnitByUnit(text, code_page)) return {text.begin(), text.end()};
    const int length = MultiByteToWideChar(code_page, 0, text.data(), LengthOf(text), nullptr, 0);
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(code_page, 0, text.data(), LengthOf(text), wide.data(), length);
    return wide;
}

std::string Narrow(std::wstring_view text, UINT code_page) {
    if (ConvertsUnitByUnit(text, code_page)) return {text.begin(), text.end()};
    const auto convert = [&](DWORD flags, char* buffer, int size) {
        return WideCharToMultiByte(code_page, flags, text.data(), LengthOf(text), buffer, size, nullptr, nullptr);
    };
    // Some code pages, none of which substitutes look-alikes, refuse every flag.
    DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    int length = convert(flags, nullptr, 0);
    if (length == 0) length = convert(flags = 0, nullptr, 0);
    std::string narrow(length, '\0');
    convert(flags, narrow.data(), length);
    return narrow;
}

std::optional<std::wstring> DecodeSignedUtf16(std::string_view bytes) {
    constexpr std::string_view kSignature = "\xFF\xFE";
    if (!bytes.starts_with(kSignature)) return std::nullopt;
    bytes.remove_prefix(kSignature.size());
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    return text;
}

std::wstring LowerCase(std::wstring_view text) {
    std::wstring lower(text);
    CharLowerBuffW(lower.data(), LengthOf(text));
    return lower;
}

std::string LowerCase(std::string_view text) {
    return IsAscii(text) ? LowerAscii(std::string(text)) : Narrow(LowerCase(Widen(text)));
}

size_t FindLastCharacter(std::string_view text, char wanted) {
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < text.size(); i += IsThreadLeadByte(text[i]) ? 2 : 1) {
        if (text[i] == wanted) last = i;
    }
    return last;
}

}  // namespace tavrix
