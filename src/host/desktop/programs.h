// Running other people's code.
#pragma once

#include <string>

#include "platform/win32.h"

namespace tavrix {

// Starts the command line, or failing that opens it as a document. Answers -1 when neither works, else the exit code
// when it waits, and 0 when it doesn't.
LONG ExecuteCommand(const std::wstring& command_line, WORD show, bool wait);

// Calls DllRegisterServer or DllUnregisterServer. A library that exists only in the package is written out first.
HRESULT RegisterServerDll(const std::wstring& path, bool is_registering);

}  // namespace tavrix
