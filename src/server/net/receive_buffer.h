// Free of Windows headers.
#pragma once

#include <array>
#include <string>

#include "platform/bytes.h"

namespace tavrix {

// The bytes of a connection that have arrived and are not yet consumed, and the rule that cuts them into lines: CR LF,
// LF CR, a lone CR and a lone LF each end one, even when a pair is split between two receives.
class ReceiveBuffer {
public:
    static constexpr size_t kSize = 4096;

    size_t available() const { return unread_.size(); }
    bool empty() const { return unread_.empty(); }

    // Whether the next byte to arrive may be the second half of a line end, and so must come through this buffer.
    bool has_pending_line_end() const { return pending_line_end_ != 0; }

    // An empty buffer is refilled by receiving into space() and then telling it how much came. It can be empty still.
    std::span<uint8_t> space() { return bytes_; }
    void SetReceived(size_t count);

    // Moves bytes to the destination and answers their number.
    size_t Take(std::span<uint8_t> destination);

    // Moves bytes to the end of `line`, dropping those that would make it longer than `limit`. True when the line's
    // end was among them.
    bool TakeLine(std::string& line, size_t limit);

    void Clear();

private:
    void FinishLineEnd();

    std::array<uint8_t, kSize> bytes_;
    ByteSpan unread_;
    uint8_t pending_line_end_ = 0;
};

}  // namespace tavrix
