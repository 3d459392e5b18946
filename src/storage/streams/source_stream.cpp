/*
 * Presents a file of the current source as a COM stream. OpenSourceStream finds the file, refuses
 * packaged scripts and hands the opened file over to the stream, which owns it from then on. The
 * stream's methods call the file inside CatchStatus, because a COM caller must get a status and
 * not a C++ exception.
 */
#include "storage/streams/source_stream.h"

#include "storage/files/current_file_source.h"
#include "storage/files/file_time.h"

namespace tavrix {

HRESULT CKivFileIStream::Read(void* buffer, ULONG count, ULONG* read) {
    return CatchStatus([&] {
        const size_t size = file_->Read({static_cast<uint8_t*>(buffer), count});
        if (read) *read = static_cast<ULONG>(size);
        // A short read that brings data is still S_OK: 40 bytes of 100 asked for. S_FALSE means
        // that none came.
        return size > 0 ? S_OK : S_FALSE;
    });
}

HRESULT CKivFileIStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) {
    // The origins run from 0 to 2 and DWORD is unsigned, so this one test makes the cast below
    // valid.
    if (origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
    return CatchStatus([&] {
        const uint64_t reached = file_->Seek(offset.QuadPart, static_cast<STREAM_SEEK>(origin));
        if (position) position->QuadPart = reached;
        return S_OK;
    });
}

HRESULT CKivFileIStream::Stat(STATSTG* status, DWORD) {
    if (!status) return STG_E_INVALIDPOINTER;
    return CatchStatus([&] {
        *status = {};
        status->type = STGTY_STORAGE;
        status->cbSize.QuadPart = file_->GetLength();
        status->mtime = SecondsToFileTime(file_->GetFileTime());
        return S_OK;
    });
}

HRESULT OpenSourceStream(std::string_view path, ComPtr<IStream>* stream) {
    OpenedFile opened = OpenSourceFile(path);
    // A failure that carries no error code becomes "not found", so success is not reported without
    // a stream.
    if (!opened.file) return FAILED(opened.failure) ? opened.failure : Win32Status(ERROR_FILE_NOT_FOUND);
    if (opened.file->is_packaged_script()) return E_ACCESSDENIED;
    *stream = MakeObject<CKivFileIStream>(std::move(opened.file));
    return S_OK;
}

}  // namespace tavrix
