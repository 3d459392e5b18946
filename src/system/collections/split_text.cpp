/*
 * Cuts text into pieces without copying, so the views are valid only as long as the text they came
 * from. The splitters share TakeUpTo, which shortens the remaining text until none is left.
 */
#include "system/collections/split_text.h"

#include <algorithm>
#include <cwctype>

namespace tavrix {
namespace {

bool IsSpace(wchar_t c) {
    return std::iswspace(c) != 0;
}

std::wstring_view SkipSpace(std::wstring_view text) {
    return {std::ranges::find_if_not(text, IsSpace), text.end()};
}

// Takes the text up to `end` off the front, and drops the `skipped` characters that follow it.
std::wstring_view TakeUpTo(std::wstring_view& text, size_t end, size_t skipped) {
    const std::wstring_view piece = text.substr(0, end);
    // `end` may be npos, so the sum uses the piece's real size, which cannot overflow here. The
    // minimum covers the last piece, which has no separator behind it.
    text.remove_prefix(std::min(text.size(), piece.size() + skipped));
    return piece;
}

}  // namespace

std::vector<std::wstring_view> SplitText(std::wstring_view text, std::wstring_view separator) {
    std::vector<std::wstring_view> pieces;
    while (!text.empty()) {
        // An empty separator would be found at 0 and never shorten the text, hence its own case.
        // "a,,b," gives "a", "" and "b".
        pieces.push_back(TakeUpTo(text, separator.empty() ? text.size() : text.find(separator), separator.size()));
    }
    return pieces;
}

std::vector<std::wstring_view> SplitItems(std::wstring_view text, std::wstring_view separator) {
    std::vector<std::wstring_view> items = SplitText(text, separator);
    if (separator != L" ") return items;
    for (std::wstring_view& word : items) {
        word = SkipSpace(word);
        while (!word.empty() && IsSpace(word.back())) word.remove_suffix(1);
    }
    // Must follow the trimming, which can itself leave a word empty.
    std::erase(items, L"");
    return items;
}

std::vector<std::wstring_view> SplitCommandLine(std::wstring_view text) {
    std::vector<std::wstring_view> words;
    while (!(text = SkipSpace(text)).empty()) {
        const bool quoted = text.front() == L'"';
        if (quoted) text.remove_prefix(1);
        // Without a closing quote, find gives npos and the word runs to the end. A closing quote
        // ends the word even with no blank after it: "a b"c gives a b and c.
        const size_t end = quoted ? text.find(L'"') : std::ranges::find_if(text, IsSpace) - text.begin();
        if (const std::wstring_view word = TakeUpTo(text, end, 1); !word.empty()) words.push_back(word);
    }
    return words;
}

}  // namespace tavrix
