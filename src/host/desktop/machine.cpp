#include "host/desktop/machine.h"

#include <array>

#include "platform/unique_handle.h"
#include "platform/windows_family.h"

namespace tavrix {
namespace {

bool ExitWindowsSomehow(UINT kind) {
    return ExitWindowsEx(kind, 0) || ExitWindowsEx(kind | EWX_FORCE, 0);
}

void EnableShutdownPrivilege() {
    UniqueHandle token;
    TOKEN_PRIVILEGES wanted{.PrivilegeCount = 1, .Privileges = {{.Luid = {}, .Attributes = SE_PRIVILEGE_ENABLED}}};
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Put()) &&
        LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &wanted.Privileges[0].Luid)) {
        AdjustTokenPrivileges(token.get(), FALSE, &wanted, 0, nullptr, nullptr);
    }
}

void WriteToMessengerSlot(const std::string& target, const std::string& text) {
    // A separator would make the mailslot's name that of some shared file.
    if (target.find_first_of("\\/") != std::string::npos) return;

    std::array<char, MAX_COMPUTERNAME_LENGTH + 1> sender{};
    DWORD size = sender.size();
    GetComputerNameA(sender.data(), &size);
    const std::string record = std::string(sender.data()) + '\0' + target + '\0' + text + '\0';

    const std::string name = R"(\\)" + target + R"(\MAILSLOT\messngr)";
    const UniqueHandle slot(
        CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (slot) WriteFile(slot.get(), record.data(), record.size(), &size, nullptr);
}

}  // namespace

void ShutDownMachine(bool reboot) {
    const UINT kind = reboot ? EWX_REBOOT : EWX_POWEROFF;
    if (ExitWindowsSomehow(kind)) return;
    EnableShutdownPrivilege();
    if (IsWindows9x()) {
        ExitWindowsSomehow(kind);
    } else {
        InitiateSystemShutdownA(nullptr, nullptr, 0, /*bForceAppsClosed=*/TRUE, reboot);
    }
}

void SendNetworkMessage(const std::wstring& target, std::wstring text) {
    if (IsWindows9x()) return WriteToMessengerSlot(Narrow(target), Narrow(text));

    using Send = DWORD(WINAPI*)(const wchar_t*, const wchar_t*, const wchar_t*, void*, DWORD);
    const UniqueModule library(LoadLibraryA("netapi32.dll"));
    if (IsWineLibrary(library.get())) return;
    if (const auto send = FindFunction<Send>(library.get(), "NetMessageBufferSend")) {
        send(nullptr, target.c_str(), nullptr, text.data(), text.size() * sizeof(wchar_t));
    }
}

}  // namespace tavrix
