// A message digest in progress. Free of Windows headers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tavrix {

class Digest {
public:
    virtual ~Digest() = default;

    virtual void Update(std::span<const uint8_t> bytes) = 0;

    // The digest of everything passed to Update. Afterwards the object is ready for a new message.
    virtual std::vector<uint8_t> Final() = 0;
};

}  // namespace tavrix
