// Where the application is. Until SetApplicationFile says otherwise it is the executable. Any thread may call.
#pragma once

#include <string>

#include "platform/win32.h"

namespace tavrix {

std::wstring ModuleFileName();

// The full path of the executable, or of the script named on the command line.
std::wstring ApplicationFilePath();

// Its folder, ending in a backslash; and the same with short names spelled out.
std::wstring ApplicationDirectory();
std::wstring LongApplicationDirectory();
// ApplicationDirectory followed by a name, made in one piece.
std::wstring InApplicationDirectory(std::wstring_view name);

// Also makes the file's folder the current directory. The file need not exist; a failure changes nothing.
HRESULT SetApplicationFile(const std::wstring& path);

// Changes what ApplicationFilePath answers and nothing else. Answers the previous path.
std::wstring ExchangeApplicationFilePath(std::wstring path);

}  // namespace tavrix
