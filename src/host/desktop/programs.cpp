#include "host/desktop/programs.h"

#include <shellapi.h>

#include "core/api_hook.h"
#include "platform/process.h"
#include "platform/status.h"
#include "platform/windows_family.h"
#include "storage/files/file_hooks.h"

namespace tavrix {
namespace {

template <typename Request, typename Char>
bool OpenDocument(BOOL(WINAPI* execute)(Request*), const Char* document, WORD show, UniqueHandle* process) {
    Request request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    request.lpFile = document;
    request.nShow = show;
    if (!execute(&request)) return false;
    process->Reset(request.hProcess);
    return true;
}

UniqueModule LoadServer(const std::wstring& path) {
    return UniqueModule(
        CallNarrowOrWide(LoadLibraryExA, LoadLibraryExW, path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace

LONG ExecuteCommand(const std::wstring& command_line, WORD show, bool wait) {
    UniqueHandle process;
    const bool started = SUCCEEDED(StartProcess(command_line, show, &process)) ||
                         (IsWindows9x() ? OpenDocument(ShellExecuteExA, Narrow(command_line).c_str(), show, &process)
                                        : OpenDocument(ShellExecuteExW, command_line.c_str(), show, &process));
    if (!started) return -1;

    // A document may go to a program that is running already, and then there is nothing to wait for.
    DWORD exit_code = 0;
    if (wait && process) {
        WaitForSingleObject(process.get(), INFINITE);
        GetExitCodeProcess(process.get(), &exit_code);
    }
    return static_cast<LONG>(exit_code);
}

HRESULT RegisterServerDll(const std::wstring& path, bool is_registering) {
    UniqueModule library = LoadServer(path);
    if (!library) {
        MaterializeForGood(path);
        library = LoadServer(path);
    }
    if (!library) return LastErrorStatus();
    ApiHook::PatchImports(true);

    const auto entry =
        FindFunction<HRESULT(WINAPI*)()>(library.get(), is_registering ? "DllRegisterServer" : "DllUnregisterServer");
    return entry ? entry() : LastErrorStatus();
}

}  // namespace tavrix
