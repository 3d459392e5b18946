#pragma once

#include <mutex>

#include "platform/lock.h"

namespace tavrix {

// A stream's users never wait for each other: the thread that holds the lock may take it again, and any other fails.
class StreamBusyLock {
public:
    // Answers the action's status, or ERROR_BUSY without running it. No exception leaves.
    template <typename Action>
    HRESULT Run(Action&& action) noexcept {
        const std::unique_lock lock(section_, std::try_to_lock);
        return lock ? CatchStatus(std::forward<Action>(action)) : Win32Status(ERROR_BUSY);
    }

private:
    CriticalSection section_;
};

}  // namespace tavrix
