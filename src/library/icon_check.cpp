/*
 * Detects picture data that would be read as an icon but whose directory is cut off, empty or
 * reaches past the data. FindPicture skips the leading prefixes as the loader does, and
 * IsDamagedIcon then measures the directory and each image it lists against the bytes left.
 */
#include "library/icon_check.h"

#include <algorithm>

namespace tavrix {
namespace {

using namespace std::string_view_literals;

constexpr size_t kPrefixSize = 8;
// The last signature contains zeros, so it needs the literal suffix to keep its full length.
constexpr std::string_view kSignatures[] = {"GIF8", "BM", "\xFF\xD8", "\1\0\0\0"sv};

constexpr std::string_view kIconSignature = "\0\0"sv;
constexpr size_t kDirectoryHeadSize = 6;
constexpr size_t kDirectoryEntrySize = 16;

// Little-endian, read from the last byte back: 10 01 gives 0x0110, or 272. The caller makes sure
// the range lies within the data.
uint64_t ReadNumber(ByteSpan data, size_t offset, size_t size) {
    uint64_t number = 0;
    while (size-- > 0) number = number << 8 | data[offset + size];
    return number;
}

// The loader skips any number of prefixes, each a tag and a plausible length, and then reads that much as the picture.
ByteSpan FindPicture(ByteSpan data) {
    const size_t whole_size = data.size();
    size_t picture_size = whole_size;
    for (; data.size() >= kPrefixSize; data = data.subspan(kPrefixSize)) {
        const auto begins_with = [data](std::string_view text) { return AsText(data).starts_with(text); };
        const uint64_t length = ReadNumber(data, 4, 4);
        if (std::ranges::any_of(kSignatures, begins_with) || length == 0 || length > whole_size) break;
        picture_size = static_cast<size_t>(length);
    }
    // A length is checked against the whole data, so it can exceed what follows its prefix: of 30
    // bytes with a prefix that says 25, only 22 are left.
    return data.first(std::min(picture_size, data.size()));
}

}  // namespace

bool IsDamagedIcon(ByteSpan data) {
    const ByteSpan icon = FindPicture(data);
    if (!AsText(icon).starts_with(kIconSignature)) return false;
    if (icon.size() < kDirectoryHeadSize) return true;

    // Two images make 6 + 2 * 16 = 38 bytes.
    const size_t directory_size = kDirectoryHeadSize + ReadNumber(icon, 4, 2) * kDirectoryEntrySize;
    if (directory_size == kDirectoryHeadSize || directory_size > icon.size()) return true;
    for (size_t entry = kDirectoryHeadSize; entry < directory_size; entry += kDirectoryEntrySize) {
        const uint64_t image_size = ReadNumber(icon, entry + 8, 4);
        const uint64_t image_offset = ReadNumber(icon, entry + 12, 4);
        // Both numbers have 32 bits, so their 64-bit sum cannot wrap around.
        if (image_offset + image_size > icon.size()) return true;
    }
    return false;
}

}  // namespace tavrix
