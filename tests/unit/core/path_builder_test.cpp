#include "core/path_builder.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

TEST(PathBuilder, AppendsBelowTheRoot) {
    const struct {
        const wchar_t *start, *appended, *expected;
    } cases[] = {
        {L"docs", L"a.txt", LR"(\docs\a.txt)"},
        {L"  a//./b/", L" c. / ..d/.../e", LR"(\a\b\c\d\e)"},
        {L"a", L"b/c/..", LR"(\a\b\)"},
        {L"a", L"../../..", LR"(\)"},
        {LR"(C:\dir)", LR"(..\..\x)", LR"(C:\x)"},
        {LR"(C:\dir\sub)", L"/x", LR"(C:\x)"},
        {LR"(C:\dir)", L"D:x", LR"(D:\x)"},
        {LR"(C:\dir)", LR"(// server.//share)", LR"(\\server\share)"},
        {LR"(\\server\share)", L"../../x", LR"(\\server\x)"},
        {L"scheme://server/a", LR"(..\..\b\c)", L"scheme://server/b/c"},
        {L"scheme://server/a", L"C:/b/c", LR"(C:\b\c)"},
    };
    for (const auto& [start, appended, expected] : cases) {
        EXPECT_EQ(PathBuilder(start).Append(appended).text(), expected);
    }
}

TEST(PathBuilder, RemovesTheLastSegmentOrStartsAgain) {
    const struct {
        const wchar_t *path, *last, *parent;
    } cases[] = {
        {LR"(C:\a\b.txt)", L"b.txt", LR"(C:\a)"},
        {LR"(C:\a)", L"a", LR"(C:\)"},
        {LR"(C:\a\)", L"", LR"(\)"},
        {L"http://host", L"", LR"(\)"},
        {LR"(a\file:stream)", L"stream", LR"(\a\file:)"},
    };
    for (const auto& [path, last, parent] : cases) {
        PathBuilder builder(path);
        EXPECT_EQ(builder.LastSegment(), last);
        EXPECT_EQ(builder.RemoveLastSegment().TrimTrailingSeparator().text(), parent);
    }
}

TEST(PathBuilder, KeepsTheNamesOfAFullPath) {
    EXPECT_EQ(PathBuilder::FromFullPath(LR"(C:\.apps\one\)").Append(LR"(..\two)").text(), LR"(C:\.apps\two)");
    EXPECT_EQ(PathBuilder::FromFullPath(LR"(\\host\.a\)").Append(L"../../b").text(), LR"(\\host\b)");
}

}  // namespace
}  // namespace tavrix
