// The lines of a message-catalog file (see docs/formats.md). Free of Windows headers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tavrix {

// "[language:code page]"
struct CatalogSection {
    std::wstring language;
    int32_t code_page;

    bool operator==(const CatalogSection&) const = default;
};

// "name=text"
struct CatalogMessage {
    std::wstring name;
    std::wstring text;

    bool operator==(const CatalogMessage&) const = default;
};

// A line that is neither is std::monostate and carries no meaning.
using CatalogLine = std::variant<std::monostate, CatalogSection, CatalogMessage>;

CatalogLine ParseCatalogLine(std::wstring_view line);

// Both end the line with CR LF.
std::wstring FormatCatalogSection(std::wstring_view language, int32_t code_page);
std::wstring FormatCatalogMessage(std::wstring_view name, std::wstring_view text);

}  // namespace tavrix
