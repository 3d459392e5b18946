#pragma once

#include "core/openssl.h"
#include "platform/lock.h"
#include "storage/files/cache_file.h"
#include "storage/files/package_format.h"

namespace tavrix {

// The MD5 digest of the bytes from `begin` up to `end`. Throws StatusError when they can't all be read.
Md5::Digest DigestOfRange(ByteFile& file, uint64_t begin, uint64_t end);

// How a digest is shown: upper-case hexadecimal in groups of 10, 4, 4, 4 and 10 digits.
std::wstring FormatDigest(const Md5::Digest& digest);

// The container that applications and libraries share (docs/formats.md). Threads may share a reader.
class PackageReader : NonCopyable {
public:
    // Null for a file without a package's trailer. A directory that can't be read throws StatusError.
    static std::unique_ptr<PackageReader> Open(std::unique_ptr<SourceFile> file);

    PackageReader(std::unique_ptr<SourceFile> file, PackageTrailer trailer);

    const std::vector<PackageEntry>& entries() const { return entries_; }

    // Inflates a member whole, or throws StatusError. `key` is the MemberKey under which it will be known.
    std::shared_ptr<const FileCacheEntry> ReadMember(std::wstring_view key, uint32_t offset);

    const Md5::Digest& opening_digest() const { return opening_digest_; }
    const Md5::Digest& directory_digest() const { return directory_digest_; }
    // Of everything after the key block.
    Md5::Digest ContentDigest();

private:
    std::vector<uint8_t> ReadDirectory();
    std::vector<uint8_t> ReadStream(ByteFile& source) const;

    CriticalSection lock_;  // Held while the file's position matters.
    const std::unique_ptr<SourceFile> file_;
    const PackageTrailer trailer_;
    const std::chrono::sys_seconds time_;
    Md5::Digest opening_digest_;
    Md5::Digest directory_digest_;
    Md5::Digest key_;
    std::vector<PackageEntry> entries_;
};

}  // namespace tavrix
