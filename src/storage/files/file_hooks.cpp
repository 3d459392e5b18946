#include "storage/files/file_hooks.h"

#include "core/api_hook.h"
#include "core/paths.h"
#include "core/script_kind.h"
#include "core/thread_context.h"
#include "platform/file_path.h"
#include "platform/temp_file.h"
#include "platform/windows_family.h"
#include "storage/files/application_paths.h"
#include "storage/files/current_file_source.h"
#include "storage/files/safe_file.h"

namespace tavrix {
namespace {

const Hook create_file_a("kernel32.dll", "CreateFileA", HookedCreateFileA);
const Hook create_file_w("kernel32.dll", "CreateFileW", HookedCreateFileW);

constexpr DWORD kWriteAccess = GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA;

struct OpenRequest {
    DWORD access;
    DWORD share;
    SECURITY_ATTRIBUTES* security;
    DWORD flags;
};

UniqueHandle OpenExisting(const std::wstring& path, const OpenRequest& request) {
    UniqueHandle file(CallNarrowOrWide(create_file_a.real(), create_file_w.real(), path.c_str(), request.access,
                                       request.share, request.security, OPEN_EXISTING, request.flags, nullptr));
    if (!file) throw StatusError(LastErrorStatus());
    return file;
}

// Through a handle of its own, because the caller's flags may ask for overlapped or unbuffered transfers.
void WriteOut(SourceFile& member, const std::wstring& path) {
    CKivSafeFile copy(OpenExisting(path, {GENERIC_WRITE, 0, nullptr, 0}));
    member.CopyTo(copy);
}

UniqueHandle OpenTemporaryCopy(SourceFile& member, OpenRequest request) {
    std::wstring copy;
    ThrowIfFailed(MakeTemporaryName(&copy));
    ScopeExit discard([&] { RemoveFile(copy); });
    WriteOut(member, copy);
    request.flags |= FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY;
    UniqueHandle file = OpenExisting(copy, request);
    discard.Dismiss();
    return file;
}

// The copy gets its name only once it is whole, and never in place of one that another thread made meanwhile.
UniqueHandle OpenLastingCopy(SourceFile& member, const std::wstring& path, size_t directory_length,
                             const OpenRequest& request) {
    for (size_t end = path.find(L'\\', directory_length); end != path.npos; end = path.find(L'\\', end + 1)) {
        CallNarrowOrWide(CreateDirectoryA, CreateDirectoryW, path.substr(0, end).c_str(), nullptr);
    }
    std::wstring copy;
    ThrowIfFailed(MakeTemporaryNameIn(path.substr(0, path.rfind(L'\\') + 1), &copy));
    ScopeExit discard([&] { RemoveFile(copy); });
    WriteOut(member, copy);
    if (CallNarrowOrWide(MoveFileA, MoveFileW, copy.c_str(), path.c_str())) discard.Dismiss();
    return OpenExisting(path, request);
}

UniqueHandle MaterializeFile(const std::wstring& name, const OpenRequest& request) {
    std::wstring path;
    ThrowIfFailed(FullPathOf(name, &path));
    const std::wstring directory = ApplicationDirectory();
    if (LowerCase(path.substr(0, directory.size())) != LowerCase(directory)) return {};

    const std::string member_name = Narrow(path.substr(directory.size() - 1));
    if (IsScriptFile(member_name)) return {};
    const OpenedFile member = OpenSourceFile(member_name);
    if (!member.file || member.file->is_packaged_script()) return {};

    return request.access & kWriteAccess ? OpenLastingCopy(*member.file, path, directory.size(), request)
                                         : OpenTemporaryCopy(*member.file, request);
}

std::wstring WideName(const char* name) {
    return Widen(name);
}

std::wstring WideName(const wchar_t* name) {
    return name;
}

template <typename Char>
HANDLE MaterializeIfMissing(HANDLE file, const Char* name, const OpenRequest& request) noexcept {
    if (file != INVALID_HANDLE_VALUE || !name) return file;
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return file;

    // The file source's own opens come through here as well.
    const ScopedValue in_hook(CurrentThread().in_file_hook, true);
    if (!in_hook.previous()) {
        CatchStatus([&] {
            if (UniqueHandle copy = MaterializeFile(WideName(name), request)) {
                file = copy.Detach();
                error = ERROR_SUCCESS;
            }
            return S_OK;
        });
    }
    SetLastError(error);
    return file;
}

}  // namespace

HANDLE WINAPI HookedCreateFileA(LPCSTR name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                                DWORD disposition, DWORD flags, HANDLE template_file) {
    return MaterializeIfMissing(create_file_a.real()(name, access, share, security, disposition, flags, template_file),
                                name, {access, share, security, flags});
}

HANDLE WINAPI HookedCreateFileW(LPCWSTR name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                                DWORD disposition, DWORD flags, HANDLE template_file) {
    return MaterializeIfMissing(create_file_w.real()(name, access, share, security, disposition, flags, template_file),
                                name, {access, share, security, flags});
}

void MaterializeForGood(const std::wstring& path) {
    // A file on disk needs nothing, and asking for its attributes costs less than opening it.
    if (CallNarrowOrWide(GetFileAttributesA, GetFileAttributesW, path.c_str()) != INVALID_FILE_ATTRIBUTES) return;
    const UniqueHandle file(CallNarrowOrWide(HookedCreateFileA, HookedCreateFileW, path.c_str(),
                                             GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace tavrix
