#include "core/paths.h"

#include "platform/ascii.h"

namespace tavrix {
namespace {

// Answers whether the part ended on a name, rather than on a separator or a step that leaves a folder.
bool AppendSegments(std::string_view part, std::string& path) {
    for (;;) {
        const size_t end = part.find_first_of("\\/");
        const std::string_view segment = part.substr(0, end);
        // Some versions of Windows read "..." and ".. " as steps upward, so dots and blanks alone are never a name.
        const bool is_name = segment.find_first_not_of(". ") != std::string_view::npos;
        if (is_name) {
            path.append(1, '\\').append(segment);
        } else if (segment == ".." && !path.empty()) {
            path.resize(path.rfind('\\'));
        }
        if (end == std::string_view::npos) return is_name;
        part.remove_prefix(end + 1);
    }
}

}  // namespace

std::optional<std::string> NormalizePath(std::string_view first, std::string_view second) {
    std::string path;
    AppendSegments(first, path);
    if (!second.empty() && !AppendSegments(second, path)) path += '\\';
    if (path.size() > kMaxPathLength || path.find('\0') != std::string::npos) return std::nullopt;
    return path;
}

std::optional<std::string> NormalizePath(std::string_view path) {
    return NormalizePath({}, path);
}

}  // namespace tavrix
