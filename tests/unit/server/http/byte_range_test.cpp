/*
 * Checks how a Range header and a file's size select the whole file, one part of it or a refusal.
 * A header that cannot be read as a byte range counts as absent and selects the whole file.
 */
#include "server/http/byte_range.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

using Kind = ByteRange::Kind;

TEST(ByteRange, StaysWithinTheFile) {
    // More than 32 bits can hold, so an offset or length cut to 32 bits would show.
    constexpr uint64_t kLarge = 6'000'000'000;
    const ByteRange whole{Kind::kWhole, 0, 1000};
    const ByteRange refused{Kind::kUnsatisfiable};
    // A range is its kind, first byte and length. For 1000 bytes, -100 means the last 100, so it
    // starts at 900; an end far past the file is cut, which leaves 10 bytes from 990.
    const std::tuple<const char*, uint64_t, ByteRange> cases[] = {
        {"", 1000, whole},
        {"lines=1-2", 1000, whole},
        {"bytes=a-b", 1000, whole},
        {"bytes=0-", 1000, whole},
        {"bytes=0-0", 1000, whole},
        {"BYTES=100-", 1000, {Kind::kPart, 100, 900}},
        {"bytes=5-5,7-9", 1000, {Kind::kPart, 5, 1}},
        {"bytes=1--2", 1000, whole},
        {"bytes=1-+2", 1000, whole},
        {"bytes=1-2;", 1000, whole},
        {"bytes=1-2 x", 1000, whole},
        {"bytes=1 - 2 ", 1000, {Kind::kPart, 1, 2}},
        {"bytes=-100", 1000, {Kind::kPart, 900, 100}},
        {"bytes=-5000", 1000, {Kind::kPart, 0, 1000}},
        {"bytes=990-99999999999999999999999", 1000, {Kind::kPart, 990, 10}},
        {"bytes=5000000000-", kLarge, {Kind::kPart, 5'000'000'000, 1'000'000'000}},
        {"bytes=1000-", 1000, refused},
        {"bytes=99999999999999999999999-", 1000, refused},
        {"bytes=5-0", 1000, refused},
        {"bytes=0-5", 0, {Kind::kWhole, 0, 0}},
    };
    for (const auto& [header, size, range] : cases) EXPECT_EQ(SelectRange(header, size), range) << header;
}

}  // namespace
}  // namespace tavrix
