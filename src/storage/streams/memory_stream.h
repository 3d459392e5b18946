#pragma once

#include <vector>

#include "core/stream_impl.h"
#include "storage/files/memory_cursor.h"

namespace tavrix {

// Reads a copy of some bytes once, from front to back. It has no lock.
class CKivMemoryStream : public CKivStreamImpl {
public:
    explicit CKivMemoryStream(ByteSpan bytes) : bytes_(bytes.begin(), bytes.end()) {}

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override {
        const size_t size = cursor_.Read(bytes_, {static_cast<uint8_t*>(buffer), count});
        if (read) *read = static_cast<ULONG>(size);
        return size == count ? S_OK : S_FALSE;
    }

private:
    const std::vector<uint8_t> bytes_;
    MemoryCursor cursor_;
};

}  // namespace tavrix
