// Walks through narrow text from left to right, for the parsers of the server. Free of Windows headers.
#pragma once

#include <algorithm>
#include <string_view>

#include "platform/ascii.h"

namespace tavrix {

// The text is not copied: it must outlive the cursor and every view that the cursor hands out.
class TextCursor {
public:
    static constexpr std::string_view kBlanks = " \t";
    static constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

    explicit constexpr TextCursor(std::string_view text) : rest_(text) {}

    constexpr bool AtEnd() const { return rest_.empty(); }
    constexpr std::string_view rest() const { return rest_; }

    // The next `count` characters, or as many as are left.
    constexpr std::string_view Take(size_t count) {
        const std::string_view taken = rest_.substr(0, count);
        rest_.remove_prefix(taken.size());
        return taken;
    }

    // Everything before the first of the `stops`, which stays; without one, all that is left.
    constexpr std::string_view TakeUntilAny(std::string_view stops) { return Take(rest_.find_first_of(stops)); }

    // Everything before the next `separator`, which is passed over; without one, all that is left.
    constexpr std::string_view TakeField(char separator) {
        const std::string_view field = Take(rest_.find(separator));
        Take(1);
        return field;
    }

    constexpr void SkipAny(std::string_view characters) { Take(rest_.find_first_not_of(characters)); }

    // Passes over `word`, whatever its case, if it comes next.
    constexpr bool Skip(std::string_view word) {
        if (!StartsWithNoCase(rest_, word)) return false;
        Take(word.size());
        return true;
    }

private:
    std::string_view rest_;
};

}  // namespace tavrix
