#include "library/crypto/cipher.h"

#include <algorithm>
#include <array>

#include "core/byte_view.h"
#include "core/stream_io.h"
#include "core/temp_stream.h"
#include "library/crypto/algorithm_table.h"
#include "library/crypto/cipher_table.h"
#include "library/crypto/openssl_status.h"
#include "platform/safe_array.h"
#include "platform/text.h"
#include "storage/streams/stream_from_variant.h"

namespace tavrix {
namespace {

constexpr size_t kMaxKeySize = 32;
constexpr size_t kReadSize = 1024;

int IvSizeOf(const EVP_CIPHER* cipher) {
    return EVP_CIPHER_get_mode(cipher) > EVP_CIPH_ECB_MODE ? EVP_CIPHER_get_iv_length(cipher) : 0;
}

// A failed draw leaves the old bytes.
HRESULT ReplaceWithRandom(std::vector<uint8_t>& bytes, size_t size) {
    std::vector<uint8_t> drawn(size);
    RETURN_IF_FAILED(DrawRandomBytes(drawn));
    bytes = std::move(drawn);
    return S_OK;
}

HRESULT Pump(EVP_CIPHER_CTX* context, IStream* source, IStream* destination) {
    std::array<uint8_t, kReadSize> input;
    std::array<uint8_t, kReadSize + EVP_MAX_BLOCK_LENGTH> output;
    ULONG read = 0;
    do {
        RETURN_IF_FAILED(source->Read(input.data(), input.size(), &read));
        int produced = 0;
        RETURN_IF_FAILED(OpenSslStatus(read > 0
                                           ? EVP_CipherUpdate(context, output.data(), &produced, input.data(), read)
                                           : EVP_CipherFinal_ex(context, output.data(), &produced)));
        RETURN_IF_FAILED(WriteExact(destination, std::span(output).first(produced)));
    } while (read > 0);
    return S_OK;
}

}  // namespace

const InterfaceRow kCipherMembers[] = {
    Get<&ICipher::get__NewEnum>(L"_NewEnum", DISPID_NEWENUM),
    Get<&ICipher::get_Name>(L"Name", 1),
    Get<&ICipher::get_BlockSize>(L"BlockSize", 2),
    Get<&ICipher::get_CipherMode>(L"CipherMode", 3),
    Get<&ICipher::get_KeySize>(L"KeySize", 4),
    Get<&ICipher::get_Key>(L"Key", 5),
    Put<&ICipher::put_Key>(L"Key", 5),
    Method<&ICipher::GenerateKey>(L"GenerateKey", 6, Default<short>(-1)),
    Get<&ICipher::get_IVSize>(L"IVSize", 7),
    Get<&ICipher::get_IV>(L"IV", 8),
    Put<&ICipher::put_IV>(L"IV", 8),
    Method<&ICipher::GenerateIV>(L"GenerateIV", 9),
    Get<&ICipher::get_Padding>(L"Padding", 10),
    Put<&ICipher::put_Padding>(L"Padding", 10),
    Method<&ICipher::Create>(L"Create", 11, Default(L"DES"), Default(kDefaultCipherMode)),
    Method<&ICipher::Encrypt>(L"Encrypt", 12, Optional()),
    Method<&ICipher::Decrypt>(L"Decrypt", 13, Optional()),
};

CKivTypeInfo ICipher::type_info(kIid, L"ICipher", kCipherMembers);

HRESULT CKivCipher::get__NewEnum(IUnknown** enumerator) {
    return EnumerateCiphers(enumerator);
}

HRESULT CKivCipher::get_Name(BSTR* name) {
    RETURN_IF_FAILED(RequireAlgorithm(cipher_));
    return ReturnString(Widen(OBJ_nid2sn(EVP_CIPHER_get_nid(cipher_))), name);
}

HRESULT CKivCipher::get_BlockSize(short* size) {
    return ReturnFact(EVP_CIPHER_get_block_size, size);
}

HRESULT CKivCipher::get_CipherMode(short* mode) {
    return ReturnFact(EVP_CIPHER_get_mode, mode);
}

HRESULT CKivCipher::get_KeySize(short* size) {
    RETURN_IF_FAILED(RequireAlgorithm(cipher_));
    *size = static_cast<short>(key_.size());
    return S_OK;
}

HRESULT CKivCipher::get_Key(VARIANT* key) {
    RETURN_IF_FAILED(RequireAlgorithm(cipher_));
    return MakeByteArray(key_).MoveTo(key);
}

HRESULT CKivCipher::put_Key(VARIANT key) {
    RETURN_IF_FAILED(RequireAlgorithm(cipher_));
    ByteView bytes;
    RETURN_IF_FAILED(bytes.Attach(key));
    RETURN_IF_FAILED(CheckKeySize(bytes.size()));
    key_.assign(bytes.span().begin(), bytes.span().end());
    return S_OK;
}

HRESULT CKivCipher::GenerateKey(short size) {
    const size_t wanted = size < 0 ? key_.size() : size;
    RETURN_IF_FAILED(CheckKeySize(wanted));
    return ReplaceWithRandom(key_, wanted);
}

HRESULT CKivCipher::get_IVSize(short* size) {
    return ReturnFact(IvSizeOf, size);
}

HRESULT CKivCipher::get_IV(VARIANT* iv) {
    RETURN_IF_FAILED(RequireIv());
    return iv_.empty() ? S_OK : MakeByteArray(iv_).MoveTo(iv);
}

HRESULT CKivCipher::put_IV(VARIANT iv) {
    RETURN_IF_FAILED(RequireIv());
    const size_t size = IvSizeOf(cipher_);
    ByteView bytes;
    RETURN_IF_FAILED(bytes.Attach(iv));
    if (bytes.size() != size) return E_INVALIDARG;
    iv_.assign(bytes.span().begin(), bytes.span().end());
    return S_OK;
}

HRESULT CKivCipher::GenerateIV() {
    RETURN_IF_FAILED(RequireIv());
    return ReplaceWithRandom(iv_, IvSizeOf(cipher_));
}

HRESULT CKivCipher::get_Padding(short* padding) {
    RETURN_IF_FAILED(RequireAlgorithm(cipher_));
    *padding = padding_;
    return S_OK;
}

HRESULT CKivCipher::put_Padding(short padding) {
    RETURN_IF_FAILED(RequireAlgorithm(cipher_));
    // A script's True is -1 and so means off. Stored data was enciphered that way.
    padding_ = padding > 0;
    return S_OK;
}

HRESULT CKivCipher::Create(BSTR name, short mode) {
    cipher_ = nullptr;
    const EVP_CIPHER* cipher = FindCipher(ViewOf(name), mode);
    if (!cipher) return E_INVALIDARG;
    RETURN_IF_FAILED(ReplaceWithRandom(key_, EVP_CIPHER_get_key_length(cipher)));
    iv_.clear();
    padding_ = true;
    cipher_ = cipher;
    return S_OK;
}

HRESULT CKivCipher::Encrypt(VARIANT source, VARIANT destination, VARIANT* result) {
    return Transform(Direction::kEncrypt, source, destination, result);
}

HRESULT CKivCipher::Decrypt(VARIANT source, VARIANT destination, VARIANT* result) {
    return Transform(Direction::kDecrypt, source, destination, result);
}

HRESULT CKivCipher::ReturnFact(int (*fact)(const EVP_CIPHER*), short* out) const {
    RETURN_IF_FAILED(RequireAlgorithm(cipher_));
    *out = static_cast<short>(fact(cipher_));
    return S_OK;
}

HRESULT CKivCipher::CheckKeySize(size_t size) const {
    RETURN_IF_FAILED(RequireAlgorithm(cipher_));
    if (size == 0 || size > kMaxKeySize) return E_INVALIDARG;
    const bool is_variable = EVP_CIPHER_get_flags(cipher_) & EVP_CIPH_VARIABLE_LENGTH;
    return is_variable || static_cast<int>(size) == EVP_CIPHER_get_key_length(cipher_) ? S_OK : E_INVALIDARG;
}

HRESULT CKivCipher::RequireIv() const {
    RETURN_IF_FAILED(RequireAlgorithm(cipher_));
    return IvSizeOf(cipher_) > 0 ? S_OK : E_NOTIMPL;
}

HRESULT CKivCipher::Start(Direction direction, Context* context) const {
    RETURN_IF_FAILED(RequireAlgorithm(cipher_));
    context->Reset(EVP_CIPHER_CTX_new());
    EVP_CIPHER_CTX* started = context->get();
    if (!started) return E_OUTOFMEMORY;

    std::array<uint8_t, EVP_MAX_IV_LENGTH> iv = {};
    std::ranges::copy(iv_, iv.begin());
    // The key's length can only be changed between naming the cipher and passing the key.
    const int encrypts = static_cast<int>(direction);
    return OpenSslStatus(EVP_CipherInit_ex(started, cipher_, nullptr, nullptr, nullptr, encrypts) &&
                         EVP_CIPHER_CTX_set_key_length(started, key_.size()) > 0 &&
                         EVP_CipherInit_ex(started, nullptr, nullptr, key_.data(), iv.data(), encrypts) &&
                         EVP_CIPHER_CTX_set_padding(started, padding_));
}

HRESULT CKivCipher::Transform(Direction direction, const VARIANT& source, const VARIANT& destination,
                              VARIANT* result) const {
    Context context;
    RETURN_IF_FAILED(Start(direction, &context));
    ComPtr<IStream> input;
    RETURN_IF_FAILED(StreamFromVariant(source, &input, StreamUse::kRead));

    if (!IsMissing(destination)) {
        ComPtr<IStream> output;
        RETURN_IF_FAILED(StreamFromVariant(destination, &output, StreamUse::kWrite));
        return Pump(context.get(), input.get(), output.get());
    }
    const auto output = MakeObject<CKivTempStream>();
    RETURN_IF_FAILED(Pump(context.get(), input.get(), output.get()));
    return GetStreamSize(output.get()) == 0 ? S_OK : StreamToByteArray(output.get(), result);
}

}  // namespace tavrix
