#include "platform/terminal.h"

#include <winternl.h>

#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "platform/locale_code_page.h"
#include "platform/unique_handle.h"
#include "platform/windows_family.h"

namespace tavrix {
namespace {

constexpr ULONG kNullDevice = 0x15;
constexpr std::wstring_view kWineLauncher = L"\\start.exe";

struct DeviceInformation {
    ULONG type;
    ULONG characteristics;
};

using QueryVolumeInformation = NTSTATUS(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, FS_INFORMATION_CLASS);
using QueryProcessInformation = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);

HMODULE SystemLayer() {
    return GetModuleHandleW(L"ntdll.dll");
}

bool IsNullDevice(HANDLE handle) {
    const auto query = FindFunction<QueryVolumeInformation>(SystemLayer(), "NtQueryVolumeInformationFile");
    IO_STATUS_BLOCK status{};
    DeviceInformation device{};
    return query && query(handle, &status, &device, sizeof device, FileFsDeviceInformation) >= 0 &&
           device.type == kNullDevice;
}

// Consoles, the null device, ports and Unix terminals all count as character devices; only the last are wanted. Wine
// gives a terminal the device type of a serial port or none, so what is neither a console nor the null device is one.
bool IsTerminal(HANDLE handle) {
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
           !GetConsoleMode(handle, &mode) && !IsNullDevice(handle);
}

std::wstring ParentImage() {
    const auto query = FindFunction<QueryProcessInformation>(SystemLayer(), "NtQueryInformationProcess");
    PROCESS_BASIC_INFORMATION process{};
    if (!query || query(GetCurrentProcess(), ProcessBasicInformation, &process, sizeof process, nullptr) < 0) return {};
    const UniqueHandle parent(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                          static_cast<DWORD>(process.InheritedFromUniqueProcessId)));
    wchar_t image[MAX_PATH] = L"";
    DWORD size = MAX_PATH;
    if (!parent || !QueryFullProcessImageNameW(parent.get(), 0, image, &size)) return {};
    return std::wstring(image, size);
}

}  // namespace

std::optional<Terminal> InheritedTerminal() {
    if (!IsWineLibrary(SystemLayer())) return std::nullopt;
    const Terminal terminal{GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE)};
    if (!IsTerminal(terminal.input) || !IsTerminal(terminal.output)) return std::nullopt;
    return terminal;
}

// Wine hands the program the environment of the Unix process that started it, locale variables included.
UINT TerminalCodePage() {
    if (!IsWineLibrary(SystemLayer())) return 0;
    std::string value;
    const std::string_view locale = CharacterLocale([&](const char* name) {
        value.assign(GetEnvironmentVariableA(name, nullptr, 0), '\0');
        value.resize(GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size())));
        return std::string_view(value);
    });
    const UINT code_page = CodePageOfLocale(locale);
    return code_page && IsValidCodePage(code_page) ? code_page : 0;
}

bool AttachToLauncherConsole() {
    return IsWineLibrary(SystemLayer()) && EndsWithNoCase(ParentImage(), kWineLauncher) &&
           AttachConsole(ATTACH_PARENT_PROCESS);
}

}  // namespace tavrix
