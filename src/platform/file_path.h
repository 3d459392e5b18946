// The paths that the platform works out. One of MAX_PATH characters or more is a failure, never cut short.
#pragma once

#include <string>

#include "platform/win32.h"

namespace tavrix {

// Against the current directory; the file need not exist.
HRESULT FullPathOf(const std::wstring& path, std::wstring* full_path);

// With every short name spelled out; the file must exist.
HRESULT LongPathOf(const std::wstring& path, std::wstring* long_path);

// Names as the file system compares them: every letter in upper case by the platform's own table, which knows more
// letters than A to Z. Two names of one folder that fold alike are one name.
std::wstring FoldedFileName(std::wstring_view name);

// One spelling for all the paths that the platform takes for the same file: full, with the short names of the folders
// and the file that exist spelled out, and folded. The file need not exist.
HRESULT CanonicalPathOf(const std::wstring& path, std::wstring* canonical_path);

HRESULT ExecutablePath(std::wstring* path);
HRESULT TemporaryFolder(std::wstring* path);
HRESULT SystemFolder(std::wstring* path);

// Refuses a path that holds a NUL, which the platform would take for the end of another file's name.
HRESULT CheckPath(std::wstring_view path);

// False, with the thread's last error, when the platform refuses.
bool RemoveFile(const std::wstring& path);

}  // namespace tavrix
