#include "storage/streams/character_counter.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

size_t TakeByteByByte(CharacterCounter counter, std::string_view text) {
    size_t taken = 0;
    for (const char& byte : text) taken += counter.Take({&byte, 1});
    return taken;
}

TEST(CharacterCounter, CountsUtf8) {
    const struct {
        std::string_view text;
        size_t characters, bytes;
    } cases[] = {
        {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z", 3, 9},
        {"\xFC\x80\x80\x80\x80\x80z", 1, 6},
        {"\x80\xFE\xFF\x80z", 3, 3},
        {"\xE4\xB8xyz", 1, 3},  // a sequence that is broken off does not count
        {"xy", 5, 2},
    };
    for (const auto& [text, characters, bytes] : cases) {
        EXPECT_EQ(CharacterCounter::ForUtf8(characters).Take(text), bytes);
        EXPECT_EQ(TakeByteByByte(CharacterCounter::ForUtf8(characters), text), bytes);
    }
}

TEST(CharacterCounter, NeverTakesATrailByteForALeadByte) {
    const auto counter = CharacterCounter::ForDoubleBytes(3, [](char byte) { return (byte & 0x80) != 0; });
    EXPECT_EQ(TakeByteByByte(counter, "\xD6\xD0x\x95\x5Cyz"), 5u);
}

}  // namespace
}  // namespace tavrix
