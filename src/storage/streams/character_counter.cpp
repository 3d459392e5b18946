#include "storage/streams/character_counter.h"

#include <bit>
#include <cstdint>

namespace tavrix {

size_t CharacterCounter::Take(std::string_view piece) {
    size_t taken = 0;
    for (; taken < piece.size() && !done(); ++taken) {
        trailing_bytes_ = TrailingBytesAfter(piece[taken]);
        if (trailing_bytes_ == 0) --wanted_;
    }
    return taken;
}

int CharacterCounter::TrailingBytesAfter(char byte) const {
    if (is_lead_byte_) return trailing_bytes_ == 0 && is_lead_byte_(byte) ? 1 : 0;

    constexpr int kLongestSequence = 6;
    const int ones = std::countl_one(static_cast<uint8_t>(byte));
    if (ones == 1 && trailing_bytes_ > 0) return trailing_bytes_ - 1;
    return ones >= 2 && ones <= kLongestSequence ? ones - 1 : 0;
}

}  // namespace tavrix
