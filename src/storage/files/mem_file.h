#pragma once

#include <vector>

#include "storage/files/byte_file.h"
#include "storage/files/memory_cursor.h"

namespace tavrix {

// A file in memory that grows as it is written. A gap left by writing past the end reads as zeros.
class CKivMemFile : public ByteFile {
public:
    size_t Read(std::span<uint8_t> buffer) override { return cursor_.Read(bytes_, buffer); }
    void Write(ByteSpan bytes) override;
    uint64_t Seek(int64_t offset, STREAM_SEEK origin = STREAM_SEEK_SET) override {
        return cursor_.Seek(bytes_, offset, origin);
    }
    uint64_t GetLength() const override { return bytes_.size(); }
    std::optional<ByteSpan> memory() const override { return bytes_; }

    // Takes the content, and leaves the file as new.
    std::vector<uint8_t> Detach();

private:
    std::vector<uint8_t> bytes_;
    MemoryCursor cursor_;
};

}  // namespace tavrix
