/*
 * Gathers a body in memory, optionally through a deflate filter, and adds the gzip framing itself.
 */
#include "server/http/output_buffer.h"

#include <bit>

namespace tavrix {
namespace {

// Deflate, without a name or a time.
constexpr uint8_t kGzipHeader[] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0x0F};

}  // namespace

void OutputBuffer::Compress(ContentCoding coding) {
    is_gzip_ = coding == ContentCoding::kGzip;
    // Written before the filter exists, so that the header stays uncompressed and out of the
    // checksum.
    if (is_gzip_) Write(kGzipHeader);
    filter_ = std::make_unique<CKivDeflateFile>(CKivDeflateFile::Mode::kWrite, *bytes_);
}

void OutputBuffer::Write(ByteSpan bytes) {
    if (bytes.empty()) return;
    empty_ = false;
    if (!filter_) return bytes_->Write(bytes);
    filter_->Write(bytes);
    crc_ = crc32(crc_, bytes.data(), static_cast<uInt>(bytes.size()));
    plain_size_ += static_cast<uint32_t>(bytes.size());
}

std::unique_ptr<ByteFile> OutputBuffer::Finish() {
    // Closing comes first, because it flushes the last compressed bytes, which the trailer must
    // follow. The trailer holds the checksum and size of the plain bytes, the size modulo 2^32.
    if (filter_) std::exchange(filter_, nullptr)->Close();
    if (is_gzip_) bytes_->Write(std::bit_cast<std::array<uint8_t, 8>>(std::array{crc_, plain_size_}));
    return std::move(bytes_);
}

}  // namespace tavrix
