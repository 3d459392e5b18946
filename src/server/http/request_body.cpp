#include "server/http/request_body.h"

namespace tavrix {
namespace {

constexpr size_t kBlockSize = 4096;

}  // namespace

size_t RequestBody::Read(std::span<uint8_t> buffer) {
    const size_t count = socket_.ReadRaw(buffer.first(std::min(buffer.size(), unread_)));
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
