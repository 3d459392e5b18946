// Splits HTML into the tokens the formatter works on. Free of Windows headers.
#pragma once

#include <optional>
#include <string_view>

namespace tavrix {

struct HtmlToken {
    enum class Kind {
        kEnd,
        // In text:
        kSpace,
        kWord,
        kStartTag,  // The text is the tag's name.
        kEndTag,    // Likewise.
        // In a tag:
        kName,  // An attribute's name or its unquoted value.
        kEquals,
        kQuotedValue,  // The text is what stands between the quotes.
        kStyleStart,
        kClose,
        // In a style attribute:
        kPropertyName,
        kPropertyValue,  // The text begins with the colon.
        kStyleEnd,
    };

    Kind kind;
    std::string_view text;  // Points into the input.
};

// Script elements and comments yield no tokens. No input is an error, and the whole scan takes linear time.
class HtmlScanner {
public:
    explicit HtmlScanner(std::string_view html) : rest_(html) {}

    // At the end of the input every call answers kEnd.
    HtmlToken Next();

    // After kStyleStart: the attribute's text up to the character that will end it.
    std::string_view PeekStyle() const;

private:
    enum class State { kText, kTag, kStyle };

    // Each consumes some input, and answers nothing when what it consumed is no token.
    std::optional<HtmlToken> ScanText();
    std::optional<HtmlToken> ScanMarkup();
    std::optional<HtmlToken> ScanTag();
    std::optional<HtmlToken> ScanStyle();

    void SkipScript();
    void SkipThrough(std::string_view terminator);
    std::string_view Take(size_t length);

    std::string_view rest_;
    State state_ = State::kText;
};

}  // namespace tavrix
