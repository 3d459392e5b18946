#pragma once

#include <string>

#include "platform/unique_handle.h"

namespace tavrix {

// Starts a command line, which inherits no handles. `show` is the SW_ command for its first window; a null directory
// is the current one.
HRESULT StartProcess(std::wstring command_line, WORD show = SW_SHOWNORMAL, UniqueHandle* process = nullptr,
                     const wchar_t* directory = nullptr);

}  // namespace tavrix
