#pragma once

#include "system/system_services.h"

namespace tavrix {

// The life of the process, on its main thread: starts everything, runs the application on a thread of its own, and
// shuts down in order. Answers the exit code, unless a script halts the process first.
int RunProcess(SystemServices& services);

}  // namespace tavrix
