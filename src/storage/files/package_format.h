// The trailer and the directory of a package (docs/formats.md). Free of Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavrix {

inline constexpr size_t kPackageTrailerSize = 12;
inline constexpr size_t kPackageKeyBlockSize = 16;

struct PackageTrailer {
    uint32_t key_block_offset;  // which is also the length of the opening part
    uint32_t directory_offset;
};

struct PackageEntry {
    std::wstring name;
    std::optional<uint32_t> offset;  // of the member's stream; a folder has none

    bool operator==(const PackageEntry&) const = default;
};

// Answers nothing unless the tag is right and both offsets lie, in order, inside a file of that length.
std::optional<PackageTrailer> ParsePackageTrailer(std::span<const uint8_t, kPackageTrailerSize> bytes,
                                                  uint64_t file_length);

// The entries of an inflated directory, in order, up to its end mark or the last one that is whole.
std::vector<PackageEntry> ParsePackageDirectory(std::span<const uint8_t> bytes);

}  // namespace tavrix
