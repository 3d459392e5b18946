#pragma once

#include "core/stream_impl.h"
#include "core/temp_page_store.h"
#include "platform/lock.h"
#include "platform/unique_handle.h"

namespace tavrix {

// Scratch space of under 4 GB: memory up to a limit, and beyond it a temporary file that vanishes with the stream. A
// gap left by writing past the end reads as zeros. Threads may share one.
class CKivTempStream : public CKivStreamImpl {
public:
    static constexpr uint32_t kNoLimit = 0;

    explicit CKivTempStream(uint32_t memory_limit = kNoLimit)
        : memory_limit_(memory_limit == kNoLimit ? UINT32_MAX : memory_limit) {}

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override;
    STDMETHODIMP Write(const void* buffer, ULONG count, ULONG* written) override;
    STDMETHODIMP Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) override;
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override;
    STDMETHODIMP Stat(STATSTG* status, DWORD) override;

private:
    uint32_t size() const { return static_cast<uint32_t>(memory_.size()) + file_size_; }

    HRESULT Spill();
    HRESULT SeekFile(uint32_t position);
    HRESULT WriteAtPosition(ByteSpan bytes);

    CriticalSection lock_;
    const uint32_t memory_limit_;
    uint32_t position_ = 0;
    TempPageStore memory_;  // Exactly as long as the limit once the file exists.
    UniqueHandle file_;
    uint32_t file_size_ = 0;
};

}  // namespace tavrix
