#include "core/main_thread.h"

#include <atomic>
#include <exception>

#include "core/class_registry.h"
#include "platform/lock.h"

namespace tavrix {
namespace {

struct MainThreadCall {
    const std::function<void()>& action;
    std::exception_ptr failure;
};

constexpr UINT kWaitedCallMessage = WM_USER;

// A modal loop on the main thread drops thread messages, so a sender posts again until its call is taken.
constexpr DWORD kRepostMilliseconds = 100;

const DWORD main_thread_id = GetCurrentThreadId();
CriticalSection MainThreadCallLock;
Event MainThreadCallEvent;
std::atomic<MainThreadCall*> waiting_call = nullptr;
std::atomic<bool> loop_has_ended = false;

// Whoever takes the call runs it. A message for one that is no longer waiting, or never was, takes nothing.
bool TakeCall(MainThreadCall* call) {
    return call && waiting_call.compare_exchange_strong(call, nullptr);
}

void RunCall(MainThreadCall& call) {
    try {
        call.action();
    } catch (...) {
        call.failure = std::current_exception();
    }
}

}  // namespace

bool IsMainThread() {
    return GetCurrentThreadId() == main_thread_id;
}

void RunMainMessageLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        auto* const call = reinterpret_cast<MainThreadCall*>(message.lParam);
        if (message.message < WM_USER || message.hwnd || message.wParam != 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        } else if (message.message == kWaitedCallMessage && TakeCall(call)) {
            RunCall(*call);
            MainThreadCallEvent.Set();
        }
    }
    loop_has_ended = true;
}

void QuitMainMessageLoop() {
    PostThreadMessageA(main_thread_id, WM_QUIT, 0, 0);
}

void CallOnMainThread(const std::function<void()>& action) {
    if (IsMainThread()) return action();

    MainThreadCall call{action, nullptr};
    ScopedLock lock(MainThreadCallLock);
    waiting_call = &call;
    do {
        if (loop_has_ended && TakeCall(&call)) return action();
        if (waiting_call) PostThreadMessageA(main_thread_id, kWaitedCallMessage, 0, reinterpret_cast<LPARAM>(&call));
    } while (!MainThreadCallEvent.Wait(kRepostMilliseconds));
    if (call.failure) std::rethrow_exception(call.failure);
}

ComPtr<IGlobalInterfaceTable> GlobalInterfaceTable() {
    // The platform keeps one table for the whole process, and answers every request with it.
    ComPtr<IGlobalInterfaceTable> table;
    PlatformCoCreateInstance(CLSID_StdGlobalInterfaceTable, CLSCTX_INPROC_SERVER, IID_IGlobalInterfaceTable,
                             table.PutVoid());
    return table;
}

}  // namespace tavrix
