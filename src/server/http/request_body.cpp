#include "server/http/request_body.h"

namespace tavrix {
namespace {

constexpr size_t kBlockSize = 4096;

// A TLS session that holds part of a record answers at once; the rest is waited for here, as long as a stall may last.
bool Refill(TcpChannel& channel) {
    for (;;) {
        switch (channel.RefillBuffer()) {
            case TcpChannel::Refill::kSome:
                return true;
            case TcpChannel::Refill::kEnded:
                return false;
            case TcpChannel::Refill::kLater:
                if (!channel.IsReadable(TcpChannel::kStallLimit)) return false;
        }
    }
}

}  // namespace

size_t RequestBody::Read(std::span<uint8_t> buffer) {
    buffer = buffer.first(std::min(buffer.size(), unread_));
    size_t count = ReadReceived(buffer);
    const auto channel = socket_.channel();
    while (count < buffer.size() && !broke_off_) {
        broke_off_ = !channel || (channel->buffer().empty() && !Refill(*channel));
        if (!broke_off_) count += channel->buffer().Take(buffer.subspan(count));
    }
    unread_ -= count;
    return count;
}

size_t RequestBody::ReadReceived(std::span<uint8_t> buffer) {
    const auto wanted = static_cast<ULONG>(std::min(buffer.size(), received_.length));
    if (wanted == 0) return 0;
    ULONG count = 0;
    if (FAILED(received_.bytes->Read(buffer.data(), wanted, &count)) || count < wanted) broke_off_ = true;
    received_.length -= count;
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
