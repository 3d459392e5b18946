#pragma once

#include <span>

#include "core/safe_object.h"
#include "platform/bytes.h"

namespace tavrix {

inline constexpr HRESULT kStreamUnsupported = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x100);
inline constexpr HRESULT kStreamClosed = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x101);

// Gives sockets, requests and responses an IStream face, so that whatever takes a stream takes them. A derived class
// overrides the operations it has, and is free to call a script member Read or Write.
class CKivStream : public WithFace<CKivSafeObject, IStream> {
protected:
    // The out-parameters are never null and start at 0. An exception becomes the status.
    virtual HRESULT OnRead(std::span<uint8_t> /*buffer*/, ULONG* /*read*/) { return kStreamUnsupported; }
    virtual HRESULT OnWrite(ByteSpan /*bytes*/, ULONG* /*written*/) { return kStreamUnsupported; }
    virtual HRESULT OnSeek(int64_t /*offset*/, DWORD /*origin*/, uint64_t* /*position*/) { return kStreamUnsupported; }

private:
    STDMETHODIMP Read(void* buffer, ULONG size, ULONG* read) final;
    STDMETHODIMP Write(const void* bytes, ULONG size, ULONG* written) final;
    STDMETHODIMP Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) final;
    STDMETHODIMP SetSize(ULARGE_INTEGER) final { return kStreamUnsupported; }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) final { return kStreamUnsupported; }
    STDMETHODIMP Commit(DWORD) final { return kStreamUnsupported; }
    STDMETHODIMP Revert() final { return kStreamUnsupported; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) final { return kStreamUnsupported; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) final { return kStreamUnsupported; }
    STDMETHODIMP Stat(STATSTG*, DWORD) final { return kStreamUnsupported; }
    STDMETHODIMP Clone(IStream**) final { return kStreamUnsupported; }
};

}  // namespace tavrix
