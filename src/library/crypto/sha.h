// The Secure Hash Algorithms that we compute ourselves. Free of Windows headers.
#pragma once

#include <memory>

#include "library/crypto/digest.h"

namespace tavrix {

// The withdrawn algorithm of FIPS 180 (1993).
std::unique_ptr<Digest> MakeSha0();

// FIPS 180-2.
std::unique_ptr<Digest> MakeSha256();
std::unique_ptr<Digest> MakeSha384();
std::unique_ptr<Digest> MakeSha512();

}  // namespace tavrix
