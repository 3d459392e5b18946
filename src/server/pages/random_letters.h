#pragma once

#include <string>
#include <vector>

#include "core/openssl.h"
#include "platform/status.h"

namespace tavrix {

// Capital letters that nobody can guess. A failed draw throws StatusError.
inline std::string DrawRandomLetters(size_t count) {
    constexpr int kAlphabetSize = 26;
    std::vector<uint8_t> bytes(count);
    ThrowIfFailed(DrawRandomBytes(bytes));
    std::string letters;
    for (const uint8_t byte : bytes) letters += static_cast<char>('A' + byte % kAlphabetSize);
    return letters;
}

}  // namespace tavrix
