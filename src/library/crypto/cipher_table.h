// The ciphers that scripts can name.
#pragma once

#include <openssl/evp.h>

#include <string_view>

#include "platform/win32.h"

namespace tavrix {

// Asks for whichever mode a cipher has first. The other modes are OpenSSL's numbers: 0 stream, 1 ECB, 2 CBC, 3 CFB and
// 4 OFB.
inline constexpr short kDefaultCipherMode = -1;

// One of our sixteen short names, or else any that OpenSSL knows. Null when there is no such cipher, when it lacks the
// mode, or when it needs more than a key and an IV to decipher what it enciphered.
const EVP_CIPHER* FindCipher(std::wstring_view name, short mode);

// Enumerates the short names.
HRESULT EnumerateCiphers(IUnknown** enumerator);

}  // namespace tavrix
