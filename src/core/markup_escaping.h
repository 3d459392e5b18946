// Makes text safe to place in HTML or XML. Narrow text is scanned byte by byte, which is sound in every Windows code
// page: no trail byte is below 0x40. Free of Windows headers.
#pragma once

#include <string>
#include <string_view>

namespace tavrix {

// Replaces & < > and the double quote with their entities. The apostrophe stays.
std::string EscapeHtml(std::string_view text);
std::wstring EscapeHtml(std::wstring_view text);

// As EscapeHtml, and the apostrophe becomes &apos;.
std::string EscapeXml(std::string_view text);
std::wstring EscapeXml(std::wstring_view text);

}  // namespace tavrix
