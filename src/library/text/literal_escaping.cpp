/*
 * Copies text character by character, adding a second quote or a backslash where a character would
 * otherwise end or alter the literal.
 */
#include "library/text/literal_escaping.h"

namespace tavrix {

std::wstring DoubleQuotes(std::wstring_view text, wchar_t quote) {
    std::wstring escaped;
    escaped.reserve(text.size());
    for (const wchar_t c : text) escaped.append(c == quote ? 2 : 1, c);
    return escaped;
}

std::wstring EscapeJavaScript(std::wstring_view text) {
    // The two strings run in parallel: LF is at index 1 here, and index 1 below holds the "n"
    // written after the backslash.
    constexpr std::wstring_view kSpecial = L"\t\n\r\"'/\\";
    constexpr std::wstring_view kWrittenAs = L"tnr\"'/\\";
    std::wstring escaped;
    escaped.reserve(text.size());
    for (const wchar_t c : text) {
        const size_t special = kSpecial.find(c);
        if (special == std::wstring_view::npos) {
            escaped += c;
        } else {
            escaped += {L'\\', kWrittenAs[special]};
        }
    }
    return escaped;
}

}  // namespace tavrix
