#include "storage/streams/handle_stream.h"

#include "core/stream_io.h"
#include "platform/status.h"

namespace tavrix {

HRESULT HandleStream::Read(void* buffer, ULONG count, ULONG* read) {
    DWORD size = 0;
    RETURN_IF_FAILED(StatusOf(ReadFile(handle(), buffer, count, &size, nullptr)));
    if (read) *read = size;
    return size == count ? S_OK : S_FALSE;
}

HRESULT HandleStream::Write(const void* buffer, ULONG count, ULONG* written) {
    DWORD size = 0;
    RETURN_IF_FAILED(StatusOf(WriteFile(handle(), buffer, count, &size, nullptr)));
    if (written) *written = size;
    return size == count ? S_OK : S_FALSE;
}

HRESULT DiskStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) {
    LARGE_INTEGER reached;
    RETURN_IF_FAILED(StatusOf(SetFilePointerEx(handle(), offset, &reached, origin)));
    if (position) position->QuadPart = reached.QuadPart;
    return S_OK;
}

HRESULT DiskStream::SetSize(ULARGE_INTEGER size) {
    uint64_t position = 0;
    RETURN_IF_FAILED(SeekStream(this, 0, STREAM_SEEK_CUR, &position));
    RETURN_IF_FAILED(SeekStream(this, size.QuadPart, STREAM_SEEK_SET));
    const HRESULT status = StatusOf(SetEndOfFile(handle()));
    RETURN_IF_FAILED(SeekStream(this, position, STREAM_SEEK_SET));
    return status;
}

HRESULT DiskStream::LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER length, DWORD) {
    return StatusOf(LockFile(handle(), offset.LowPart, offset.HighPart, length.LowPart, length.HighPart));
}

HRESULT DiskStream::UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER length, DWORD) {
    return StatusOf(UnlockFile(handle(), offset.LowPart, offset.HighPart, length.LowPart, length.HighPart));
}

HRESULT DiskStream::Stat(STATSTG* status, DWORD) {
    if (!status) return STG_E_INVALIDPOINTER;
    *status = {};
    status->type = STGTY_STORAGE;
    LARGE_INTEGER size;
    RETURN_IF_FAILED(StatusOf(GetFileSizeEx(handle(), &size)));
    status->cbSize.QuadPart = size.QuadPart;
    return StatusOf(GetFileTime(handle(), &status->ctime, &status->atime, &status->mtime));
}

}  // namespace tavrix
