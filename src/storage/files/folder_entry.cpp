#include "storage/files/folder_entry.h"

#include "platform/status.h"
#include "platform/unique_handle.h"
#include "platform/windows_family.h"

namespace tavrix {
namespace {

std::wstring NameOf(const WIN32_FIND_DATAA& data) {
    return Widen(data.cFileName);
}

std::wstring NameOf(const WIN32_FIND_DATAW& data) {
    return data.cFileName;
}

template <typename Char, typename FindData>
HRESULT Find(HANDLE(WINAPI* first)(const Char*, FindData*), BOOL(WINAPI* next)(HANDLE, FindData*), const Char* pattern,
             const std::function<void(const FolderEntry&)>& visit) {
    FindData data;
    const UniqueFindHandle search(first(pattern, &data));
    if (!search) return LastErrorStatus();
    do {
        visit({NameOf(data), data.dwFileAttributes, data.ftCreationTime, data.ftLastAccessTime, data.ftLastWriteTime,
               uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow});
    } while (next(search.get(), &data));
    return StatusOf(GetLastError() == ERROR_NO_MORE_FILES);
}

DWORD AttributesOf(const std::wstring& path) {
    return CallNarrowOrWide(GetFileAttributesA, GetFileAttributesW, path.c_str());
}

}  // namespace

HRESULT FindFolderEntries(const std::wstring& pattern, std::vector<FolderEntry>* entries) {
    entries->clear();
    return VisitFolderEntries(pattern, [&](const FolderEntry& entry) { entries->push_back(entry); });
}

HRESULT VisitFolderEntries(const std::wstring& pattern, const std::function<void(const FolderEntry&)>& visit) {
    return IsWindows9x() ? Find(FindFirstFileA, FindNextFileA, Narrow(pattern).c_str(), visit)
                         : Find(FindFirstFileW, FindNextFileW, pattern.c_str(), visit);
}

bool ExistsOnDisk(const std::wstring& path) {
    return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolderOnDisk(const std::wstring& path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace tavrix
