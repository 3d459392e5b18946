// Names of the application's files: narrow, beginning with a backslash, relative to the application directory.
// Free of Windows headers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavrix {

inline constexpr size_t kMaxPathLength = 259;

constexpr bool IsPathSeparator(char32_t c) {
    return c == '\\' || c == '/';
}

// Joins two parts into one path with a single backslash before every segment. "." is dropped and ".." removes the
// segment before it, but never climbs above the root. The result ends in a backslash when `second` ends in a
// separator, "." or ".."; two empty parts give an empty path.
//
// Answers nothing for a path that can name no file: one longer than kMaxPathLength, or one that holds a NUL.
std::optional<std::string> NormalizePath(std::string_view first, std::string_view second);
std::optional<std::string> NormalizePath(std::string_view path);

}  // namespace tavrix
