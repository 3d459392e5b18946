#pragma once

#include <unordered_map>

#include "storage/files/disk_source.h"
#include "storage/files/package_reader.h"

namespace tavrix {

// The members of the package appended to the executable, and the disk for every other name. Without a package, or with
// one whose directory can't be read, there is only the disk.
class CKivPackage : public CKivDiskSource {
public:
    CKivPackage();

    OpenedFile Open(std::string_view name) override;

    // The name of the first entry; empty without a package.
    std::string MainScriptPath() const;

    // Of the executable less its package, as FormatDigest shows it. Without a package this reads the whole file, and
    // answers empty text when it can't.
    std::wstring ExecutableDigest() const;

    // Of the package's directory, in the same form; nothing without a package.
    std::optional<std::wstring> PackageDigest() const;

private:
    std::unique_ptr<PackageReader> reader_;
    std::unordered_map<std::wstring, std::optional<uint32_t>> directory_;
};

}  // namespace tavrix
