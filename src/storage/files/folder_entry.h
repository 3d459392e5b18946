// What the platform says about files and folders on disk, without opening them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace tavrix {

struct FolderEntry {
    std::wstring name;
    DWORD attributes = 0;
    FILETIME created{};
    FILETIME last_accessed{};
    FILETIME last_modified{};
    uint64_t size = 0;

    bool is_folder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

// The entries that a path matches, whose last segment may hold wildcards; "." and ".." are among them. A success gives
// at least one.
HRESULT FindFolderEntries(const std::wstring& pattern, std::vector<FolderEntry>* entries);

// The same, one entry at a time as the platform finds them, so that a folder of any size takes the memory of one. A
// failure may come after some entries.
HRESULT VisitFolderEntries(const std::wstring& pattern, const std::function<void(const FolderEntry&)>& visit);

bool ExistsOnDisk(const std::wstring& path);
bool IsFolderOnDisk(const std::wstring& path);

}  // namespace tavrix
