/*
 * Starts a thread on a body kept on the heap, which the new thread takes over and destroys when it
 * ends.
 */
#include "platform/thread.h"

#include <process.h>

#include <memory>

#include "platform/status.h"

namespace tavrix {
namespace {

using Body = std::function<void()>;

unsigned __stdcall RunBody(void* argument) {
    const std::unique_ptr<Body> body(static_cast<Body*>(argument));
    return CatchStatus([&] {
        (*body)();
        return S_OK;
    });
}

}  // namespace

Thread::Thread(std::function<void()> body) {
    auto owned = std::make_unique<Body>(std::move(body));
    // A failure gives null, and `owned` then still frees the body.
    handle_.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RunBody, owned.get(), 0, &id_)));
    if (!handle_) throw StatusError(LastErrorStatus());
    static_cast<void>(owned.release());  // The new thread has it now.
}

Thread& Thread::operator=(Thread&& other) noexcept {
    Join();
    handle_ = std::move(other.handle_);
    id_ = other.id_;
    return *this;
}

void Thread::Join() {
    // A thread that waited for itself would never end, so it only gives up its handle.
    if (handle_ && id_ != GetCurrentThreadId()) WaitForSingleObject(handle_.get(), INFINITE);
    handle_.Reset();
}

}  // namespace tavrix
