#pragma once

#include "core/openssl.h"
#include "library/crypto/digest.h"

namespace tavrix {

// A digest that OpenSSL computes. Failures throw StatusError.
class OpenSslDigest final : public Digest {
public:
    explicit OpenSslDigest(const EVP_MD* algorithm);

    void Update(ByteSpan bytes) override;
    std::vector<uint8_t> Final() override;

private:
    void Restart();

    const EVP_MD* algorithm_;
    UniqueResource<EVP_MD_CTX*, EVP_MD_CTX_free> context_;
};

}  // namespace tavrix
