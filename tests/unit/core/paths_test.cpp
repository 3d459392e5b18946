#include "core/paths.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

TEST(NormalizePath, JoinsAndResolvesSegments) {
    const struct {
        const char *first, *second, *expected;
    } cases[] = {
        {"", "", ""},
        {"", "/", R"(\)"},
        {R"(\)", "a/./b/../c/", R"(\a\c\)"},
        {R"(\dir\)", "", R"(\dir)"},
        {"dir", R"(\\a//b)", R"(\dir\a\b)"},
        {R"(\x\y\)", R"(..\z.kiv)", R"(\x\z.kiv)"},
        {"", ".htaccess/..a/b.", R"(\.htaccess\..a\b.)"},
        {"", "a/b/..", R"(\a\)"},
        {"", "a/.", R"(\a\)"},
        {"a/b/..", "c", R"(\a\c)"},
        {R"(\)", "../../x", R"(\x)"},
        {"..", "..", R"(\)"},
        {"", "a/../../..", R"(\)"},
        {"", ".../.. /x", R"(\x)"},
    };
    for (const auto& [first, second, expected] : cases) {
        EXPECT_EQ(NormalizePath(first, second), expected) << first << " + " << second;
    }
}

TEST(NormalizePath, NeverCutsAPathToTheNameOfAnotherFile) {
    const std::string longest(kMaxPathLength - 1, 'a');
    EXPECT_EQ(NormalizePath(longest), "\\" + longest);
    EXPECT_EQ(NormalizePath(longest + "b"), std::nullopt);
    EXPECT_EQ(NormalizePath(longest + "/"), std::nullopt);
    EXPECT_EQ(NormalizePath(std::string_view("a.asp\0.txt", 10)), std::nullopt);
}

}  // namespace
}  // namespace tavrix
