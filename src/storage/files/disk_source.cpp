#include "storage/files/disk_source.h"

#include "platform/lock.h"
#include "platform/text.h"
#include "storage/files/application_paths.h"
#include "storage/files/folder_entry.h"
#include "storage/files/safe_file.h"

namespace tavrix {
namespace {

// Read for every file that is opened, which should copy nothing.
Guarded<std::shared_ptr<const VirtualFolderResolver>> virtual_folders;

// Failures that leave open whether a file of the name exists: the process or the system is short of memory or handles,
// or another holds the file for now. Every other failure comes of the name.
bool SaysNothingOfTheName(DWORD error) {
    switch (error) {
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_TOO_MANY_OPEN_FILES:
        case ERROR_NO_SYSTEM_RESOURCES:
        case ERROR_NONPAGED_SYSTEM_RESOURCES:
        case ERROR_PAGED_SYSTEM_RESOURCES:
        case ERROR_WORKING_SET_QUOTA:
        case ERROR_PAGEFILE_QUOTA:
        case ERROR_COMMITMENT_LIMIT:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_BUSY:
            return true;
        default:
            return false;
    }
}

// A folder opened as a file fails with "access denied", so a name that the system found nowhere is none, and a missing
// file costs one search of its folder rather than two.
bool MayBeFolder(std::wstring_view path, DWORD error) {
    if (path.ends_with(L'\\') || path.ends_with(L'/')) return true;
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

}  // namespace

void SetVirtualFolderResolver(VirtualFolderResolver resolver) {
    virtual_folders.Set(resolver ? std::make_shared<const VirtualFolderResolver>(std::move(resolver)) : nullptr);
}

std::wstring PathOnDisk(std::wstring_view name) {
    if (const std::shared_ptr<const VirtualFolderResolver> resolve = virtual_folders.Get()) {
        if (std::wstring path = (*resolve)(name); !path.empty()) return path;
    }
    if (name.starts_with(L'\\')) name.remove_prefix(1);
    return InApplicationDirectory(name);
}

OpenedFile CKivDiskSource::Open(std::string_view name) {
    const std::wstring path = PathOnDisk(Widen(name));
    if (auto file = CKivSafeFile::OpenForReading(path)) return {.file = std::move(file)};
    const DWORD error = GetLastError();
    if (MayBeFolder(path, error) && IsFolderOnDisk(path)) return {.is_folder = true};
    return {.failure = SaysNothingOfTheName(error) ? Win32Status(error) : S_OK};
}

}  // namespace tavrix
