#include "core/main_thread.h"

#include <atomic>
#include <exception>
#include <set>

#include "platform/lock.h"

namespace tavrix {
namespace {

struct MainThreadCall {
    const std::function<void()>& action;
    std::exception_ptr failure{};
    Event done{};
};

constexpr UINT kWaitedCallMessage = WM_USER;

// A modal loop on the main thread drops thread messages, so a sender posts again until its call is taken.
constexpr DWORD kRepostMilliseconds = 100;

const DWORD main_thread_id = GetCurrentThreadId();
CriticalSection MainThreadCallLock;
std::set<MainThreadCall*> waiting_calls;
std::atomic<bool> loop_has_ended = false;
// The table is free-threaded: one pointer serves every apartment.
Guarded<ComPtr<IGlobalInterfaceTable>> interface_table;

void OfferCall(MainThreadCall* call) {
    ScopedLock lock(MainThreadCallLock);
    waiting_calls.insert(call);
}

void PostCallUnlessTaken(MainThreadCall* call) {
    ScopedLock lock(MainThreadCallLock);
    if (!waiting_calls.contains(call)) return;
    PostThreadMessageA(main_thread_id, kWaitedCallMessage, 0, reinterpret_cast<LPARAM>(call));
}

// Whoever takes the call runs it. A message for one that is no longer waiting, or never was, takes nothing.
bool TakeCall(MainThreadCall* call) {
    ScopedLock lock(MainThreadCallLock);
    return waiting_calls.erase(call) != 0;
}

void RunCall(MainThreadCall& call) {
    try {
        call.action();
    } catch (...) {
        call.failure = std::current_exception();
    }
    call.done.Set();
}

// The action may call or release objects of the waiting thread, whose apartment must therefore go on answering.
bool WaitAnsweringCalls(Event& event, DWORD milliseconds) {
    HANDLE handle = event.handle();
    DWORD index = 0;
    const HRESULT status = CoWaitForMultipleHandles(0, milliseconds, 1, &handle, &index);
    return status == S_OK || (status != RPC_S_CALLPENDING && event.Wait(milliseconds));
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
        }
    }
    loop_has_ended = true;
}

void QuitMainMessageLoop() {
    PostThreadMessageA(main_thread_id, WM_QUIT, 0, 0);
}

void CallOnMainThread(const std::function<void()>& action) {
    if (IsMainThread()) return action();

    MainThreadCall call{action};
    OfferCall(&call);
    do {
        if (loop_has_ended && TakeCall(&call)) return action();
        PostCallUnlessTaken(&call);
    } while (!WaitAnsweringCalls(call.done, kRepostMilliseconds));
    if (call.failure) std::rethrow_exception(call.failure);
}

ComPtr<IGlobalInterfaceTable> GlobalInterfaceTable() {
    return interface_table.Get();
}

void SetGlobalInterfaceTable(ComPtr<IGlobalInterfaceTable> table) {
    interface_table.Set(std::move(table));
}

}  // namespace tavrix
