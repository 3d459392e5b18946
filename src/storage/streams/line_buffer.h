// Free of Windows headers.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

// The bytes that a stream has read ahead of its reader. A line ends at CR, LF, CR LF or LF CR, also when the two
// bytes of a pair arrive in different reads.
class LineBuffer {
public:
    static constexpr size_t kCapacity = 1024;

    std::string_view unread() const { return {bytes_.data() + position_, size_ - position_}; }
    void Consume(size_t count) { position_ += count; }

    // True when the last line ended with the last byte held, so that the next byte may still belong to its end.
    bool terminator_pending() const { return pending_terminator_ != 0; }

    // The room for the next read, to be asked for only when nothing is unread; Commit says how much of it was filled.
    std::span<char> Reserve();
    void Commit(size_t count);

    // Moves unread bytes to `line` up to the end of a line, which is dropped. False when the bytes ran out before it.
    bool TakeLine(std::string& line);

    void Clear();

private:
    void SkipPartnerOfTerminator();

    std::vector<char> bytes_;
    size_t size_ = 0;
    size_t position_ = 0;
    char pending_terminator_ = 0;
};

}  // namespace tavrix
