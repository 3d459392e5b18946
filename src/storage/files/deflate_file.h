#pragma once

#include <zlib.h>

#include <array>

#include "core/openssl.h"
#include "storage/files/byte_file.h"

namespace tavrix {

// A raw deflate stream in another file, from that file's position on, with optional RC4 over the compressed bytes.
class CKivDeflateFile : public ByteFile {
public:
    enum class Mode { kRead, kWrite };
    using CipherKey = std::array<uint8_t, 16>;

    // The underlying file must outlive this one.
    CKivDeflateFile(Mode mode, ByteFile& underlying);
    ~CKivDeflateFile() override;

    // Before the first Read or Write.
    void SetStreamCipherKey(const CipherKey& key);

    // Ends where the deflate data does, whatever follows it. Data that is corrupt or breaks off throws kDamagedData.
    size_t Read(std::span<uint8_t> buffer) override;
    void Write(ByteSpan bytes) override;

    // Writes the rest of the stream, after which a trailer may follow it. Without this the stream stays unfinished.
    void Close();

private:
    static constexpr size_t kBufferSize = 16 * 1024;

    void Deflate(int flush);
    void ApplyCipher(std::span<uint8_t> bytes);

    const Mode mode_;
    ByteFile& underlying_;
    z_stream zlib_{};
    bool ended_ = false;
    UniqueResource<EVP_CIPHER_CTX*, EVP_CIPHER_CTX_free> cipher_;
    std::array<uint8_t, kBufferSize> compressed_;
};

}  // namespace tavrix
