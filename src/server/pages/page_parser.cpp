#include "server/pages/page_parser.h"

#include <algorithm>

#include "server/http/text_cursor.h"

namespace tavrix {
namespace {

using Kind = PagePiece::Kind;

constexpr std::string_view kQuotes = "\"'";

char LineEndOf(std::string_view text) {
    const size_t first = text.find_first_of("\r\n");
    return first == std::string_view::npos ? '\n' : text[first];
}

class PageParser {
public:
    explicit PageParser(std::string_view page)
        : cursor_(page), text_start_(page.data()), line_end_(LineEndOf(page)), counted_(page.data()) {}

    std::vector<PagePiece> Parse() && {
        for (cursor_.TakeUntilAny("<"); !cursor_.AtEnd(); cursor_.TakeUntilAny("<")) {
            if (cursor_.rest().starts_with("<%")) {
                ReadBlock();
            } else if (!ReadInclude()) {
                cursor_.Take(1);
            }
        }
        FlushText();
        return std::move(pieces_);
    }

private:
    // Pieces come in the order of the page, so every line is counted once.
    void Add(Kind kind, std::string_view text, std::string_view value = {}) {
        line_ += static_cast<int>(std::count(counted_, text.data(), line_end_));
        counted_ = text.data();
        pieces_.push_back({kind, line_, text, value});
    }

    void FlushText() {
        const std::string_view text(text_start_, cursor_.rest().data());
        if (!TrimSpace(text).empty()) Add(Kind::kText, text);
    }

    void ReadBlock() {
        FlushText();
        cursor_.Skip("<%");
        const size_t end = cursor_.rest().find("%>");
        TextCursor block(cursor_.Take(end));
        cursor_.Skip("%>");
        text_start_ = cursor_.rest().data();

        block.SkipAny(TextCursor::kWhiteSpace);
        if (end == std::string_view::npos) return Add(Kind::kUnclosedBlock, block.Take(0));
        const Kind kind = block.Skip("=") ? Kind::kExpression : Kind::kCode;
        if (kind == Kind::kCode && block.Skip("@")) ReadDirectives(block);
        if (const std::string_view script = TrimSpace(block.rest()); !script.empty()) Add(kind, script);
    }

    void ReadDirectives(TextCursor& block) {
        for (;;) {
            block.SkipAny(TextCursor::kBlanks);
            const std::string_view name = block.TakeUntilAny("= \t\r\n");
            block.SkipAny(TextCursor::kBlanks);
            if (!block.Skip("=")) return;
            block.SkipAny(TextCursor::kBlanks);
            const bool quoted = block.rest().find_first_of(kQuotes) == 0;
            block.SkipAny(kQuotes);
            Add(Kind::kDirective, name, block.TakeUntilAny(quoted ? "\"'\r\n" : TextCursor::kWhiteSpace));
            block.SkipAny(kQuotes);
        }
    }

    // Leaves the cursor where it is unless an include comment begins there.
    bool ReadInclude() {
        TextCursor comment = cursor_;
        const auto word = [&comment](std::string_view expected) {
            if (!comment.Skip(expected)) return false;
            comment.SkipAny(TextCursor::kBlanks);
            return true;
        };
        if (!word("<!--") || !word("#") || !word("include")) return false;
        const bool is_virtual = word("virtual");
        if (!(is_virtual || word("file")) || !word("=")) return false;
        comment.SkipAny(kQuotes);
        std::string_view name = comment.TakeUntilAny(">");
        if (!comment.Skip(">")) return false;
        name = name.substr(0, name.find_last_not_of(" \t-\"'") + 1);

        FlushText();
        Add(is_virtual ? Kind::kIncludeVirtual : Kind::kIncludeFile, name);
        cursor_ = comment;
        text_start_ = cursor_.rest().data();
        return true;
    }

    TextCursor cursor_;
    const char* text_start_;
    char line_end_;
    const char* counted_;
    int line_ = 1;
    std::vector<PagePiece> pieces_;
};

}  // namespace

std::vector<PagePiece> ParsePage(std::string_view page) {
    return PageParser(page).Parse();
}

}  // namespace tavrix
