#include "storage/files/package_format.h"

#include <gtest/gtest.h>

#include <array>

namespace tavrix {
namespace {

TEST(PackageTrailer, NeedsTheTagAndOffsetsInsideTheFile) {
    using Bytes = std::array<uint8_t, kPackageTrailerSize>;
    const Bytes good = {0, 1, 0, 0, 0x10, 1, 0, 0, '9', '4', '6', '5'};
    const std::optional<PackageTrailer> trailer = ParsePackageTrailer(good, 300);
    ASSERT_TRUE(trailer);
    EXPECT_EQ(trailer->key_block_offset, 256u);
    EXPECT_EQ(trailer->directory_offset, 272u);

    EXPECT_FALSE(ParsePackageTrailer(good, 283));
    for (const Bytes& bad :
         {Bytes{0, 1, 0, 0, 0x10, 1, 0, 0, '9', '4', '6', '6'}, Bytes{0, 1, 0, 0, 0x0F, 1, 0, 0, '9', '4', '6', '5'},
          Bytes{0xF8, 0xFF, 0xFF, 0xFF, 0x10, 1, 0, 0, '9', '4', '6', '5'},
          Bytes{0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, '9', '4', '6', '5'}}) {
        EXPECT_FALSE(ParsePackageTrailer(bad, 300));
    }
}

TEST(PackageDirectory, CutAnywhereGivesOnlyItsWholeEntries) {
    std::vector<uint8_t> bytes(512, 0xAA);
    const auto append = [&](const std::vector<uint8_t>& more) {
        for (const uint8_t byte : more) bytes.push_back(byte);
        return bytes.size();
    };
    append({'\\', 0, 0x2D, 0x4E, 0, 0, 0x34, 0x12, 0, 0});
    const size_t member_end = append(std::vector<uint8_t>(16, 0xBB));
    const size_t folder_end = append({'\\', 0, 'd', 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    append({0, 0, 'x', 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});

    for (size_t length = 0; length <= bytes.size(); ++length) {
        std::vector<PackageEntry> expected;
        if (length >= member_end) expected.push_back({L"\\\u4E2D", 0x1234});
        if (length >= folder_end) expected.push_back({L"\\d", std::nullopt});
        EXPECT_EQ(ParsePackageDirectory(std::span(bytes).first(length)), expected) << length;
    }
}

}  // namespace
}  // namespace tavrix
