// Free of Windows headers.
#pragma once

#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/scope.h"

namespace tavrix {

// The bytes that a connection or a stream has read ahead of its reader, and the rule that cuts them into lines: CR LF,
// LF CR, a lone CR and a lone LF each end one, even when a pair is split between two reads.
class LineBuffer : NonCopyable {
public:
    explicit LineBuffer(size_t capacity) : capacity_(capacity) {}

    std::string_view unread() const { return AsText(unread_); }
    void Consume(size_t count) { unread_ = unread_.subspan(count); }
    size_t available() const { return unread_.size(); }
    bool empty() const { return unread_.empty(); }

    // Whether the next byte to arrive may be the second half of a line end, and so must come through this buffer.
    bool has_pending_line_end() const { return pending_line_end_ != 0; }

    // An empty buffer is refilled by reading into space() and then telling it how much came. It can be empty still.
    std::span<uint8_t> space();
    void SetReceived(size_t count);

    // Moves bytes to the destination and answers their number.
    size_t Take(std::span<uint8_t> destination);

    // Moves bytes to the end of `line`, dropping those that would make it longer than `limit`. True when the line's
    // end was among them.
    bool TakeLine(std::string& line, size_t limit = SIZE_MAX);

    void Clear();

private:
    void FinishLineEnd();

    const size_t capacity_;
    std::vector<uint8_t> bytes_;  // Allocated at the first refill.
    ByteSpan unread_;
    uint8_t pending_line_end_ = 0;
};

}  // namespace tavrix
