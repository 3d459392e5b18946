#include "storage/files/package_format.h"

namespace tavrix {
namespace {

constexpr uint32_t kPackageTag = 0x35363439;  // "9465"
constexpr uint32_t kFolderMark = 0xFFFFFFFF;
constexpr size_t kDirectoryHeaderSize = 512;
constexpr size_t kMemberExtraSize = 16;

bool Skip(std::span<const uint8_t>& bytes, size_t count) {
    if (bytes.size() < count) return false;
    bytes = bytes.subspan(count);
    return true;
}

template <typename Number>
std::optional<Number> Take(std::span<const uint8_t>& bytes) {
    const uint8_t* const start = bytes.data();
    if (!Skip(bytes, sizeof(Number))) return std::nullopt;
    Number value = 0;
    for (size_t i = 0; i < sizeof(Number); ++i) value |= static_cast<Number>(Number{start[i]} << (8 * i));
    return value;
}

std::optional<PackageEntry> TakeEntry(std::span<const uint8_t>& bytes) {
    PackageEntry entry;
    while (const uint16_t unit = Take<uint16_t>(bytes).value_or(0)) entry.name += static_cast<wchar_t>(unit);
    const std::optional<uint32_t> value = Take<uint32_t>(bytes);
    if (entry.name.empty() || !value) return std::nullopt;
    if (*value != kFolderMark) {
        if (!Skip(bytes, kMemberExtraSize)) return std::nullopt;
        entry.offset = value;
    }
    return entry;
}

}  // namespace

std::optional<PackageTrailer> ParsePackageTrailer(std::span<const uint8_t, kPackageTrailerSize> bytes,
                                                  uint64_t file_length) {
    std::span<const uint8_t> rest = bytes;
    const PackageTrailer trailer{*Take<uint32_t>(rest), *Take<uint32_t>(rest)};
    if (Take<uint32_t>(rest) != kPackageTag) return std::nullopt;
    if (uint64_t{trailer.key_block_offset} + kPackageKeyBlockSize > trailer.directory_offset) return std::nullopt;
    if (uint64_t{trailer.directory_offset} + kPackageTrailerSize > file_length) return std::nullopt;
    return trailer;
}

std::vector<PackageEntry> ParsePackageDirectory(std::span<const uint8_t> bytes) {
    std::vector<PackageEntry> entries;
    if (!Skip(bytes, kDirectoryHeaderSize)) return entries;
    while (std::optional<PackageEntry> entry = TakeEntry(bytes)) entries.push_back(std::move(*entry));
    return entries;
}

}  // namespace tavrix
