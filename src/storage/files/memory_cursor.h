#pragma once

#include <cstdint>

#include "platform/bytes.h"
#include "platform/win32.h"

namespace tavrix {

// A position in bytes that someone else holds. It may lie beyond their end.
class MemoryCursor {
public:
    size_t position() const { return position_; }

    size_t Read(ByteSpan content, std::span<uint8_t> buffer);

    // Throws StatusError for a position before the start or too far for memory.
    size_t Seek(ByteSpan content, int64_t offset, STREAM_SEEK origin);

private:
    size_t position_ = 0;
};

}  // namespace tavrix
