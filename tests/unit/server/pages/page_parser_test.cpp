#include "server/pages/page_parser.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

using enum PagePiece::Kind;

TEST(PageParser, CutsAPageIntoPieces) {
    const std::pair<const char*, std::vector<PagePiece>> cases[] = {
        {" \r\n", {}},
        {"<p>a < b</p>\n", {{kText, 1, "<p>a < b</p>\n"}}},
        {"a\r\n<%\r\nx\r\ny \r\n%> \r\n<% = z %><%=%>b",
         {{kText, 1, "a\r\n"}, {kCode, 3, "x\r\ny"}, {kExpression, 6, "z"}, {kText, 6, "b"}}},
        {"\r\r<%x%>", {{kCode, 3, "x"}}},
        {"<%@ A = \"x y\" B='z' C=1%>",
         {{kDirective, 1, "A", "x y"}, {kDirective, 1, "B", "z"}, {kDirective, 1, "C", "1"}}},
        {"<%@A=1\nx = 2 %>", {{kDirective, 1, "A", "1"}, {kCode, 2, "x = 2"}}},
        // A name without "=" ends the list; the rest is code.
        {"<%@ A=1 B C %>", {{kDirective, 1, "A", "1"}, {kCode, 1, "C"}}},
        {"a<!-- # Include FILE = \"a-b.inc\" -->\n<!--#include virtual=/c-->",
         {{kText, 1, "a"}, {kIncludeFile, 1, "a-b.inc"}, {kIncludeVirtual, 2, "/c"}}},
        {"<!-- #include other=x --><!--#include file=x", {{kText, 1, "<!-- #include other=x --><!--#include file=x"}}},
        {"a\n<% x %", {{kText, 1, "a\n"}, {kUnclosedBlock, 2}}},
        {"<%>", {{kUnclosedBlock, 1}}},
    };
    for (const auto& [page, pieces] : cases) EXPECT_EQ(ParsePage(page), pieces) << page;
}

}  // namespace
}  // namespace tavrix
