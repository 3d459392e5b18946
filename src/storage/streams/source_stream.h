#pragma once

#include "core/stream_impl.h"
#include "storage/files/file_source.h"

namespace tavrix {

// A file of the current source as a stream that can be read, sought and asked for its size and time.
class CKivFileIStream : public CKivStreamImpl {
public:
    explicit CKivFileIStream(std::unique_ptr<SourceFile> file) : file_(std::move(file)) {}

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override;
    STDMETHODIMP Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) override;
    STDMETHODIMP Stat(STATSTG* status, DWORD) override;

private:
    const std::unique_ptr<SourceFile> file_;
};

// A packaged script source is E_ACCESSDENIED, and a folder is not found.
HRESULT OpenSourceStream(std::string_view path, ComPtr<IStream>* stream);

}  // namespace tavrix
