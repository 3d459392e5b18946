#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/folder_prefixes.h"
#include "core/simple_dictionary.h"

namespace tavrix {

// Virtual folders: names below the application's root that stand for physical folders elsewhere. Scripts only read it.
class CKivFolderMap : public CKivSimpleDictionary {
public:
    void AddFolder(std::wstring_view name, std::wstring_view path);
    void RemoveFolder(std::wstring_view name);

    // The physical path of a name that lies inside a virtual folder, the innermost one; else empty text. Names compare
    // as the file system compares them, so that every spelling of a name below the folder reaches the same file.
    std::wstring Resolve(std::wstring_view name) const;

private:
    void RemoveSpellingsOf(std::wstring_view key);
    // Made again after every change, which only the owner makes, and seldom.
    void Refold();

    Guarded<std::shared_ptr<const FolderPrefixes<std::wstring>>> folded_{
        std::make_shared<const FolderPrefixes<std::wstring>>()};
};

}  // namespace tavrix
