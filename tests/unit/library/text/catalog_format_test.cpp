#include "library/text/catalog_format.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

TEST(CatalogFormat, ParsesSectionsAndMessagesAndIgnoresTheRest) {
    const std::pair<const wchar_t*, CatalogLine> cases[] = {
        {L" [ en :1252]\t", CatalogSection{L"en", 1252}},
        {L"[en: -5x:6]", CatalogSection{L"en", -5}},
        {L"[a=b:]", CatalogSection{L"a=b", 0}},
        {L" a b = c=d ", CatalogMessage{L"a b", L"c=d"}},
        {L"a=", CatalogMessage{L"a", L""}},
        {LR"(a=\t\\n\r\n\q.\)", CatalogMessage{L"a", L"\t\\n\r\n."}},
        {L"a=\\\xD83D\xDE00.", CatalogMessage{L"a", L"."}},
        {L"[a=b", CatalogMessage{L"[a", L"b"}},
    };
    for (const auto& [line, parsed] : cases) EXPECT_TRUE(ParseCatalogLine(line) == parsed) << line;
    for (const wchar_t* line : {L"", L"[", L"[]", L"[fr]", L"[a=b]", L"[ :1]", L"words", L" =text"}) {
        EXPECT_TRUE(ParseCatalogLine(line) == CatalogLine()) << line;
    }
}

}  // namespace
}  // namespace tavrix
