// Free of Windows headers.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace tavrix {

// Finds where a number of characters ends in multibyte text that arrives in pieces.
class CharacterCounter {
public:
    static CharacterCounter ForUtf8(size_t count) { return {count, nullptr}; }
    static CharacterCounter ForDoubleBytes(size_t count, std::function<bool(char)> is_lead_byte) {
        return {count, std::move(is_lead_byte)};
    }

    // How many bytes at the front of the next piece belong to the characters still wanted.
    size_t Take(std::string_view piece);

    bool done() const { return wanted_ == 0; }

private:
    CharacterCounter(size_t count, std::function<bool(char)> is_lead_byte)
        : wanted_(count), is_lead_byte_(std::move(is_lead_byte)) {}

    int TrailingBytesAfter(char byte) const;

    size_t wanted_;
    std::function<bool(char)> is_lead_byte_;  // empty for UTF-8
    int trailing_bytes_ = 0;                  // still missing from the open character
};

}  // namespace tavrix
