#include "storage/files/package_reader.h"

#include <algorithm>

#include "core/hex.h"
#include "storage/files/deflate_file.h"
#include "storage/files/mem_file.h"

namespace tavrix {
namespace {

constexpr size_t kDigestBlockSize = 64 * 1024;

Md5::Digest DigestOf(std::initializer_list<ByteSpan> parts) {
    Md5 md5;
    for (const ByteSpan part : parts) md5.Update(part);
    return md5.Final();
}

}  // namespace

Md5::Digest DigestOfRange(ByteFile& file, uint64_t begin, uint64_t end) {
    Md5 md5;
    std::vector<uint8_t> block;
    for (uint64_t position = file.Seek(begin); position < end; position += block.size()) {
        block.resize(static_cast<size_t>(std::min<uint64_t>(kDigestBlockSize, end - position)));
        file.ReadExact(block);
        md5.Update(block);
    }
    return md5.Final();
}

std::wstring FormatDigest(const Md5::Digest& digest) {
    std::wstring text;
    for (size_t i = 0; i < digest.size(); ++i) {
        if (i == 5 || i == 7 || i == 9 || i == 11) text += L'-';
        AppendHexByte(text, digest[i]);
    }
    return text;
}

std::unique_ptr<PackageReader> PackageReader::Open(std::unique_ptr<SourceFile> file) {
    const uint64_t length = file->GetLength();
    if (length < kPackageTrailerSize) return nullptr;
    std::array<uint8_t, kPackageTrailerSize> last_bytes;
    file->Seek(length - kPackageTrailerSize);
    file->ReadExact(last_bytes);
    const std::optional<PackageTrailer> trailer = ParsePackageTrailer(last_bytes, length);
    return trailer ? std::make_unique<PackageReader>(std::move(file), *trailer) : nullptr;
}

PackageReader::PackageReader(std::unique_ptr<SourceFile> file, PackageTrailer trailer)
    : file_(std::move(file)), trailer_(trailer), time_(file_->GetFileTime()) {
    opening_digest_ = DigestOfRange(*file_, 0, trailer.key_block_offset);
    std::array<uint8_t, kPackageKeyBlockSize> key_block;
    file_->ReadExact(key_block);
    key_ = DigestOf({key_block, opening_digest_});

    const std::vector<uint8_t> directory = ReadDirectory();
    directory_digest_ = DigestOf({directory});
    entries_ = ParsePackageDirectory(directory);
}

std::shared_ptr<const FileCacheEntry> PackageReader::ReadMember(std::wstring_view key, uint32_t offset) {
    ScopedLock lock(lock_);
    file_->Seek(offset);
    std::vector<uint8_t> content = ReadStream(*file_);
    // It stays in memory for the rest of the run.
    content.shrink_to_fit();
    return std::make_shared<FileCacheEntry>(key, std::move(content), time_);
}

Md5::Digest PackageReader::ContentDigest() {
    ScopedLock lock(lock_);
    return DigestOfRange(*file_, uint64_t{trailer_.key_block_offset} + kPackageKeyBlockSize, file_->GetLength());
}

// From a copy that stops at the trailer, whose bytes could otherwise pass for the end of a stream that was cut short.
std::vector<uint8_t> PackageReader::ReadDirectory() {
    std::vector<uint8_t> bytes(
        static_cast<size_t>(file_->GetLength() - kPackageTrailerSize - trailer_.directory_offset));
    file_->Seek(trailer_.directory_offset);
    file_->ReadExact(bytes);
    CKivMemFile copy;
    copy.Write(bytes);
    copy.Seek(0);
    return ReadStream(copy);
}

std::vector<uint8_t> PackageReader::ReadStream(ByteFile& source) const {
    CKivDeflateFile stream(CKivDeflateFile::Mode::kRead, source);
    stream.SetStreamCipherKey(key_);
    CKivMemFile content;
    stream.CopyTo(content);
    return content.Detach();
}

}  // namespace tavrix
