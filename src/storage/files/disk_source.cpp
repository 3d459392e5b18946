#include "storage/files/disk_source.h"

#include "platform/lock.h"
#include "platform/text.h"
#include "storage/files/application_paths.h"
#include "storage/files/folder_entry.h"
#include "storage/files/safe_file.h"

namespace tavrix {
namespace {

Guarded<VirtualFolderResolver> virtual_folders;

}  // namespace

void SetVirtualFolderResolver(VirtualFolderResolver resolver) {
    virtual_folders.Set(std::move(resolver));
}

std::wstring PathOnDisk(std::wstring_view name) {
    if (const VirtualFolderResolver resolve = virtual_folders.Get()) {
        if (std::wstring path = resolve(name); !path.empty()) return path;
    }
    if (name.starts_with(L'\\')) name.remove_prefix(1);
    return ApplicationDirectory().append(name);
}

OpenedFile CKivDiskSource::Open(std::string_view name) {
    const std::wstring path = PathOnDisk(Widen(name));
    if (auto file = CKivSafeFile::OpenForReading(path)) return {.file = std::move(file)};
    return {.is_folder = IsFolderOnDisk(path)};
}

}  // namespace tavrix
