/*
 * Runs an OpenSSL digest in one context, which is initialised on construction and again after each
 * Final, so one object can hash message after message.
 */
#include "library/crypto/openssl_digest.h"

#include "library/crypto/openssl_status.h"
#include "platform/status.h"

namespace tavrix {

OpenSslDigest::OpenSslDigest(const EVP_MD* algorithm) : algorithm_(algorithm) {
    context_.Reset(EVP_MD_CTX_new());
    if (!context_) throw std::bad_alloc();
    Restart();
}

void OpenSslDigest::Update(ByteSpan bytes) {
    ThrowIfFailed(OpenSslStatus(EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size())));
}

std::vector<uint8_t> OpenSslDigest::Final() {
    // Sized beforehand, because EVP_DigestFinal_ex is not told how much room there is.
    std::vector<uint8_t> digest(EVP_MD_get_size(algorithm_));
    ThrowIfFailed(OpenSslStatus(EVP_DigestFinal_ex(context_.get(), digest.data(), nullptr)));
    // A finalised context takes no more data until it is initialised again.
    Restart();
    return digest;
}

void OpenSslDigest::Restart() {
    ThrowIfFailed(OpenSslStatus(EVP_DigestInit_ex(context_.get(), algorithm_, nullptr)));
}

}  // namespace tavrix
