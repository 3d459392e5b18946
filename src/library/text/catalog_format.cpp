#include "library/text/catalog_format.h"

#include <cwchar>

#include "platform/ascii.h"

namespace tavrix {
namespace {

bool IsHighSurrogate(wchar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

std::wstring Unescape(std::wstring_view escaped) {
    constexpr std::wstring_view kLetters = L"\\nrt";
    constexpr std::wstring_view kMeanings = L"\\\n\r\t";
    std::wstring text;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != L'\\') {
            text += escaped[i];
        } else if (++i < escaped.size()) {
            const size_t letter = kLetters.find(escaped[i]);
            if (letter != std::wstring_view::npos) text += kMeanings[letter];
            // An unknown escape drops its character, and half of one must not be left behind.
            if (IsHighSurrogate(escaped[i])) ++i;
        }
    }
    return text;
}

CatalogLine ParseSection(std::wstring_view inner) {
    const size_t colon = inner.find(L':');
    const std::wstring_view language = TrimSpace(inner.substr(0, colon));
    if (colon == std::wstring_view::npos || language.empty()) return {};
    const std::wstring number(inner.substr(colon + 1));
    return CatalogSection{std::wstring(language), static_cast<int32_t>(std::wcstol(number.c_str(), nullptr, 10))};
}

CatalogLine ParseMessage(std::wstring_view line) {
    const size_t equals = line.find(L'=');
    const std::wstring_view name = TrimSpace(line.substr(0, equals));
    if (equals == std::wstring_view::npos || name.empty()) return {};
    return CatalogMessage{std::wstring(name), Unescape(TrimSpace(line.substr(equals + 1)))};
}

}  // namespace

CatalogLine ParseCatalogLine(std::wstring_view line) {
    line = TrimSpace(line);
    if (line.starts_with(L'[') && line.ends_with(L']')) return ParseSection(line.substr(1, line.size() - 2));
    return ParseMessage(line);
}

std::wstring FormatCatalogSection(std::wstring_view language, int32_t code_page) {
    return L'[' + std::wstring(language) + L':' + std::to_wstring(code_page) + L"]\r\n";
}

std::wstring FormatCatalogMessage(std::wstring_view name, std::wstring_view text) {
    std::wstring line(name);
    line += L'=';
    for (const wchar_t c : text) {
        if (c == L'\\') {
            line += L"\\\\";
        } else if (c == L'\r') {
            line += L"\\r";
        } else if (c == L'\n') {
            line += L"\\n";
        } else {
            line += c;
        }
    }
    return line + L"\r\n";
}

}  // namespace tavrix
