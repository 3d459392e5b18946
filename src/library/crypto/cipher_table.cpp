#include "library/crypto/cipher_table.h"

#include <array>

#include "library/crypto/algorithm_table.h"
#include "platform/text.h"

namespace tavrix {
namespace {

struct CipherRow {
    std::wstring_view name;
    std::array<const EVP_CIPHER* (*)(), 4> modes;  // Those it has; the first is its default.
};

constexpr CipherRow kCipherTable[] = {
    {L"AES-128", {EVP_aes_128_ecb, EVP_aes_128_cbc, EVP_aes_128_cfb, EVP_aes_128_ofb}},
    {L"AES-192", {EVP_aes_192_ecb, EVP_aes_192_cbc, EVP_aes_192_cfb, EVP_aes_192_ofb}},
    {L"AES-256", {EVP_aes_256_ecb, EVP_aes_256_cbc, EVP_aes_256_cfb, EVP_aes_256_ofb}},
    {L"BLOWFISH", {EVP_bf_ecb, EVP_bf_cbc, EVP_bf_cfb, EVP_bf_ofb}},
    {L"CAST5", {EVP_cast5_ecb, EVP_cast5_cbc, EVP_cast5_cfb, EVP_cast5_ofb}},
    {L"DES", {EVP_des_ecb, EVP_des_cbc, EVP_des_cfb, EVP_des_ofb}},
    {L"DES-EDE", {EVP_des_ede, EVP_des_ede_cbc, EVP_des_ede_cfb, EVP_des_ede_ofb}},
    {L"DES-EDE3", {EVP_des_ede3, EVP_des_ede3_cbc, EVP_des_ede3_cfb, EVP_des_ede3_ofb}},
    {L"DESX", {EVP_desx_cbc}},
    {L"IDEA", {EVP_idea_ecb, EVP_idea_cbc, EVP_idea_cfb, EVP_idea_ofb}},
    {L"RC2", {EVP_rc2_ecb, EVP_rc2_cbc, EVP_rc2_cfb, EVP_rc2_ofb}},
    {L"RC2-40", {EVP_rc2_40_cbc}},
    {L"RC2-64", {EVP_rc2_64_cbc}},
    {L"RC4", {EVP_rc4}},
    {L"RC4-40", {EVP_rc4_40}},
    {L"RC5", {EVP_rc5_32_12_16_ecb, EVP_rc5_32_12_16_cbc, EVP_rc5_32_12_16_cfb, EVP_rc5_32_12_16_ofb}},
};

bool HasMode(const EVP_CIPHER* cipher, short mode) {
    return mode == kDefaultCipherMode || EVP_CIPHER_get_mode(cipher) == mode;
}

// An authenticated cipher needs its tag, and XTS and key wrapping need their whole input at once.
bool IsPlainCipher(const EVP_CIPHER* cipher) {
    return EVP_CIPHER_get_mode(cipher) <= EVP_CIPH_CTR_MODE &&
           !(EVP_CIPHER_get_flags(cipher) & EVP_CIPH_FLAG_AEAD_CIPHER);
}

}  // namespace

const EVP_CIPHER* FindCipher(std::wstring_view name, short mode) {
    if (const CipherRow* row = FindAlgorithm(kCipherTable, name)) {
        for (const auto describe : row->modes) {
            if (describe && HasMode(describe(), mode)) return describe();
        }
        return nullptr;
    }
    const EVP_CIPHER* cipher = EVP_get_cipherbyname(Narrow(name).c_str());
    return cipher && HasMode(cipher, mode) && IsPlainCipher(cipher) ? cipher : nullptr;
}

HRESULT EnumerateCiphers(IUnknown** enumerator) {
    return EnumerateAlgorithms(kCipherTable, enumerator);
}

}  // namespace tavrix
