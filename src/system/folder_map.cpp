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
    const std::shared_ptr<const FoldedFolders> folders = folded_.Get();
    if (folders->empty()) return {};
    const PathBuilder full(name);
    const std::wstring folded = FoldedFileName(full.text());
    for (PathBuilder folder = full; !folder.RemoveLastSegment().TrimTrailingSeparator().IsRoot();) {
        const size_t length = folder.text().size();
        if (const auto found = folders->find(std::wstring_view(folded).substr(0, length)); found != folders->end()) {
            return found->second + full.text().substr(length + 1);
        }
    }
    return {};
}

void CKivFolderMap::Refold() {
    auto folders = std::make_shared<FoldedFolders>();
    ScopedLock lock(lock_);
    // Of names that fold alike, the first stays.
    for (const auto& [key, path] : entries_.entries()) {
        if (path.vt == VT_BSTR) folders->try_emplace(FoldedFileName(key), ViewOf(path.bstrVal));
    }
    folded_.Set(std::move(folders));
}

}  // namespace tavrix
