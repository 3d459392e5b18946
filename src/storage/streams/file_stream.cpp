#include "storage/streams/file_stream.h"

#include "core/paths.h"
#include "core/stream_io.h"
#include "platform/ascii.h"
#include "platform/file_path.h"
#include "platform/windows_family.h"
#include "storage/files/file_hooks.h"
#include "storage/files/url_protocol.h"
#include "storage/streams/source_stream.h"

namespace tavrix {
namespace {

bool IsApplicationPath(std::wstring_view path) {
    return !path.empty() && IsPathSeparator(path[0]) && (path.size() == 1 || !IsPathSeparator(path[1]));
}

bool IsUrl(std::wstring_view path) {
    const size_t colon = path.find(L':');
    return colon != std::wstring_view::npos && colon > 1;
}

HRESULT OpenInnerStream(std::wstring_view path, ComPtr<IStream>* stream) {
    if (IsApplicationPath(path)) return OpenSourceStream(Narrow(path), stream);
    if (StartsWithNoCase(path, kUrlScheme) && path.substr(kUrlScheme.size()).starts_with(L'/')) {
        return OpenSourceStream(Narrow(path.substr(kUrlScheme.size())), stream);
    }
    return URLOpenBlockingStreamA(nullptr, Narrow(path).c_str(), stream->Put(), 0, nullptr);
}

}  // namespace

const InterfaceRow kFileStreamMembers[] = {
    Method<&IFileStream::Create>(L"Create", 0x65, Default(true)),
    Method<&IFileStream::Open>(L"Open", 0x66, Default<short>(CKivFileStream::kRead),
                               Default(CKivFileStream::kDefaultShare)),
};

CKivTypeInfo IFileStream::type_info(kIid, L"IFileStream", kFileStreamMembers, &IBaseStream::type_info);

HRESULT CKivFileStream::Create(BSTR path, VariantBool overwrite) {
    RETURN_IF_FAILED(Close());
    return OpenOnDisk(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, overwrite ? CREATE_ALWAYS : CREATE_NEW,
                      STREAM_SEEK_SET);
}

HRESULT CKivFileStream::Open(BSTR path, short mode, short share) {
    RETURN_IF_FAILED(Close());
    if (IsApplicationPath(ViewOf(path)) || IsUrl(ViewOf(path))) {
        if (mode != kRead) return E_INVALIDARG;
        ComPtr<IStream> inner;
        RETURN_IF_FAILED(OpenInnerStream(ViewOf(path), &inner));
        return SetDevice({inner});
    }
    const DWORD access = (mode & kRead ? GENERIC_READ : 0) | (mode & kWrite ? GENERIC_WRITE : 0);
    return OpenOnDisk(path, access, share, mode & kCreateIfMissing ? OPEN_ALWAYS : OPEN_EXISTING,
                      mode & kAppend ? STREAM_SEEK_END : STREAM_SEEK_SET);
}

HRESULT CKivFileStream::OpenOnDisk(BSTR path, DWORD access, DWORD share, DWORD disposition, STREAM_SEEK start) {
    RETURN_IF_FAILED(CheckPath(ViewOf(path)));
    // A file that is to start empty must not turn out to be a package member.
    const bool creates = disposition == CREATE_ALWAYS || disposition == CREATE_NEW;
    const ScopedValue bypass_hooks(CurrentThread().in_file_hook, creates);
    UniqueHandle handle(CallNarrowOrWide(HookedCreateFileA, HookedCreateFileW, path, access, share, nullptr,
                                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) return LastErrorStatus();
    const auto file = MakeObject<DiskStream>(std::move(handle));
    if (start == STREAM_SEEK_END) RETURN_IF_FAILED(SeekStream(file.get(), 0, start));
    return SetDevice({file, StreamType::kDiskFile, file->handle()});
}

}  // namespace tavrix
