/*
 * Cuts HTML into tokens by eating a view of the input from the front, so token texts are slices
 * and nothing is copied. Next hands what is left to the scan function for the current state: text,
 * a tag, or a quoted style attribute within a tag. Markup leads from text into a tag, and ">"
 * leads back. The scan functions run only while input is left, and each must consume at least one
 * character, or Next would never finish.
 */
#include "library/text/html_scanner.h"

#include "platform/ascii.h"

namespace tavrix {
namespace {

using enum HtmlToken::Kind;

constexpr size_t kNotFound = std::string_view::npos;

constexpr std::string_view kWhiteSpace = " \t\r\n";
constexpr std::string_view kWordEnders = " \t\r\n<";
// The slash ends a tag's name, so "<br/>" gives the name "br"; the slash then follows as a kName
// token.
constexpr std::string_view kTagNameEnders = " \t\r\n\"'/=>\\";
constexpr std::string_view kNameEnders = " \t\r\n\"'=>";
constexpr std::string_view kStyleEnders = "\r\n\"'";
constexpr std::string_view kPropertyNameEnders = " \t\r\n\"':;";
constexpr std::string_view kPropertyValueEnders = "\r\n\"':;";

// A position of npos is merely out of range here, so the result of a failed search can be passed
// in unchecked.
bool HasAt(std::string_view text, size_t position, std::string_view choices) {
    return position < text.size() && choices.find(text[position]) != kNotFound;
}

// Whether `text` begins with `opening` and the tag name ends there.
bool StartsWithTag(std::string_view text, std::string_view opening) {
    return StartsWithNoCase(text, opening) && HasAt(text, opening.size(), "> \t\r\n");
}

// The length of `style = "` at the start of `text`, or 0.
size_t StyleStartLength(std::string_view text) {
    constexpr std::string_view kStyle = "style";
    if (!StartsWithNoCase(text, kStyle)) return 0;
    // For `style = "` equals is 6 and quote is 8, so the length is 9. An unquoted value gives 0,
    // and the attribute is then scanned as ordinary names.
    const size_t equals = text.find_first_not_of(kWhiteSpace, kStyle.size());
    if (!HasAt(text, equals, "=")) return 0;
    const size_t quote = text.find_first_not_of(kWhiteSpace, equals + 1);
    return HasAt(text, quote, "\"'") ? quote + 1 : 0;
}

}  // namespace

HtmlToken HtmlScanner::Next() {
    while (!rest_.empty()) {
        const auto token = state_ == State::kText ? ScanText() : state_ == State::kTag ? ScanTag() : ScanStyle();
        if (token) return *token;
    }
    // Input that stops inside a tag or style also ends here, with no kClose or kStyleEnd before
    // it.
    return {kEnd, {}};
}

std::string_view HtmlScanner::PeekStyle() const {
    // Stops at the same characters as ScanStyle, so the caller sees exactly the text that will be
    // scanned as style.
    return rest_.substr(0, rest_.find_first_of(kStyleEnders));
}

std::optional<HtmlToken> HtmlScanner::ScanText() {
    if (rest_.front() == '<') return ScanMarkup();
    if (HasAt(rest_, 0, kWhiteSpace)) return HtmlToken{kSpace, Take(rest_.find_first_not_of(kWhiteSpace))};
    return HtmlToken{kWord, Take(rest_.find_first_of(kWordEnders))};
}

std::optional<HtmlToken> HtmlScanner::ScanMarkup() {
    // Without a ">" this is scanned as an ordinary tag. The search can fail only once, since the
    // text state is then never reached again, and so the scan stays linear.
    if (StartsWithTag(rest_, "<script") && rest_.find('>') != kNotFound) {
        SkipScript();
        return std::nullopt;
    }

    const bool is_end_tag = rest_.starts_with("</");
    const size_t name_start = is_end_tag ? 2 : 1;
    // In "a < b" the "<" becomes a word by itself.
    if (name_start == rest_.size() || !(IsAsciiLetter(rest_[name_start]) || rest_[name_start] == '!')) {
        return HtmlToken{kWord, Take(1)};
    }
    Take(name_start);
    const std::string_view name = Take(rest_.find_first_of(kTagNameEnders));

    // The longest match wins, so "<!--text" is a tag of that name and no comment.
    if (!is_end_tag && name == "!--") {
        SkipThrough("-->");
        return std::nullopt;
    }
    state_ = State::kTag;
    return HtmlToken{is_end_tag ? kEndTag : kStartTag, name};
}

std::optional<HtmlToken> HtmlScanner::ScanTag() {
    const char first = rest_.front();
    if (first == '=') return HtmlToken{kEquals, Take(1)};
    if (first == '>') {
        state_ = State::kText;
        return HtmlToken{kClose, Take(1)};
    }
    if (first == '"' || first == '\'') {
        Take(1);
        const size_t end = rest_.find_first_of(first == '"' ? "\"\r\n" : "'\r\n");
        // With no partner on the same line, only the opening quote is dropped and the text after
        // it is scanned as names. For `"ab"` end is 2: three characters are consumed and the token
        // is "ab".
        if (end == kNotFound || rest_[end] != first) return std::nullopt;
        return HtmlToken{kQuotedValue, Take(end + 1).substr(0, end)};
    }
    if (HasAt(rest_, 0, kWhiteSpace)) {
        Take(1);
        return std::nullopt;
    }
    if (const size_t length = StyleStartLength(rest_)) {
        state_ = State::kStyle;
        return HtmlToken{kStyleStart, Take(length)};
    }
    return HtmlToken{kName, Take(rest_.find_first_of(kNameEnders))};
}

std::optional<HtmlToken> HtmlScanner::ScanStyle() {
    // Either quote or a line break ends the style, whichever quote opened it.
    if (HasAt(rest_, 0, kStyleEnders)) {
        state_ = State::kTag;
        return HtmlToken{kStyleEnd, Take(1)};
    }
    if (!HasAt(rest_, 0, kPropertyNameEnders)) {
        return HtmlToken{kPropertyName, Take(rest_.find_first_of(kPropertyNameEnders))};
    }
    // The search starts at 1 because the colon is itself an ender. ":1px solid;" gives ":1px
    // solid"; the ";" is taken by the next call and, like a blank or a bare colon, yields no
    // token.
    const std::string_view text = Take(rest_.front() == ':' ? rest_.find_first_of(kPropertyValueEnders, 1) : 1);
    if (text.size() == 1) return std::nullopt;
    return HtmlToken{kPropertyValue, text};
}

void HtmlScanner::SkipScript() {
    SkipThrough(">");
    while (!rest_.empty() && !StartsWithTag(rest_, "</script")) Take(1);
    SkipThrough(">");
}

void HtmlScanner::SkipThrough(std::string_view terminator) {
    // When the terminator is missing, npos makes this take all that is left, and the second Take
    // gets nothing.
    Take(rest_.find(terminator));
    Take(terminator.size());
}

std::string_view HtmlScanner::Take(size_t length) {
    const std::string_view taken = rest_.substr(0, length);
    rest_.remove_prefix(taken.size());
    return taken;
}

}  // namespace tavrix
