/*
 * Checks that the ASCII helpers fold, compare, match and trim by ASCII rules alone, whatever other
 * characters the text holds.
 */
#include "platform/ascii.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

TEST(Ascii, OnlyTheLettersAToZFold) {
    EXPECT_TRUE(EqualsNoCase("Content-Type", "cONTENT-tYPE"));
    // These stand next to A to Z and differ by the same 0x20 as a letter's two cases.
    EXPECT_FALSE(EqualsNoCase("@[", "`{"));
    EXPECT_FALSE(EqualsNoCase(L"\u00C4", L"\u00E4"));
    EXPECT_EQ(LowerAscii<char>("@AZ[\xC4"), "@az[\xC4");
    EXPECT_EQ(UpperAscii<char>("`az{\xE4"), "`AZ{\xE4");
}

TEST(Ascii, OrdersByUnsignedLowerCaseUnitsThenByLength) {
    EXPECT_LT(CompareNoCase("a", "B"), 0);
    // The underscore is 0x5F, above A (0x41) but below a (0x61), so this holds only when letters
    // fold to lower case.
    EXPECT_LT(CompareNoCase("_", "A"), 0);
    EXPECT_LT(CompareNoCase("z", "\xE4"), 0);
    EXPECT_GT(CompareNoCase("abc", "AB"), 0);
}

TEST(Ascii, AnAffixLongerThanTheTextDoesNotMatch) {
    EXPECT_TRUE(StartsWithNoCase("index.ASP", "INDEX"));
    EXPECT_TRUE(EndsWithNoCase("index.ASP", ".asp"));
    EXPECT_FALSE(StartsWithNoCase("in", "index"));
    EXPECT_FALSE(EndsWithNoCase("sp", ".asp"));
}

TEST(Ascii, TrimsAsciiSpaceAtBothEndsOnly) {
    EXPECT_EQ(TrimSpace(" \t\r\na b\v\f"), "a b");
    EXPECT_EQ(TrimSpace("  "), "");
    EXPECT_EQ(TrimSpace("\xA0x"), "\xA0x");
}

}  // namespace
}  // namespace tavrix
