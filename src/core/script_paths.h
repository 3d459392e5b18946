#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/paths.h"
#include "platform/text.h"

namespace tavrix {

// A path as a file of the application means it: relative to that file's folder unless it begins with a backslash.
inline std::optional<std::string> ResolveAgainstFile(std::string_view file, std::string_view path) {
    if (path.starts_with('\\')) return NormalizePath(path);
    return NormalizePath(file.substr(0, FindLastCharacter(file, '\\') + 1), path);
}

}  // namespace tavrix
