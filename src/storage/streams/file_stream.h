#pragma once

#include "storage/streams/base_stream.h"

namespace tavrix {

struct IFileStream : IDispatch {
    static constexpr IID kIid = InterfaceId("IFileStream");
    static CKivTypeInfo type_info;

    STDMETHOD(Create)(BSTR path, VariantBool overwrite) = 0;
    STDMETHOD(Open)(BSTR path, short mode, short share) = 0;
};

// "Tavrix.File": a stream over a disk file or, for reading only, over a file of the application or a URL. After a
// failure to create or open, it is closed.
class CKivFileStream : public Scriptable<IFileStream, CKivBaseStream> {
public:
    static constexpr CLSID kClassId = ClassId("File");

    enum Mode : short { kRead = 1, kWrite = 2, kAppend = 8, kCreateIfMissing = 16 };
    static constexpr short kDefaultShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP Create(BSTR path, VariantBool overwrite = kVariantTrue) override;
    STDMETHODIMP Open(BSTR path, short mode = kRead, short share = kDefaultShare) override;

private:
    HRESULT OpenOnDisk(BSTR path, DWORD access, DWORD share, DWORD disposition, STREAM_SEEK start);
};

}  // namespace tavrix
