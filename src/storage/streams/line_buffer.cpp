/*
 * Cuts a stream's read-ahead bytes into lines. Reserve lends the storage, Commit records how much
 * was filled, and TakeLine eats from the front, while the pending terminator carries a half-seen
 * pair over to the next Commit.
 */
#include "storage/streams/line_buffer.h"

namespace tavrix {

std::span<char> LineBuffer::Reserve() {
    bytes_.resize(kCapacity);
    size_ = position_ = 0;
    return bytes_;
}

void LineBuffer::Commit(size_t count) {
    size_ = count;
    if (terminator_pending()) SkipPartnerOfTerminator();
}

bool LineBuffer::TakeLine(std::string& line) {
    const std::string_view text = unread().substr(0, unread().find_first_of("\r\n"));
    line += text;
    Consume(text.size());
    if (unread().empty()) return false;
    pending_terminator_ = bytes_[position_++];
    SkipPartnerOfTerminator();
    return true;
}

void LineBuffer::Clear() {
    size_ = position_ = 0;
    pending_terminator_ = 0;
}

void LineBuffer::SkipPartnerOfTerminator() {
    if (unread().empty()) return;
    // After CR only LF is a partner, and after LF only CR, so CR CR ends two lines.
    if (unread().front() == (pending_terminator_ == '\r' ? '\n' : '\r')) Consume(1);
    pending_terminator_ = 0;
}

}  // namespace tavrix
