#include "storage/files/memory_cursor.h"

#include <algorithm>

#include "platform/status.h"

namespace tavrix {

size_t MemoryCursor::Read(ByteSpan content, std::span<uint8_t> buffer) {
    const ByteSpan rest = content.subspan(std::min(position_, content.size()));
    const size_t count = std::min(rest.size(), buffer.size());
    std::copy_n(rest.begin(), count, buffer.begin());
    position_ += count;
    return count;
}

size_t MemoryCursor::Seek(ByteSpan content, int64_t offset, STREAM_SEEK origin) {
    const int64_t base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? position_ : content.size();
    if (offset < -base) throw StatusError(Win32Status(ERROR_NEGATIVE_SEEK));
    if (offset > PTRDIFF_MAX - base) throw StatusError(DISP_E_OVERFLOW);
    return position_ = static_cast<size_t>(base + offset);
}

}  // namespace tavrix
