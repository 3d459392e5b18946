#include "core/openssl.h"

#include <openssl/provider.h>
#include <openssl/rand.h>

#include "platform/status.h"

namespace tavrix {
namespace {

void Check(bool succeeded) {
    if (!succeeded) throw StatusError(E_FAIL);
}

}  // namespace

void StartOpenSsl() {
    [[maybe_unused]] static const bool started = [] {
        // Threads that a script left running may still use the library while the process exits.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        return OSSL_PROVIDER_load(nullptr, "default") && OSSL_PROVIDER_load(nullptr, "legacy");
    }();
}

HRESULT DrawRandomBytes(std::span<uint8_t> buffer) {
    StartOpenSsl();
    return RAND_bytes_ex(nullptr, buffer.data(), buffer.size(), 0) == 1 ? S_OK : E_FAIL;
}

Md5::Md5() {
    StartOpenSsl();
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
