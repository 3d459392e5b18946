// Which of the application's files hold script, by the extension of their names.
#pragma once

#include <string_view>

namespace tavrix {

enum class ScriptKind { kNone, kScript, kPage, kEvents };

// Extensions compare as the file system compares names, so that every spelling that opens a file tells the same kind.
// An extension with nothing at all before it does not count. The narrow form is in the thread's code page.
ScriptKind ScriptKindOf(std::wstring_view name);
ScriptKind ScriptKindOf(std::string_view name);

inline bool IsScriptFile(std::string_view name) {
    return ScriptKindOf(name) != ScriptKind::kNone;
}

}  // namespace tavrix
