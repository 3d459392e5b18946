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
    return {.is_folder = IsFolderOnDisk(path)};
}

}  // namespace tavrix
