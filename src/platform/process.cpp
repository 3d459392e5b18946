#include "platform/process.h"

#include "platform/status.h"
#include "platform/windows_family.h"

namespace tavrix {
namespace {

template <typename StartupInfo, typename Create, typename Char>
HRESULT Start(Create create, Char* command_line, const Char* directory, WORD show, UniqueHandle* process) {
    StartupInfo startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = show;
    PROCESS_INFORMATION started{};
    RETURN_IF_FAILED(
        StatusOf(create(nullptr, command_line, nullptr, nullptr, FALSE, 0, nullptr, directory, &startup, &started)));

    const UniqueHandle thread(started.hThread);
    UniqueHandle handle(started.hProcess);
    if (process) *process = std::move(handle);
    return S_OK;
}

}  // namespace

HRESULT StartProcess(std::wstring command_line, WORD show, UniqueHandle* process, const wchar_t* directory) {
    if (!IsWindows9x()) return Start<STARTUPINFOW>(CreateProcessW, command_line.data(), directory, show, process);
    return Start<STARTUPINFOA>(CreateProcessA, Narrow(command_line).data(),
                               directory ? Narrow(directory).c_str() : nullptr, show, process);
}

}  // namespace tavrix
