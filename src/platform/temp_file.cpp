#include "platform/temp_file.h"

#include "platform/file_path.h"
#include "platform/status.h"
#include "platform/windows_family.h"

namespace tavrix {

HRESULT MakeTemporaryNameIn(const std::wstring& folder, std::wstring* path) {
    if (IsWindows9x()) {
        char name[MAX_PATH];
        if (!GetTempFileNameA(Narrow(folder).c_str(), "~", 0, name)) return LastErrorStatus();
        *path = Widen(name);
    } else {
        wchar_t name[MAX_PATH];
        if (!GetTempFileNameW(folder.c_str(), L"~", 0, name)) return LastErrorStatus();
        *path = name;
    }
    return S_OK;
}

HRESULT MakeTemporaryName(std::wstring* path) {
    std::wstring folder;
    if (SUCCEEDED(TemporaryFolder(&folder)) && SUCCEEDED(MakeTemporaryNameIn(folder, path))) return S_OK;
    RETURN_IF_FAILED(SystemFolder(&folder));
    return MakeTemporaryNameIn(folder, path);
}

HRESULT CreateTemporaryFile(DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD flags, UniqueHandle* file) {
    std::wstring path;
    RETURN_IF_FAILED(MakeTemporaryName(&path));
    file->Reset(CallNarrowOrWide(CreateFileA, CreateFileW, path.c_str(), access, share, security, CREATE_ALWAYS,
                                 flags | FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (*file) return S_OK;
    const HRESULT status = LastErrorStatus();
    RemoveFile(path);
    return status;
}

}  // namespace tavrix
