#include "system/folder_map.h"

#include "core/path_builder.h"

namespace tavrix {
namespace {

std::wstring FolderKey(std::wstring_view name) {
    return PathBuilder(name).TrimTrailingSeparator().text();
}

}  // namespace

void CKivFolderMap::AddFolder(std::wstring_view name, std::wstring_view path) {
    Set(FolderKey(name), Variant(PathBuilder(path).EnsureTrailingSeparator().text()));
}

void CKivFolderMap::RemoveFolder(std::wstring_view name) {
    Remove(FolderKey(name));
}

std::wstring CKivFolderMap::Resolve(std::wstring_view name) const {
    if (empty()) return {};
    const PathBuilder full(name);
    for (PathBuilder folder = full; !folder.RemoveLastSegment().TrimTrailingSeparator().IsRoot();) {
        if (const auto physical = Find(folder.text())) {
            return std::wstring(ViewOf(physical->bstrVal)) + full.text().substr(folder.text().size() + 1);
        }
    }
    return {};
}

}  // namespace tavrix
