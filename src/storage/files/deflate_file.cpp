#include "storage/files/deflate_file.h"

#include "storage/files/file_source.h"

namespace tavrix {
namespace {

constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;

}  // namespace

CKivDeflateFile::CKivDeflateFile(Mode mode, ByteFile& underlying) : mode_(mode), underlying_(underlying) {
    const int result = mode == Mode::kRead ? inflateInit2(&zlib_, kRawWindowBits)
                                           : deflateInit2(&zlib_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawWindowBits,
                                                          kMemoryLevel, Z_DEFAULT_STRATEGY);
    if (result != Z_OK) throw StatusError(E_OUTOFMEMORY);
}

CKivDeflateFile::~CKivDeflateFile() {
    mode_ == Mode::kRead ? inflateEnd(&zlib_) : deflateEnd(&zlib_);
}

void CKivDeflateFile::SetStreamCipherKey(const CipherKey& key) {
    cipher_.Reset(EVP_CIPHER_CTX_new());
    if (!cipher_ || !EVP_EncryptInit_ex(cipher_.get(), EVP_rc4(), nullptr, key.data(), nullptr)) {
        throw StatusError(E_FAIL);
    }
}

size_t CKivDeflateFile::Read(std::span<uint8_t> buffer) {
    if (mode_ != Mode::kRead) throw StatusError(E_NOTIMPL);
    zlib_.next_out = buffer.data();
    zlib_.avail_out = static_cast<uInt>(buffer.size());
    while (zlib_.avail_out > 0 && !ended_) {
        if (zlib_.avail_in == 0) {
            zlib_.next_in = compressed_.data();
            zlib_.avail_in = static_cast<uInt>(underlying_.Read(compressed_));
            ApplyCipher({zlib_.next_in, zlib_.avail_in});
        }
        // Input that has run out shows as an error too, once zlib has given all that it still held.
        const int result = inflate(&zlib_, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) throw StatusError(kDamagedData);
        ended_ = result == Z_STREAM_END;
    }
    return buffer.size() - zlib_.avail_out;
}

void CKivDeflateFile::Write(ByteSpan bytes) {
    if (mode_ != Mode::kWrite || ended_) throw StatusError(E_NOTIMPL);
    zlib_.next_in = const_cast<Bytef*>(bytes.data());
    zlib_.avail_in = static_cast<uInt>(bytes.size());
    while (zlib_.avail_in > 0) Deflate(Z_NO_FLUSH);
}

void CKivDeflateFile::Close() {
    while (mode_ == Mode::kWrite && !ended_) Deflate(Z_FINISH);
}

void CKivDeflateFile::Deflate(int flush) {
    zlib_.next_out = compressed_.data();
    zlib_.avail_out = kBufferSize;
    const int result = deflate(&zlib_, flush);
    if (result != Z_OK && result != Z_STREAM_END) throw StatusError(E_FAIL);
    ended_ = result == Z_STREAM_END;

    const std::span output(compressed_.data(), zlib_.next_out);
    ApplyCipher(output);
    underlying_.Write(output);
}

void CKivDeflateFile::ApplyCipher(std::span<uint8_t> bytes) {
    int count = static_cast<int>(bytes.size());
    if (cipher_ && !EVP_EncryptUpdate(cipher_.get(), bytes.data(), &count, bytes.data(), count)) {
        throw StatusError(E_FAIL);
    }
}

}  // namespace tavrix
