#pragma once

#include <chrono>
#include <optional>

#include "platform/lock.h"

namespace tavrix {

// Lets only so much work run at once, since beyond the processors more of it only waits for them and switches. Work
// that waits (on a socket, a database, a Sleep) says so with a Waiting scope, which gives its place to another
// meanwhile. A holder that has kept its place for longer than a slice, for a wait that nobody announced, no longer
// counts either: so such waits delay the rest by a slice at most, and starve none of it. Any thread may call.
class ProcessorGate : NonCopyable {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kSlice{50};

    // A place, held until the pass is destroyed on the thread that entered.
    class [[nodiscard]] Pass : NonCopyable {
    public:
        ~Pass();

    private:
        friend class ProcessorGate;
        explicit Pass(ProcessorGate& gate);

        ProcessorGate* const gate_;  // Null for a thread that held a place already.
        Pass* const held_before_;
        Pass* newer_ = nullptr;
        Pass* older_ = nullptr;
        Clock::time_point entered_;
    };

    // While it exists, the calling thread gives up the place that it holds, and at its end it waits for one again.
    // Does nothing on a thread without a place.
    class [[nodiscard]] Waiting : NonCopyable {
    public:
        Waiting();
        ~Waiting();

    private:
        Pass* const pass_;
    };

    // For the scripts of the process: half as wide as the processors that it may run on.
    static ProcessorGate& ForProcess();

    explicit ProcessorGate(size_t width, Clock::duration slice = kSlice) : width_(width), slice_(slice) {}

    // Waits for a place. A thread that holds one in this gate enters again at once.
    Pass Enter() { return Pass(*this); }

    size_t width() const { return width_; }

private:
    // One that waits for a place, in the order of arrival. Only the first in line waits with a time limit.
    struct Waiter {
        ConditionVariable turn;
        Waiter* next = nullptr;
        bool woken = false;
    };

    enum class Line { kBack, kFront };

    void Admit(Pass& pass, Line line = Line::kBack);
    void Leave(Pass& pass);
    // The caller holds the lock. Passes the holders that have become stale, and answers how long the oldest of the
    // others has yet to count, if any.
    std::optional<Clock::duration> AgeHolders(Clock::time_point now);
    // The caller holds the lock.
    void WakeFirstWaiter();

    const size_t width_;
    const Clock::duration slice_;

    CriticalSection lock_;
    Pass* oldest_ = nullptr;
    Pass* newest_ = nullptr;
    Pass* oldest_counted_ = nullptr;  // The holders from here on are fresh.
    size_t counted_ = 0;
    Waiter* first_waiter_ = nullptr;
    Waiter* last_waiter_ = nullptr;
};

}  // namespace tavrix
