// Cuts the text of a server page into literal text, script and instructions. Free of Windows headers.
#pragma once

#include <string_view>
#include <vector>

namespace tavrix {

struct PagePiece {
    enum class Kind {
        kText,            // Written as it stands. White space alone is never a piece.
        kCode,            // <% text %>
        kExpression,      // <%= text %>
        kDirective,       // <%@ text = value %>
        kIncludeFile,     // <!-- #include file="text" -->
        kIncludeVirtual,  // <!-- #include virtual="text" -->
        kUnclosedBlock,   // A "<%" without its "%>"; always the last piece.
    };

    bool operator==(const PagePiece&) const = default;

    Kind kind;
    int line;  // Where it begins in the page, from 1.
    std::string_view text = {};
    std::string_view value = {};
};

// The pieces are views of the page.
std::vector<PagePiece> ParsePage(std::string_view page);

}  // namespace tavrix
