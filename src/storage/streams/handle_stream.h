#pragma once

#include "core/stream_impl.h"
#include "platform/unique_handle.h"

namespace tavrix {

// Transfers on a platform handle. Fewer bytes than were asked for is S_FALSE.
class HandleStream : public CKivStreamImpl {
public:
    explicit HandleStream(UniqueHandle handle) : handle_(std::move(handle)) {}

    HANDLE handle() const { return handle_.get(); }

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override;
    STDMETHODIMP Write(const void* buffer, ULONG count, ULONG* written) override;

private:
    const UniqueHandle handle_;
};

// The same on a disk file, which also has a position, a size, times and locks.
class DiskStream : public HandleStream {
public:
    using HandleStream::HandleStream;

    STDMETHODIMP Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) override;
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override;
    STDMETHODIMP LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER length, DWORD) override;
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER length, DWORD) override;
    STDMETHODIMP Stat(STATSTG* status, DWORD) override;
};

}  // namespace tavrix
