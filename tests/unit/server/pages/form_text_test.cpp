/*
 * Checks the splitting of forms, cookies and cookie sub-keys into pairs still encoded, and the
 * removal of one cookie.
 */
#include "server/pages/form_text.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

using Pairs = std::vector<EncodedPair>;

TEST(FormText, Splits) {
    // The first equals sign divides a pair, and a pair without a name is dropped. Only forms keep
    // a name without an equals sign.
    EXPECT_EQ(SplitForm("a=1=2&&=5&debug&a="), (Pairs{{"a", "1=2"}, {"debug", ""}, {"a", ""}}));
    EXPECT_EQ(SplitCookies("a=1;  flag; =x; d=k=1&l=2; c"), (Pairs{{"a", "1"}, {"d", "k=1&l=2"}}));
    EXPECT_EQ(SplitSubKeys("a&b=1&=2&c=&tail"), (Pairs{{"a&b", "1"}, {"c", ""}}));
}

TEST(FormText, CutsOnlyTheCookieOfThatName) {
    const std::tuple<std::string, const char*, const char*> cases[] = {
        {"a=1; ID=abc; b=2", "abc", "a=1;  b=2"},
        {"XID=1; a=ID=2; ID=3", "3", "XID=1; a=ID=2; "},
        {"ID =1; id=2; ", "", "ID =1; id=2; "},
    };
    // Copies each case, because CutCookie changes the header in place.
    for (auto [header, value, rest] : cases) {
        EXPECT_EQ(CutCookie(header, "ID"), value);
        EXPECT_EQ(header, rest);
    }
}

}  // namespace
}  // namespace tavrix
