#pragma once

#include <string>

#include "host/script/script.h"
#include "system/system_services.h"

namespace tavrix {

// What the script thread is to run.
struct MainScript {
    std::string path;  // From the application's root; empty when there is none.
    bool step_debug = false;
};

// The exit code of a process that could not begin to run scripts.
inline constexpr DWORD kRefusedToStartCode = 1;

// Gives a script the two named items of the application: "Shell" and "Tavrix".
void AddApplicationItems(CKivScript& script);

// Runs the application on the calling thread: makes the System object, runs the main script and reports its failure.
void RunMainScript(const MainScript& main_script, SystemServices& services);

// Stops with an error what the main script is running; nothing before it runs or after it ended. Any thread may call.
void InterruptMainScript();

}  // namespace tavrix
