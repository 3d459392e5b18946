// CreateFile for a process whose files may live in a package. These two replace the platform's functions in every
// module, and may also be called directly.
//
// What is on disk always wins. A missing file of the application directory that the current file source has is
// materialised: opened for writing it becomes a real file and stays; otherwise the handle is that of a temporary copy.
// Script sources never are. When nothing can be materialised, the last error is that of the platform's own attempt.
#pragma once

#include <string>

#include "platform/win32.h"

namespace tavrix {

HANDLE WINAPI HookedCreateFileA(LPCSTR name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                                DWORD disposition, DWORD flags, HANDLE template_file);
HANDLE WINAPI HookedCreateFileW(LPCWSTR name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                                DWORD disposition, DWORD flags, HANDLE template_file);

// Makes a member a real file, if the path names one and nothing on disk, for code that would not find it otherwise.
void MaterializeForGood(const std::wstring& path);

}  // namespace tavrix
