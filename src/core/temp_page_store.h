#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/bytes.h"

namespace tavrix {

// Bytes in pages of 4096, so that growing never copies. Bytes that were never written read as zeros.
class TempPageStore {
public:
    size_t size() const { return size_; }

    void Resize(size_t size);
    // Answers how many bytes there were to read.
    size_t Read(size_t position, std::span<uint8_t> buffer) const;
    void Write(size_t position, ByteSpan bytes);

private:
    static constexpr size_t kPageSize = 4096;
    using Page = std::array<uint8_t, kPageSize>;

    // From the position to the end of its page, but at most `limit` bytes.
    std::span<uint8_t> RunAt(size_t position, size_t limit) const;

    std::vector<std::unique_ptr<Page>> pages_;
    size_t size_ = 0;
};

}  // namespace tavrix
