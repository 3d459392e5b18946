/*
 * Finds the stream behind a script argument by trying its meanings in a fixed order: path, object
 * with IStream, then plain bytes. A string that does not look like a path, and an object without
 * IStream, therefore fall through to the bytes when reading.
 */
#include "storage/streams/stream_from_variant.h"

#include <algorithm>

#include "core/byte_view.h"
#include "storage/streams/file_stream.h"
#include "storage/streams/memory_stream.h"

namespace tavrix {
namespace {

constexpr std::wstring_view kNeverInPaths = L"\"#%&*<>|";

// Tells a path from stored data that is held in a string, which as a rule ends in the mark U+FFFF.
bool LooksLikePath(BSTR string) {
    const std::wstring_view text = ViewOf(string);
    // The test for empty text must precede front() and back(). An odd byte length cannot be UTF-16
    // text, and a length of exactly MAX_PATH still passes.
    if (text.empty() || text.size() > MAX_PATH || SysStringByteLen(string) % sizeof(wchar_t) != 0) return false;
    return text.front() != L' ' && text.back() != 0xFFFF && text.find_first_of(kNeverInPaths) == text.npos &&
           std::ranges::none_of(text, [](wchar_t c) { return c < L' '; });
}

}  // namespace

HRESULT StreamFromVariant(const VARIANT& argument, ComPtr<IStream>* stream, StreamUse use) {
    const VARIANT& value = Dereference(argument);
    if (value.vt == VT_BSTR && LooksLikePath(value.bstrVal)) {
        const auto file = MakeObject<CKivFileStream>();
        RETURN_IF_FAILED(use == StreamUse::kRead ? file->Open(value.bstrVal) : file->Create(value.bstrVal));
        *stream = file->stream();
        return S_OK;
    }
    if (IsObject(value) && SUCCEEDED(Query(value.punkVal, stream))) return S_OK;
    // What follows is a private copy of the bytes, through which nothing written could reach the
    // script's value.
    if (use == StreamUse::kWrite) return TYPE_E_TYPEMISMATCH;

    ByteView bytes;
    RETURN_IF_FAILED(bytes.Attach(value));
    *stream = MakeObject<CKivMemoryStream>(bytes.span());
    return S_OK;
}

}  // namespace tavrix
