#pragma once

#include <string>
#include <string_view>

#include "core/simple_dictionary.h"

namespace tavrix {

// Virtual folders: names below the application's root that stand for physical folders elsewhere. Scripts only read it.
class CKivFolderMap : public CKivSimpleDictionary {
public:
    void AddFolder(std::wstring_view name, std::wstring_view path);
    void RemoveFolder(std::wstring_view name);

    // The physical path of a name that lies inside a virtual folder, the innermost one; else empty text.
    std::wstring Resolve(std::wstring_view name) const;
};

}  // namespace tavrix
