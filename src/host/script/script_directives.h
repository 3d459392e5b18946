// The lines that may open a script file, such as `#include "library.kiv"`. Free of Windows headers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tavrix {

struct ScriptDirective {
    enum class Kind { kInclude, kLanguage, kDebug, kTransaction };

    Kind kind;
    std::wstring_view value;  // Without its quotes.
    uint32_t line;            // From 1.
};

struct ScriptFileParts {
    std::vector<ScriptDirective> directives;
    std::wstring_view code;  // From the first line that is neither blank nor a directive.
    uint32_t code_line = 1;
};

// The answer points into the text.
ScriptFileParts SplitDirectives(std::wstring_view text);

}  // namespace tavrix
