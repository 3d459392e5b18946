#include "storage/files/library_package.h"

#include <atomic>

#include "core/paths.h"
#include "platform/text.h"
#include "storage/files/current_file_source.h"
#include "storage/files/package_reader.h"

namespace tavrix {
namespace {

constexpr std::wstring_view kMainScriptName = L"\\main.kiv";

// Of the whole process, whichever System object asks.
std::atomic<uint32_t> mounted_libraries = 0;

std::unique_ptr<PackageReader> OpenLibrary(std::string_view path) {
    OpenedFile opened = OpenSourceFile(path);
    if (FAILED(opened.failure)) throw StatusError(opened.failure);
    std::unique_ptr<PackageReader> reader = opened.file ? PackageReader::Open(std::move(opened.file)) : nullptr;
    if (!reader) throw StatusError(REGDB_E_CLASSNOTREG);
    return reader;
}

std::wstring MountPoint(std::string_view folder) {
    // As a first part it loses its final separator, and the root becomes empty text.
    const std::optional<std::string> normalized = NormalizePath(folder, {});
    if (!normalized) throw StatusError(Win32Status(ERROR_INVALID_NAME));
    return Widen(*normalized);
}

}  // namespace

MountedLibrary MountLibrary(std::string_view path, std::string_view folder) {
    const std::shared_ptr<CKivFileCache> cache = CurrentFileSource();
    const std::wstring mount_point = MountPoint(folder);
    const std::unique_ptr<PackageReader> reader = OpenLibrary(path);

    MountedLibrary library{0, FormatDigest(reader->ContentDigest()), std::nullopt};
    std::unordered_map<std::wstring, std::shared_ptr<const FileCacheEntry>> members{{MemberKey(mount_point), nullptr}};
    for (const auto& [name, offset] : reader->entries()) {
        const std::wstring key = MemberKey(mount_point + name);
        members[key] = offset ? reader->ReadMember(key, *offset) : nullptr;
        if (offset && name == kMainScriptName) library.main_script = Narrow(mount_point + name);
    }
    for (const auto& [key, entry] : members) cache->Put(key, entry);
    library.number = mounted_libraries++;
    return library;
}

}  // namespace tavrix
