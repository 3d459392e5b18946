// Plays the user at the desktop. The first argument says what to do:
//
//   shell                    be the desktop shell, whose window makes a session interactive
//   answer TITLE ID [TEXT]   wait for a dialog, print its texts, type TEXT into its first field, and press a button
//   post CLASS MESSAGE W L   post a message to a window
//   wait CLASS               wait for a visible window
//   shape HANDLE             print a window's region, with "#" for each pixel in it
//   state HANDLE             print "enabled", "disabled" or "gone"
//   mailslot NAME            print the first record that arrives, with "|" for each zero
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi.h"

namespace tavrix {
namespace {

void Print(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

HWND WaitForWindow(const char* window_class, const char* title, bool visible) {
    for (;; Sleep(10)) {
        const HWND window = FindWindowA(window_class, title);
        if (window && (!visible || IsWindowVisible(window))) return window;
    }
}

BOOL CALLBACK Collect(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

std::vector<HWND> VisibleChildren(HWND parent, std::string_view window_class) {
    std::vector<HWND> children;
    EnumChildWindows(parent, Collect, reinterpret_cast<LPARAM>(&children));
    std::erase_if(children, [&](HWND child) {
        char name[64] = "";
        GetClassNameA(child, name, sizeof name);
        return name != window_class || !IsWindowVisible(child);
    });
    return children;
}

void BeShell() {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.lpszClassName = "Progman";
    RegisterClassA(&window_class);
    CreateWindowA("Progman", "Program Manager", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    Print("ready");
    for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;) DispatchMessageA(&message);
}

void Answer(const char* title, int button, const char* typed) {
    const HWND dialog = WaitForWindow("#32770", title, true);
    for (const char* window_class : {"Static", "Edit"}) {
        for (const HWND child : VisibleChildren(dialog, window_class)) {
            char text[1024] = "";
            SendMessageA(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
            if (text[0]) Print(text);
        }
    }
    if (typed) SendMessageA(VisibleChildren(dialog, "Edit").at(0), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed));
    PostMessageA(dialog, WM_COMMAND, button, 0);
    while (IsWindow(dialog)) Sleep(10);
}

void PrintShape(HWND window) {
    const UniqueRegion shape(CreateRectRgn(0, 0, 0, 0));
    RECT bounds{};
    if (GetWindowRgn(window, shape.get()) != ERROR) GetRgnBox(shape.get(), &bounds);
    for (int y = 0; y < bounds.bottom; ++y) {
        std::string row;
        for (int x = 0; x < bounds.right; ++x) row += PtInRegion(shape.get(), x, y) ? '#' : '.';
        Print(row);
    }
}

void PrintState(HWND window) {
    if (!IsWindow(window)) return Print("gone");
    Print(IsWindowEnabled(window) ? "enabled" : "disabled");
}

void ReadMailslot(const std::string& name) {
    const UniqueHandle slot(CreateMailslotA((R"(\\.\mailslot\)" + name).c_str(), 0, MAILSLOT_WAIT_FOREVER, nullptr));
    Print("ready");
    std::string record(400, '\0');
    DWORD size = 0;
    ReadFile(slot.get(), record.data(), record.size(), &size, nullptr);
    record.resize(size);
    std::ranges::replace(record, '\0', '|');
    Print(record);
}

}  // namespace
}  // namespace tavrix

int main(int, char** words) {
    using namespace tavrix;
    const std::string_view action = words[1];
    if (action == "shell") BeShell();
    if (action == "answer") Answer(words[2], std::stoi(words[3]), words[4]);
    if (action == "wait") WaitForWindow(words[2], nullptr, true);
    if (action == "shape") PrintShape(static_cast<HWND>(LongToHandle(std::stol(words[2]))));
    if (action == "state") PrintState(static_cast<HWND>(LongToHandle(std::stol(words[2]))));
    if (action == "mailslot") ReadMailslot(words[2]);
    if (action == "post") {
        PostMessageA(WaitForWindow(words[2], nullptr, false), std::stoi(words[3]), std::stoi(words[4]),
                     std::stoi(words[5]));
    }
}
