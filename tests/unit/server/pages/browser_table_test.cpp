/*
 * Checks the user agent patterns, and how a table's sections are chosen and inherit from one
 * another.
 */
#include "server/pages/browser_table.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

TEST(BrowserTable, MatchesWildcards) {
    // A # stands for one digit, and case counts. The last pattern fails only at its end, so trying
    // every split for every star would take far too long.
    const std::tuple<const char*, std::string, bool> cases[] = {
        {"*", "", true},
        {"a*", "a", true},
        {"a*b", "ab", true},
        {"a**", "a", false},
        {"a**", "ab", true},
        {"a?", "a", false},
        {"Opera#", "Opera7", true},
        {"Opera#", "Opera#", false},
        {"*ab", "aab", true},
        {"*A", "a", false},
        {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", std::string(128, 'a'), false},
    };
    for (const auto& [pattern, text, matches] : cases) EXPECT_EQ(MatchUserAgent(pattern, text), matches) << pattern;
}

TEST(BrowserTable, ChoosesASectionAndInherits) {
    // Taking over a parent replaces what the section had set before, so "Platform=lost"
    // disappears. Only TRUE switches a feature on, hence Tables=1 does not.
    const BrowserTable table(
        "browser=early\r\n[IE]\r\n browser = IE \r\nFrames=TRUE\r\nTables=1\r\nCSS=2.1\r\n;Platform=no\r\n"
        "[*MSIE*]\nPlatform=lost\nparent=IE\n"
        "[*MSIE 6*]\nparent=IE\nMajorVer=6\n"
        "[MSIE 6]\nparent=Later\n[Later]\nbrowser=Later");
    const BrowserRecord& six = table.Find("x MSIE 6.0");
    EXPECT_EQ(six.type, "IE 6");
    EXPECT_EQ(six.css_version, 2);
    EXPECT_TRUE(six.frames);
    EXPECT_FALSE(six.tables);
    EXPECT_EQ(table.Find("MSIE 5").type, "IE");
    EXPECT_EQ(table.Find("MSIE 5").platform, "Unknown");
    // This section names a parent that is defined further down, so it inherits nothing and keeps
    // the defaults.
    EXPECT_EQ(table.Find("MSIE 6").name, "Unknown Browser");
    EXPECT_EQ(table.Find("other").name, "Unknown Browser");
}

}  // namespace
}  // namespace tavrix
