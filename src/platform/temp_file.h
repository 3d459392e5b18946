#pragma once

#include <string>

#include "platform/unique_handle.h"

namespace tavrix {

// Makes a new empty file whose name begins with "~", and answers its path.
HRESULT MakeTemporaryNameIn(const std::wstring& folder, std::wstring* path);

// The same in the temporary folder, or failing that in the system folder.
HRESULT MakeTemporaryName(std::wstring* path);

// Makes such a file and opens it so that it is deleted with its last handle. `flags` are further CreateFile flags and
// attributes.
HRESULT CreateTemporaryFile(DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD flags, UniqueHandle* file);

}  // namespace tavrix
