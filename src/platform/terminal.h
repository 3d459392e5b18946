// The Unix terminal that a program was started from under Wine.
#pragma once

#include <optional>

#include "platform/win32.h"

namespace tavrix {

// The process's standard input and output, when both are a terminal that the program can use instead of a console of
// its own. Wine hands a windows-subsystem program that it starts from a Unix shell the shell's streams as plain
// character devices, with no console over them: reading one takes a line as the terminal's own line discipline has
// edited and echoed it, and writing shows the bytes as they are. On Windows, and without such streams, there is none.
// The handles belong to the process and stay open.
struct Terminal {
    HANDLE input;
    HANDLE output;
};

std::optional<Terminal> InheritedTerminal();

// The code page of the character set that the Unix locale of the environment gives a terminal under Wine; 0 on Windows,
// and when the locale names none that the platform has.
UINT TerminalCodePage();

// Attaches the process to the console of Wine's launcher, when that started it. 64-bit Wine runs a 32-bit program
// through its start.exe, which keeps the terminal that it was started from as its console, waits, and hands the
// program no standard streams. Wine's console over a terminal edits and echoes a line itself, once a read has begun.
// False, with nothing changed, on Windows and for any other parent.
bool AttachToLauncherConsole();

}  // namespace tavrix
