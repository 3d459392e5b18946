/*
 * Passes bytes from writing to reading threads through a bounded queue of blocks. Write fills the
 * newest block and adds another while the limit allows, and Read empties the oldest. Readers and
 * writers wait on the same condition variable, so each change that can end a wait wakes them all.
 */
#include "storage/streams/pipe_buffer.h"

#include <algorithm>

namespace tavrix {

size_t PipeBuffer::Read(std::span<uint8_t> buffer) {
    ScopedLock lock(lock_);
    changed_.Wait(lock_, [&] { return closed_ || !blocks_.empty(); });
    if (blocks_.empty()) return 0;

    const ByteSpan unread = ByteSpan(blocks_.front()).subspan(read_offset_);
    const size_t count = std::min(unread.size(), buffer.size());
    std::copy_n(unread.begin(), count, buffer.begin());
    read_offset_ += count;
    if (count == unread.size()) {
        // Only a block that is gone gives writers room, so a partial read wakes nobody.
        blocks_.pop_front();
        read_offset_ = 0;
        changed_.NotifyAll();
    }
    return count;
}

size_t PipeBuffer::Write(ByteSpan bytes) {
    ScopedLock lock(lock_);
    size_t written = 0;
    while (written < bytes.size()) {
        changed_.Wait(lock_, [&] { return closed_ || NewestBlockHasRoom() || blocks_.size() < max_blocks_; });
        if (closed_) break;
        if (!NewestBlockHasRoom()) {
            std::vector<uint8_t> empty_block;
            empty_block.reserve(kBlockSize);
            blocks_.push_back(std::move(empty_block));
        }
        std::vector<uint8_t>& block = blocks_.back();
        const ByteSpan part = bytes.subspan(written, std::min(bytes.size() - written, kBlockSize - block.size()));
        block.insert(block.end(), part.begin(), part.end());
        written += part.size();
        changed_.NotifyAll();
    }
    return written;
}

void PipeBuffer::Close() {
    ScopedLock lock(lock_);
    closed_ = true;
    changed_.NotifyAll();
}

size_t PipeBuffer::available() const {
    ScopedLock lock(lock_);
    // Blocks before the newest are full, since Write adds one only when the last has no room.
    // Sizes 1024, 1024 and 100 with 24 bytes read give 2048 + 100 - 24 = 2124.
    return blocks_.empty() ? 0 : (blocks_.size() - 1) * kBlockSize + blocks_.back().size() - read_offset_;
}

}  // namespace tavrix
