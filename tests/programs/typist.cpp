// Sits at the console of the one running tavrix.exe. Each argument is a line to type, "^C", or "?text" to wait until
// the screen ends with that text, and then to write the screen to "screen.txt".
#include "platform/unique_handle.h"

#include <tlhelp32.h>

#include <fstream>
#include <span>
#include <string>

namespace tavrix {
namespace {

bool AttachToProduct() {
    const UniqueHandle processes(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W process{};
    process.dwSize = sizeof process;
    for (bool more = Process32FirstW(processes.get(), &process); more;
         more = Process32NextW(processes.get(), &process)) {
        if (process.szExeFile == std::wstring_view(L"tavrix.exe") && AttachConsole(process.th32ProcessID)) return true;
    }
    return false;
}

UniqueHandle OpenConsole(const char* name) {
    return UniqueHandle(CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
}

std::string ReadScreen() {
    const UniqueHandle output = OpenConsole("CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    GetConsoleScreenBufferInfo(output.get(), &buffer);
    std::string screen;
    for (SHORT row = 0; row <= buffer.dwCursorPosition.Y; ++row) {
        std::string line(buffer.dwSize.X, ' ');
        DWORD count = 0;
        ReadConsoleOutputCharacterA(output.get(), line.data(), line.size(), {0, row}, &count);
        screen += line.erase(line.find_last_not_of(' ') + 1) + '\n';
    }
    return screen.erase(screen.find_last_not_of('\n') + 1);
}

void Type(std::string_view text) {
    const UniqueHandle input = OpenConsole("CONIN$");
    for (const char c : text) {
        INPUT_RECORD key{};
        key.EventType = KEY_EVENT;
        key.Event.KeyEvent.bKeyDown = TRUE;
        key.Event.KeyEvent.wRepeatCount = 1;
        key.Event.KeyEvent.wVirtualKeyCode = c == '\r' ? VK_RETURN : 0;
        key.Event.KeyEvent.uChar.AsciiChar = c;
        DWORD count = 0;
        WriteConsoleInputA(input.get(), &key, 1, &count);
    }
}

BOOL WINAPI Survive(DWORD) {
    return TRUE;
}

}  // namespace
}  // namespace tavrix

int main(int count, char** words) {
    using namespace tavrix;
    FreeConsole();
    while (!AttachToProduct()) Sleep(10);
    SetConsoleCtrlHandler(Survive, TRUE);
    for (const std::string_view word : std::span(words + 1, count - 1)) {
        if (word == "^C") {
            Type("\x03");
        } else if (word.starts_with('?')) {
            while (!ReadScreen().ends_with(word.substr(1))) Sleep(10);
            std::ofstream("screen.txt", std::ios::binary) << ReadScreen();
        } else {
            Type(std::string(word) + '\r');
        }
    }
}
