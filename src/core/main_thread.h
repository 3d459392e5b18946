// The thread that started the process: its message loop, and the calls that other threads have it make.
#pragma once

#include <functional>

#include "platform/com_ptr.h"

namespace tavrix {

bool IsMainThread();

// Runs on the main thread until WM_QUIT.
void RunMainMessageLoop();

// Ends that loop, from any thread.
void QuitMainMessageLoop();

// Runs the action on the main thread and waits for it; an exception comes back to the caller. The main thread itself
// calls directly, and so does any thread once the loop has ended.
void CallOnMainThread(const std::function<void()>& action);

// Through it the main thread's objects are called from other apartments. Start-up makes it and shut-down releases it:
// null before and after, and where the platform can't make one.
ComPtr<IGlobalInterfaceTable> GlobalInterfaceTable();
void SetGlobalInterfaceTable(ComPtr<IGlobalInterfaceTable> table);

}  // namespace tavrix
