#include "platform/terminal.h"

#include <winternl.h>

#include "platform/windows_family.h"

namespace tavrix {
namespace {

constexpr ULONG kNullDevice = 0x15;

struct DeviceInformation {
    ULONG type;
    ULONG characteristics;
};

using QueryVolumeInformation = NTSTATUS(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, FS_INFORMATION_CLASS);

HMODULE SystemLayer() {
    return GetModuleHandleW(L"ntdll.dll");
}

bool IsNullDevice(HANDLE handle) {
    const auto query = reinterpret_cast<QueryVolumeInformation>(
        reinterpret_cast<void*>(GetProcAddress(SystemLayer(), "NtQueryVolumeInformationFile")));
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

}  // namespace

std::optional<Terminal> InheritedTerminal() {
    if (!IsWineLibrary(SystemLayer())) return std::nullopt;
    const Terminal terminal{GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE)};
    if (!IsTerminal(terminal.input) || !IsTerminal(terminal.output)) return std::nullopt;
    return terminal;
}

}  // namespace tavrix
