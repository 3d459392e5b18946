// Free of Windows headers.
#pragma once

#include <string_view>
#include <vector>

namespace tavrix {

// The pieces between the separators. Empty pieces are kept, except one at the very end; an empty separator takes the
// whole text as one piece.
std::vector<std::wstring_view> SplitText(std::wstring_view text, std::wstring_view separator);

// The same, except that a separator of one blank splits into words: trimmed, and none of them empty.
std::vector<std::wstring_view> SplitItems(std::wstring_view text, std::wstring_view separator);

// The words of a command line. A word that begins with a double quote runs to the next one; nothing escapes anything.
std::vector<std::wstring_view> SplitCommandLine(std::wstring_view text);

}  // namespace tavrix
