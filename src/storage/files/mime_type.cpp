#include "storage/files/mime_type.h"

#include "platform/unique_handle.h"

namespace tavrix {

std::wstring MimeTypeOfUrl(const wchar_t* url, const wchar_t* fallback) {
    UniqueTaskMemory<wchar_t> type;
    const HRESULT status = FindMimeFromData(nullptr, url, nullptr, 0, nullptr, 0, type.Put(), 0);
    return SUCCEEDED(status) && type ? type.get() : fallback;
}

}  // namespace tavrix
