#include "server/http/request_body.h"

namespace tavrix {
namespace {

constexpr size_t kBlockSize = 4096;

}  // namespace

size_t RequestBody::Read(std::span<uint8_t> buffer) {
    buffer = buffer.first(std::min(buffer.size(), unread_));
    if (received_) return ReadReceived(buffer);
    const auto channel = socket_.channel();
    size_t count = 0;
    while (count < buffer.size() && !broke_off_) {
        broke_off_ = !channel || (channel->buffer().empty() && channel->RefillBuffer() != TcpChannel::Refill::kSome);
        if (!broke_off_) count += channel->buffer().Take(buffer.subspan(count));
    }
    unread_ -= count;
    return count;
}

size_t RequestBody::ReadReceived(std::span<uint8_t> buffer) {
    ULONG count = 0;
    broke_off_ = FAILED(received_->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &count)) ||
                 (count < buffer.size() && !buffer.empty());
    unread_ -= count;
    return count;
}

std::string RequestBody::ReadUpTo(size_t limit) {
    std::string bytes;
    std::array<uint8_t, kBlockSize> block;
    while (const size_t count = Read(std::span(block).first(std::min(kBlockSize, limit - bytes.size())))) {
        bytes += AsText({block.data(), count});
    }
    return bytes;
}

void RequestBody::Drain() {
    std::array<uint8_t, kBlockSize> block;
    while (Read(block) > 0) {
    }
}

}  // namespace tavrix
