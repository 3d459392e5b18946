#pragma once

#include <chrono>
#include <functional>

#include "platform/thread.h"
#include "platform/unique_handle.h"

namespace tavrix {

// A stop that the service manager asked for, and whether the script has taken it up by leaving its service loop. A
// script that is busy in its own code never gets to its window's messages, so a watch interrupts it when it has not
// taken the stop up in a while. Any thread may call.
class StopRequest : NonCopyable {
public:
    StopRequest();

    void Ask();
    bool is_asked() const;
    // For another loop on the same thread, which has to be asked again.
    void Forget();
    // From now on the script ends by itself, and is not interrupted.
    void TakeUp();

    // Until it ends, a thread calls `interrupt` once when a stop was asked for and not taken up within `grace`.
    class [[nodiscard]] Watch : NonCopyable {
    public:
        Watch(const StopRequest& request, std::chrono::milliseconds grace, std::function<void()> interrupt);
        ~Watch();

    private:
        UniqueHandle ended_;
        Thread thread_;
    };

private:
    UniqueHandle asked_;
    UniqueHandle taken_up_;
};

}  // namespace tavrix
