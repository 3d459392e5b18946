// What the whole system shares of OpenSSL.
#pragma once

#include <openssl/evp.h>

#include <array>

#include "platform/bytes.h"
#include "platform/unique_handle.h"

namespace tavrix {

// OpenSSL for the whole process, from start-up to shut-down. Start-up loads the default and legacy providers, with
// every cipher and digest, and seeds the generator from the platform; false when any of that fails. Shut-down releases
// the library's tables and error state, after which it can't be started again.
bool StartOpenSsl();
void StopOpenSsl();

// From the cryptographic generator. A failed draw is E_FAIL, and the buffer must then not be used.
HRESULT DrawRandomBytes(std::span<uint8_t> buffer);

// For naming and identifying things, not for protecting them. Failures throw StatusError.
class Md5 {
public:
    using Digest = std::array<uint8_t, 16>;

    Md5();
    void Update(ByteSpan bytes);
    Digest Final();

private:
    UniqueResource<EVP_MD_CTX*, EVP_MD_CTX_free> context_;
};

}  // namespace tavrix
