#pragma once

#include <memory>

#include "storage/files/deflate_file.h"
#include "storage/files/mem_file.h"

namespace tavrix {

enum class ContentCoding { kDeflate, kGzip };

// Collects a body that the server or a page writes, and compresses it on the way if asked to.
class OutputBuffer {
public:
    bool empty() const { return empty_; }
    bool is_compressed() const { return filter_ != nullptr; }

    // Only while the buffer is empty. "Deflate" is the bare stream, without zlib's wrapper.
    void Compress(ContentCoding coding);

    void Write(ByteSpan bytes);

    // Ends the compressed stream and gives up the bytes. The buffer can't be used afterwards.
    std::unique_ptr<ByteFile> Finish();

private:
    std::unique_ptr<CKivMemFile> bytes_ = std::make_unique<CKivMemFile>();
    std::unique_ptr<CKivDeflateFile> filter_;
    bool empty_ = true;
    bool is_gzip_ = false;
    uint32_t crc_ = 0;
    uint32_t plain_size_ = 0;
};

}  // namespace tavrix
