#include "system/folder_map.h"

#include "core/path_builder.h"
#include "platform/file_path.h"

namespace tavrix {
namespace {

std::wstring FolderKey(std::wstring_view name) {
    return PathBuilder(name).TrimTrailingSeparator().text();
}

}  // namespace

// A name replaces every other spelling of itself.
void CKivFolderMap::AddFolder(std::wstring_view name, std::wstring_view path) {
    const std::wstring key = FolderKey(name);
    RemoveSpellingsOf(key);
    Set(key, Variant(PathBuilder(path).EnsureTrailingSeparator().text()));
    Refold();
}

void CKivFolderMap::RemoveFolder(std::wstring_view name) {
    const std::wstring key = FolderKey(name);
    RemoveSpellingsOf(key);
    Remove(key);
    Refold();
}

// Those that the map itself takes for other names.
void CKivFolderMap::RemoveSpellingsOf(std::wstring_view key) {
    const std::wstring folded = FoldedFileName(key);
    ScopedLock lock(lock_);
    std::vector<std::wstring> spellings;
    for (const auto& [name, path] : entries_.entries()) {
        if (!EqualsNoCase(name, key) && FoldedFileName(name) == folded) spellings.push_back(name);
    }
    for (const std::wstring& name : spellings) entries_.Remove(*entries_.Find(name));
}

std::wstring CKivFolderMap::Resolve(std::wstring_view name) const {
    const std::shared_ptr<const FolderPrefixes<std::wstring>> folders = folded_.Get();
    if (folders->empty()) return {};
    // A folder leads the name only when something of the name lies below it.
    const PathBuilder full(name);
    PathBuilder parent = full;
    if (parent.RemoveLastSegment().TrimTrailingSeparator().IsRoot()) return {};
    size_t length = 0;
    const std::wstring* path = folders->Longest(parent.text(), &length);
    return path ? *path + full.text().substr(length + 1) : std::wstring();
}

void CKivFolderMap::Refold() {
    auto folders = std::make_shared<FolderPrefixes<std::wstring>>();
    ScopedLock lock(lock_);
    for (const auto& [key, path] : entries_.entries()) {
        if (path.vt == VT_BSTR) folders->Add(key, std::wstring(ViewOf(path.bstrVal)));
    }
    folded_.Set(std::move(folders));
}

}  // namespace tavrix
