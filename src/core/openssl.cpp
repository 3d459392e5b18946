#include "core/openssl.h"

#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include "platform/status.h"

namespace tavrix {
namespace {

void Check(bool succeeded) {
    if (!succeeded) throw StatusError(E_FAIL);
}

}  // namespace

bool StartOpenSsl() {
    // Released at shut-down and never at exit, where threads that a script left running may still be using it.
    constexpr uint64_t kOptions =
        OPENSSL_INIT_NO_ATEXIT | OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS;
    return OPENSSL_init_ssl(kOptions, nullptr) && OSSL_PROVIDER_load(nullptr, "default") &&
           OSSL_PROVIDER_load(nullptr, "legacy") && RAND_poll();
}

void StopOpenSsl() {
    OPENSSL_cleanup();
}

HRESULT DrawRandomBytes(std::span<uint8_t> buffer) {
    return RAND_bytes_ex(nullptr, buffer.data(), buffer.size(), 0) == 1 ? S_OK : E_FAIL;
}

Md5::Md5() {
    context_.Reset(EVP_MD_CTX_new());
    Check(context_ && EVP_DigestInit_ex(context_.get(), EVP_md5(), nullptr));
}

void Md5::Update(ByteSpan bytes) {
    Check(EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()));
}

Md5::Digest Md5::Final() {
    Digest digest;
    Check(EVP_DigestFinal_ex(context_.get(), digest.data(), nullptr));
    return digest;
}

}  // namespace tavrix
