#include "server/net/receive_buffer.h"

#include <algorithm>

namespace tavrix {

void ReceiveBuffer::SetReceived(size_t count) {
    unread_ = space().first(count);
    FinishLineEnd();
}

size_t ReceiveBuffer::Take(std::span<uint8_t> destination) {
    const size_t count = std::min(destination.size(), available());
    std::ranges::copy(unread_.first(count), destination.begin());
    unread_ = unread_.subspan(count);
    return count;
}

bool ReceiveBuffer::TakeLine(std::string& line, size_t limit) {
    const auto end = std::ranges::find_if(unread_, [](uint8_t byte) { return byte == '\r' || byte == '\n'; });
    const size_t length = end - unread_.begin();
    line += AsText(unread_.first(std::min(length, limit - line.size())));
    unread_ = unread_.subspan(length);
    if (empty()) return false;
    pending_line_end_ = unread_.front();
    unread_ = unread_.subspan(1);
    FinishLineEnd();
    return true;
}

void ReceiveBuffer::Clear() {
    unread_ = {};
    pending_line_end_ = 0;
}

void ReceiveBuffer::FinishLineEnd() {
    if (!has_pending_line_end() || empty()) return;
    if (unread_.front() == (pending_line_end_ == '\r' ? '\n' : '\r')) unread_ = unread_.subspan(1);
    pending_line_end_ = 0;
}

}  // namespace tavrix
