#include "storage/files/script_path.h"

#include "core/path_builder.h"
#include "platform/file_path.h"
#include "platform/status.h"
#include "storage/files/application_paths.h"

namespace tavrix {

std::optional<std::wstring> VirtualPathOf(std::wstring_view path) {
    if (!path.starts_with(L'\\') || path.starts_with(LR"(\\)")) return std::nullopt;
    // Behind a first segment, nothing in it can be taken for a server or a drive.
    return PathBuilder(std::wstring(L".").append(path)).TrimTrailingSeparator().text();
}

std::wstring ResolvePath(std::wstring_view path) {
    ThrowIfFailed(CheckPath(path));
    const std::optional<std::wstring> virtual_path = VirtualPathOf(path);
    return PathBuilder::FromFullPath(LongApplicationDirectory())
        .Append(virtual_path ? L"." + *virtual_path : std::wstring(path))
        .TrimTrailingSeparator()
        .text();
}

HRESULT ResolveExistingPath(std::wstring_view path, std::wstring* long_path) {
    std::wstring full_path;
    RETURN_IF_FAILED(FullPathOf(ResolvePath(path), &full_path));
    return LongPathOf(full_path, long_path);
}

}  // namespace tavrix
