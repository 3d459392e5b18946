// Enciphering with the private half and the bare PKCS #1 key forms are what the RSA_ functions do directly.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "library/crypto/rsa.h"

#include <openssl/bn.h>
#include <openssl/rsa.h>

#include "core/byte_view.h"
#include "library/crypto/openssl_status.h"

namespace tavrix {
namespace {

constexpr LONG kDefaultBits = 512;

// OpenSSL makes no smaller key. It would spend hours on a larger one, and then refuse to use it.
constexpr LONG kMinBits = 512;
constexpr LONG kMaxBits = OPENSSL_RSA_MAX_MODULUS_BITS;

}  // namespace

// A getter and its setter share one dispatch id, since IDispatch tells them apart by the kind of
// call.
const InterfaceRow kRsaMembers[] = {
    Get<&IRSA::get_IsPrivateKey>(L"IsPrivateKey", 1),
    Get<&IRSA::get_Key>(L"Key", 2),
    Get<&IRSA::get_KeySize>(L"KeySize", 3),
    Get<&IRSA::get_Padding>(L"Padding", 4),
    Put<&IRSA::put_Padding>(L"Padding", 4),
    Get<&IRSA::get_PrivateKey>(L"PrivateKey", 5),
    Put<&IRSA::put_PrivateKey>(L"PrivateKey", 5),
    Get<&IRSA::get_PublicKey>(L"PublicKey", 6),
    Put<&IRSA::put_PublicKey>(L"PublicKey", 6),
    Method<&IRSA::Decrypt>(L"Decrypt", 7),
    Method<&IRSA::Encrypt>(L"Encrypt", 8),
    Method<&IRSA::GenerateKey>(L"GenerateKey", 9, Optional()),
};

CKivTypeInfo IRSA::type_info(kIid, L"IRSA", kRsaMembers);

// PKCS #1 v1.5 padding applies until a script sets another.
CKivRSA::CKivRSA() : padding_(RSA_PKCS1_PADDING) {}

HRESULT CKivRSA::get_IsPrivateKey(VariantBool* is_private) {
    if (!key_) return E_NOTIMPL;
    *is_private = ToVariantBool(HasPrivateKey());
    return S_OK;
}

// With no key at all this ends in get_PublicKey, which then reports E_NOTIMPL.
HRESULT CKivRSA::get_Key(VARIANT* der) {
    return HasPrivateKey() ? get_PrivateKey(der) : get_PublicKey(der);
}

HRESULT CKivRSA::get_KeySize(short* bits) {
    if (!key_) return E_NOTIMPL;
    *bits = static_cast<short>(RSA_bits(key_.get()));
    return S_OK;
}

HRESULT CKivRSA::get_Padding(short* padding) {
    *padding = padding_;
    return S_OK;
}

HRESULT CKivRSA::put_Padding(short padding) {
    // Stored unchecked; a number that OpenSSL rejects shows up later, as E_INVALIDARG from Encrypt
    // or Decrypt.
    padding_ = padding;
    return S_OK;
}

HRESULT CKivRSA::get_PrivateKey(VARIANT* der) {
    return HasPrivateKey() ? Export(i2d_RSAPrivateKey, der) : E_NOTIMPL;
}

HRESULT CKivRSA::put_PrivateKey(VARIANT der) {
    return Import(d2i_RSAPrivateKey, der);
}

// Works for a private key too, since that includes the public modulus and exponent.
HRESULT CKivRSA::get_PublicKey(VARIANT* der) {
    return key_ ? Export(i2d_RSAPublicKey, der) : E_NOTIMPL;
}

HRESULT CKivRSA::put_PublicKey(VARIANT der) {
    return Import(d2i_RSAPublicKey, der);
}

// With the private half this opens what the public half enciphered; with only the public half it
// opens what the private half enciphered.
HRESULT CKivRSA::Decrypt(VARIANT data, VARIANT* result) {
    return Apply(RSA_private_decrypt, RSA_public_decrypt, data, result);
}

// The private half is used whenever it is held, and then anyone with the public half can open the
// result. To encipher for the owner of a key, the object must hold only the public half. An object
// cannot open its own output, as both directions use the same half.
HRESULT CKivRSA::Encrypt(VARIANT data, VARIANT* result) {
    return Apply(RSA_private_encrypt, RSA_public_encrypt, data, result);
}

HRESULT CKivRSA::GenerateKey(VARIANT bits) {
    const LONG size = VariantToInt(bits, kDefaultBits);
    // Dropped before the size is checked, so every failure below leaves the object without a key.
    key_.Reset();
    if (size < kMinBits || size > kMaxBits) return E_INVALIDARG;

    // Built apart from key_, which receives it only when generation has succeeded.
    Key key(RSA_new());
    const UniqueResource<BIGNUM*, BN_free> exponent(BN_new());
    if (!key || !exponent || !BN_set_word(exponent.get(), RSA_F4)) return E_OUTOFMEMORY;
    RETURN_IF_FAILED(OpenSslStatus(RSA_generate_key_ex(key.get(), size, exponent.get(), nullptr)));
    key_ = std::move(key);
    return S_OK;
}

void CKivRSA::FreeKey(RSA* key) {
    RSA_free(key);
}

// Every way to a private exponent, generated or imported, brings the other private components with it.
bool CKivRSA::HasPrivateKey() const {
    return key_ && RSA_get0_d(key_.get());
}

HRESULT CKivRSA::Import(KeyReader read, const VARIANT& der) {
    ByteView bytes;
    RETURN_IF_FAILED(bytes.Attach(der));
    // The reader moves this pointer past what it has parsed, so it gets a copy.
    const uint8_t* next = bytes.span().data();
    // The old key goes even if the new data cannot be parsed; only a failure in Attach leaves it
    // in place.
    key_.Reset(read(nullptr, &next, static_cast<long>(bytes.size())));
    // The comparison becomes 1 or 0, which the helper reads as success or failure.
    return OpenSslStatus(key_.get() != nullptr, E_INVALIDARG);
}

HRESULT CKivRSA::Export(KeyWriter write, VARIANT* der) const {
    // With no output buffer the writer only reports the encoded length.
    const int size = write(key_.get(), nullptr);
    RETURN_IF_FAILED(OpenSslStatus(size, E_NOTIMPL));
    ByteView bytes;
    RETURN_IF_FAILED(bytes.Allocate(size));
    // The writer advances this pointer as well, while bytes keeps the start of the buffer.
    uint8_t* next = bytes.buffer().data();
    RETURN_IF_FAILED(OpenSslStatus(write(key_.get(), &next)));
    return bytes.Detach(der);
}

HRESULT CKivRSA::Apply(Operation with_private, Operation with_public, const VARIANT& data, VARIANT* result) const {
    ByteView input;
    if (key_) RETURN_IF_FAILED(input.Attach(data));
    // Asked only now, because reading an object's value can run a script that changes the key.
    if (!key_) return E_NOTIMPL;

    ByteView output;
    // The modulus size in bytes, 64 for a 512-bit key, is the most that an operation writes.
    RETURN_IF_FAILED(output.Allocate(RSA_size(key_.get())));
    const Operation operation = HasPrivateKey() ? with_private : with_public;
    const int size = operation(input.size(), input.span().data(), output.buffer().data(), key_.get(), padding_);
    // Zero is a valid size, as an empty message can come out of a decryption. OpenSslStatus would
    // take a bare zero for a failure, hence the comparison.
    RETURN_IF_FAILED(OpenSslStatus(size >= 0, E_INVALIDARG));
    // A decrypted message is shorter than the buffer once its padding is gone, so the written size
    // is passed along.
    return output.Detach(result, size);
}

}  // namespace tavrix
