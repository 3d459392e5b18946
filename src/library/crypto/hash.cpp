/*
 * Lets scripts compute message digests by algorithm name. A fixed table ties each name to its
 * digest size and to a function that starts a Digest, computed either by OpenSSL or by the
 * project's own SHA code. Create picks a row and starts its digest, Update feeds it, and Final
 * feeds an optional last piece and returns the hash as a byte array.
 */
#include "library/crypto/hash.h"

#include "core/byte_view.h"
#include "library/crypto/algorithm_table.h"
#include "library/crypto/openssl_digest.h"
#include "library/crypto/sha.h"
#include "platform/safe_array.h"

namespace tavrix {

// The size stands here so that HashSize needs no digest; it has to equal the length that the
// digest from start produces.
struct HashAlgorithm {
    std::wstring_view name;
    short digest_size;
    std::unique_ptr<Digest> (*start)();
};

namespace {

// The OpenSSL getter is a template argument, so each row gets a plain function pointer that a
// constexpr table can hold.
template <const EVP_MD* (*kAlgorithm)()>
std::unique_ptr<Digest> FromOpenSsl() {
    return std::make_unique<OpenSslDigest>(kAlgorithm());
}

constexpr HashAlgorithm kHashAlgorithmTable[] = {
    {L"MD2", 16, FromOpenSsl<EVP_md2>},
    {L"MD4", 16, FromOpenSsl<EVP_md4>},
    {L"MD5", 16, FromOpenSsl<EVP_md5>},
    {L"MDC2", 16, FromOpenSsl<EVP_mdc2>},
    {L"RIPEMD160", 20, FromOpenSsl<EVP_ripemd160>},
    {L"SHA", 20, MakeSha0},
    {L"SHA1", 20, FromOpenSsl<EVP_sha1>},
    {L"SHA256", 32, MakeSha256},
    {L"SHA384", 48, MakeSha384},
    {L"SHA512", 64, MakeSha512},
};

}  // namespace

const InterfaceRow kHashMembers[] = {
    Get<&IHash::get__NewEnum>(L"_NewEnum", DISPID_NEWENUM),
    Get<&IHash::get_Name>(L"Name", 1),
    Get<&IHash::get_HashSize>(L"HashSize", 2),
    Method<&IHash::Create>(L"Create", 3, Default(L"MD5")),
    Method<&IHash::Update>(L"Update", 4),
    Method<&IHash::Final>(L"Final", DISPID_VALUE, Optional()),
};

CKivTypeInfo IHash::type_info(kIid, L"IHash", kHashMembers);

HRESULT CKivHash::get__NewEnum(IUnknown** enumerator) {
    return EnumerateAlgorithms(kHashAlgorithmTable, enumerator);
}

HRESULT CKivHash::get_Name(BSTR* name) {
    RETURN_IF_FAILED(RequireAlgorithm(algorithm_));
    return ReturnString(algorithm_->name, name);
}

HRESULT CKivHash::get_HashSize(short* size) {
    RETURN_IF_FAILED(RequireAlgorithm(algorithm_));
    *size = algorithm_->digest_size;
    return S_OK;
}

HRESULT CKivHash::Create(BSTR name) {
    // Cleared first, so an unknown name leaves no algorithm selected, even if one was before.
    algorithm_ = nullptr;
    const HashAlgorithm* algorithm = FindAlgorithm(kHashAlgorithmTable, ViewOf(name));
    if (!algorithm) return E_INVALIDARG;
    digest_ = algorithm->start();
    // Set only once start has returned: it can throw, and algorithm_ must not be set without its
    // digest.
    algorithm_ = algorithm;
    return S_OK;
}

HRESULT CKivHash::Update(VARIANT data) {
    RETURN_IF_FAILED(RequireAlgorithm(algorithm_));
    ByteView bytes;
    RETURN_IF_FAILED(bytes.Attach(data));
    digest_->Update(bytes.span());
    return S_OK;
}

HRESULT CKivHash::Final(VARIANT data, VARIANT* digest) {
    RETURN_IF_FAILED(RequireAlgorithm(algorithm_));
    // Final also restarts the digest, so the next message needs no new Create.
    if (!IsMissing(data)) RETURN_IF_FAILED(Update(data));
    return MakeByteArray(digest_->Final()).MoveTo(digest);
}

}  // namespace tavrix
