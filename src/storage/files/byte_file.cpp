#include "storage/files/byte_file.h"

#include <array>
#include <climits>

#include "platform/status.h"

namespace tavrix {
namespace {

constexpr size_t kCopyBlockSize = 16 * 1024;

}  // namespace

void ByteFile::Write(ByteSpan) {
    throw StatusError(E_NOTIMPL);
}

uint64_t ByteFile::Seek(int64_t, STREAM_SEEK) {
    throw StatusError(E_NOTIMPL);
}

uint64_t ByteFile::GetLength() const {
    throw StatusError(E_NOTIMPL);
}

void ByteFile::ReadExact(std::span<uint8_t> buffer) {
    if (Read(buffer) < buffer.size()) throw StatusError(kEndOfFile);
}

void ByteFile::CopyTo(ByteFile& target) {
    std::array<uint8_t, kCopyBlockSize> block;
    while (const size_t count = Read(block)) target.Write({block.data(), count});
}

std::string ReadWholeFile(ByteFile& file) {
    const uint64_t length = file.GetLength();
    if (length > INT_MAX) throw StatusError(E_OUTOFMEMORY);
    std::string content(static_cast<size_t>(length), '\0');
    file.Seek(0);
    file.ReadExact({reinterpret_cast<uint8_t*>(content.data()), content.size()});
    return content;
}

}  // namespace tavrix
