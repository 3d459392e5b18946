#include "platform/temp_file.h"

#include "platform/status.h"

namespace tavrix {

HRESULT CreateTemporaryFile(DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD flags, UniqueHandle* file) {
    char folder[MAX_PATH];
    char name[MAX_PATH];
    const auto make_name = [&](DWORD folder_length) {
        return folder_length > 0 && folder_length < MAX_PATH && GetTempFileNameA(folder, "~", 0, name) != 0;
    };
    if (!make_name(GetTempPathA(MAX_PATH, folder)) && !make_name(GetSystemDirectoryA(folder, MAX_PATH))) {
        return LastErrorStatus();
    }

    file->Reset(CreateFileA(name, access, share, security, CREATE_ALWAYS,
                            flags | FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (*file) return S_OK;
    const HRESULT status = LastErrorStatus();
    DeleteFileA(name);
    return status;
}

}  // namespace tavrix
