#pragma once

#include <functional>

#include "platform/scope.h"
#include "platform/unique_handle.h"

namespace tavrix {

// A running thread. Destroying or replacing the object waits for the thread, unless the thread itself does it.
class Thread {
public:
    Thread() = default;
    // Throws StatusError when no thread can be started. An exception that leaves `body` only ends the thread.
    explicit Thread(std::function<void()> body);
    Thread(Thread&&) noexcept = default;
    Thread& operator=(Thread&& other) noexcept;
    ~Thread() { Join(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    HANDLE handle() const { return handle_.get(); }

    void Join();
    // Lets the thread run on by itself.
    void Detach() { handle_.Reset(); }

private:
    UniqueHandle handle_;
    unsigned id_ = 0;
};

// Makes the calling thread a single-threaded COM apartment until the scope ends.
class [[nodiscard]] Apartment : NonCopyable {
public:
    Apartment() : entered_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~Apartment() {
        if (entered_) CoUninitialize();
    }

private:
    bool entered_;
};

}  // namespace tavrix
