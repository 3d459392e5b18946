#include "library/text/csv.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

TEST(Csv, ParsesLenientlyButRefusesAnOpenQuote) {
    const std::pair<const wchar_t*, std::vector<std::wstring>> cases[] = {
        {L"", {L""}},
        {LR"(a,"b,c",)", {L"a", L"b,c", L""}},
        {LR"("ab"c"d,"")", {L"abc\"d", L""}},
        {LR"("""a""",x"y)", {L"\"a\"", L"x\"y"}},
        {L" \"a,b\"\r\nc", {L" \"a", L"b\"\r\nc"}},
    };
    for (const auto& [line, fields] : cases) EXPECT_EQ(ParseCsvLine(line), fields);
    for (const wchar_t* line : {LR"(")", LR"(a,"b)", LR"("a"")"}) EXPECT_FALSE(ParseCsvLine(line)) << line;
}

}  // namespace
}  // namespace tavrix
