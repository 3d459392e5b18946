// Prepares text to stand between the quotes of a string literal. No quotes are added. Free of Windows headers.
#pragma once

#include <string>
#include <string_view>

namespace tavrix {

// Writes every `quote` twice, as SQL and CSV want it.
std::wstring DoubleQuotes(std::wstring_view text, wchar_t quote);

// Escapes TAB, LF, CR, both quotes, the slash and the backslash with a backslash.
std::wstring EscapeJavaScript(std::wstring_view text);

}  // namespace tavrix
