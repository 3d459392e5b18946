#pragma once

#include <deque>
#include <vector>

#include "platform/bytes.h"
#include "platform/lock.h"

namespace tavrix {

// One direction of a pipe between threads. It holds its bytes in blocks, and a block's room is free again only when all
// of it has been read.
class PipeBuffer {
public:
    static constexpr size_t kBlockSize = 1024;

    // Rounded up to whole blocks.
    explicit PipeBuffer(size_t capacity) : max_blocks_((capacity + kBlockSize - 1) / kBlockSize) {}

    // Waits for data and takes some of the oldest block. Answers 0 when the pipe is closed and nothing is left.
    size_t Read(std::span<uint8_t> buffer);

    // Waits for room until everything is written. Answers less when the pipe is closed.
    size_t Write(ByteSpan bytes);

    // Ends every wait, now and later.
    void Close();

    size_t available() const;

private:
    bool NewestBlockHasRoom() const { return !blocks_.empty() && blocks_.back().size() < kBlockSize; }

    const size_t max_blocks_;
    mutable CriticalSection lock_;
    ConditionVariable changed_;
    std::deque<std::vector<uint8_t>> blocks_;
    size_t read_offset_ = 0;  // In the oldest block.
    bool closed_ = false;
};

}  // namespace tavrix
