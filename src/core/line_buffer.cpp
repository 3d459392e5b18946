#include "core/line_buffer.h"

#include <algorithm>

namespace tavrix {

std::span<uint8_t> LineBuffer::space() {
    bytes_.resize(capacity_);
    return bytes_;
}

void LineBuffer::SetReceived(size_t count) {
    unread_ = space().first(count);
    FinishLineEnd();
}

size_t LineBuffer::Take(std::span<uint8_t> destination) {
    const size_t count = std::min(destination.size(), available());
    std::ranges::copy(unread_.first(count), destination.begin());
    Consume(count);
    return count;
}

bool LineBuffer::TakeLine(std::string& line, size_t limit) {
    const auto end = std::ranges::find_if(unread_, [](uint8_t byte) { return byte == '\r' || byte == '\n'; });
    const size_t length = end - unread_.begin();
    line += AsText(unread_.first(std::min(length, limit - line.size())));
    Consume(length);
    if (empty()) return false;
    pending_line_end_ = unread_.front();
    Consume(1);
    FinishLineEnd();
    return true;
}

void LineBuffer::Clear() {
    unread_ = {};
    pending_line_end_ = 0;
}

void LineBuffer::FinishLineEnd() {
    if (!has_pending_line_end() || empty()) return;
    if (unread_.front() == (pending_line_end_ == '\r' ? '\n' : '\r')) Consume(1);
    pending_line_end_ = 0;
}

}  // namespace tavrix
