// Runs the rest of its command line with its standard input read from the null device, as a parent that hands its
// child the standard handles explicitly does. Waits for it, and ends with its exit code.
#include <string>

#include "platform/unique_handle.h"

int main() {
    using tavrix::UniqueHandle;
    std::wstring command = GetCommandLineW();
    // The program's own name, quoted or not, and the spaces after it.
    const bool quoted = command.starts_with(L'"');
    size_t end = quoted ? command.find(L'"', 1) + 1 : command.find(L' ');
    command.erase(0, command.find_first_not_of(L' ', end));

    SECURITY_ATTRIBUTES inherited{.nLength = sizeof inherited, .lpSecurityDescriptor = nullptr, .bInheritHandle = TRUE};
    const UniqueHandle nothing(
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing.get();
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started)) {
        return 255;
    }
    const UniqueHandle process(started.hProcess), thread(started.hThread);
    DWORD code = 255;
    WaitForSingleObject(process.get(), INFINITE);
    GetExitCodeProcess(process.get(), &code);
    return static_cast<int>(code);
}
