#include "library/text/html_script_detection.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ascii.h"

namespace tavrix {
namespace {

constexpr char32_t kBeyondUnicode = 0x110000;
constexpr size_t kMaxCssEscapeDigits = 6;

// The attributes whose values a browser loads or follows as addresses.
constexpr std::string_view kAddressAttributes[] = {"href", "src", "lowsrc", "background"};

// The named references that can spell or split anything we look for.
constexpr std::pair<std::string_view, char32_t> kNamedReferences[] = {
    {"&Tab;", '\t'}, {"&NewLine;", '\n'}, {"&nbsp;", 0xA0}, {"&colon;", ':'}, {"&semi;", ';'},
    {"&lpar;", '('}, {"&sol;", '/'},      {"&bsol;", '\\'}, {"&ast;", '*'},   {"&midast;", '*'},
};

// Control characters, spaces and invisible marks.
constexpr std::pair<char32_t, char32_t> kIgnoredRanges[] = {
    {0x00, 0x20},     {0x7F, 0xA0},     {0x1680, 0x1680}, {0x180E, 0x180E}, {0x2000, 0x200F},
    {0x2028, 0x202F}, {0x205F, 0x2060}, {0x3000, 0x3000}, {0xFEFF, 0xFEFF},
};

// Small capitals and a superscript that Internet Explorer accepts in "expression", as it does the full-width forms.
constexpr std::pair<char32_t, char> kLookalikes[] = {{0x026A, 'i'}, {0x0274, 'n'}, {0x0280, 'r'}, {0x207F, 'n'}};

// Consumes up to `max_digits` digits. Nothing when there are none.
template <typename Char>
std::optional<char32_t> TakeNumber(std::basic_string_view<Char>& text, int base, size_t max_digits = SIZE_MAX) {
    std::optional<char32_t> number;
    for (; max_digits > 0 && !text.empty(); --max_digits, text.remove_prefix(1)) {
        const int digit = HexDigitValue(text.front()).value_or(base);
        if (digit >= base) break;
        number = std::min<char32_t>(number.value_or(0) * base + digit, kBeyondUnicode);
    }
    return number;
}

std::optional<char32_t> TakeReference(std::string_view& text) {
    if (!text.starts_with('&')) return std::nullopt;
    for (const auto& [name, character] : kNamedReferences) {
        if (!StartsWithNoCase(text, name)) continue;
        text.remove_prefix(name.size());
        return character;
    }
    if (!text.starts_with("&#")) return std::nullopt;
    const bool is_hex = StartsWithNoCase(text, "&#x");
    std::string_view rest = text.substr(is_hex ? 3 : 2);
    const auto number = TakeNumber(rest, is_hex ? 16 : 10);
    if (number) text = rest.substr(rest.starts_with(';') ? 1 : 0);
    return number;
}

// Consumes one reference or one UTF-8 sequence.
char32_t TakeCharacter(std::string_view& text) {
    if (const auto referenced = TakeReference(text)) return *referenced;
    const auto lead = static_cast<uint8_t>(text.front());
    text.remove_prefix(1);
    const int length = std::countl_one(lead);
    if (length < 2) return lead;
    char32_t character = lead & (0x7F >> length);
    for (int i = 1; i < length && !text.empty() && (text.front() & 0xC0) == 0x80; ++i, text.remove_prefix(1)) {
        character = character << 6 | (text.front() & 0x3F);
    }
    return character;
}

std::u32string ResolveReferences(std::string_view text) {
    std::u32string characters;
    while (!text.empty()) characters += TakeCharacter(text);
    return characters;
}

std::u32string ResolveCssEscapes(std::u32string_view text) {
    std::u32string characters;
    while (!text.empty()) {
        const char32_t c = text.front();
        text.remove_prefix(1);
        if (c != '\\') {
            characters += c;
        } else if (const auto number = TakeNumber(text, 16, kMaxCssEscapeDigits)) {
            characters += *number;
        }
    }
    return characters;
}

// Lower-case ASCII without the ignored characters. A character with no ASCII reading becomes "?".
std::string Fold(std::u32string_view text) {
    std::string folded;
    for (char32_t c : text) {
        const auto holds = [c](const auto& range) { return c >= range.first && c <= range.second; };
        if (std::ranges::any_of(kIgnoredRanges, holds)) continue;
        if (c >= U'\uFF01' && c <= U'\uFF5E') c -= U'\uFF01' - U'!';
        for (const auto& [lookalike, letter] : kLookalikes) {
            if (c == lookalike) c = letter;
        }
        folded += c < 0x80 ? ToLowerAscii(static_cast<char>(c)) : '?';
    }
    return folded;
}

// Whether `word` is in `text`, possibly with comments between its letters. Browsers disagree about where a comment can
// start, so any "/*" is taken to pair with any later "*/".
bool ContainsAcrossComments(std::string_view text, std::string_view word) {
    // Bit n: the first n letters have been seen.
    uint32_t matched = 1;
    uint32_t matched_before_comment = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == "/*") matched_before_comment |= matched;
        uint32_t advanced = 1;
        for (size_t n = 0; n < word.size(); ++n) {
            if ((matched >> n & 1) != 0 && word[n] == text[i]) advanced |= 2u << n;
        }
        matched = advanced;
        if (i > 0 && text.substr(i - 1, 2) == "*/") matched |= matched_before_comment;
        if (matched >> word.size() != 0) return true;
    }
    return false;
}

bool FoldedStyleHoldsScript(std::string_view style) {
    return ContainsAcrossComments(style, "javascript:") || ContainsAcrossComments(style, "vbscript:") ||
           ContainsAcrossComments(style, "expression(");
}

}  // namespace

bool IsScriptAddress(std::string_view tag, std::string_view name, std::string_view value) {
    if (std::ranges::find(kAddressAttributes, name) == std::end(kAddressAttributes)) return false;
    const std::string address = Fold(ResolveReferences(value));
    if (address.starts_with("javascript:") || address.starts_with("vbscript:")) return true;
    // A data address can hold a whole document, which then runs as if it were the page's own.
    const bool is_picture = tag == "img" && name == "src" && address.starts_with("data:image/");
    return address.starts_with("data:") && !is_picture;
}

bool StyleHoldsScript(std::string_view style) {
    std::u32string characters = ResolveReferences(style);
    if (FoldedStyleHoldsScript(Fold(ResolveCssEscapes(characters)))) return true;
    // Not every browser reads "\e" as a number.
    std::erase(characters, U'\\');
    return FoldedStyleHoldsScript(Fold(characters));
}

bool HidesSemicolon(std::string_view declaration) {
    return ResolveReferences(declaration).find(U';') != std::u32string::npos;
}

size_t DeclarationLength(std::string_view style) {
    std::string_view rest = style;
    while (!rest.empty() && rest.front() != ';') TakeCharacter(rest);
    return style.size() - rest.size();
}

}  // namespace tavrix
