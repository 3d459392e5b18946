#pragma once

namespace tavrix {

// Prompts on the console, on the calling thread, for scripts of the application to run, until "exit" is typed or the
// console can't be read any more. Ctrl+C interrupts the script that is running.
void RunConsoleShell();

}  // namespace tavrix
