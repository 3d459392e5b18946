#include "platform/processor_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "platform/thread.h"

namespace tavrix {
namespace {

using namespace std::chrono_literals;

constexpr DWORD kDeadline = 10000;
// Longer than any test runs, so that only leaving frees a place.
constexpr auto kForever = 1h;

// A thread that enters the gate, and holds its place until it is let go.
class Holder {
public:
    explicit Holder(ProcessorGate& gate)
        : thread_([this, &gate] {
              const ProcessorGate::Pass pass = gate.Enter();
              entered_.Set();
              let_go_.Wait();
          }) {}
    ~Holder() { LetGo(); }

    bool WaitForEntry(DWORD milliseconds = kDeadline) { return entered_.Wait(milliseconds); }
    void LetGo() {
        let_go_.Set();
        thread_.Join();
    }

private:
    Event entered_{Event::Reset::kManual};
    Event let_go_{Event::Reset::kManual};
    Thread thread_;
};

TEST(ProcessorGate, LetsInNoMoreThanItsWidthUntilOneLeaves) {
    ProcessorGate gate(2, kForever);
    std::optional<Holder> first(gate);
    Holder second(gate);
    ASSERT_TRUE(first->WaitForEntry());
    ASSERT_TRUE(second.WaitForEntry());

    Holder third(gate);
    EXPECT_FALSE(third.WaitForEntry(200));
    first.reset();
    EXPECT_TRUE(third.WaitForEntry());
}

TEST(ProcessorGate, AHolderThatStaysLongerThanASliceNoLongerCounts) {
    ProcessorGate gate(1, 50ms);
    Holder waiting(gate);
    ASSERT_TRUE(waiting.WaitForEntry());
    // Both get in while the first still holds its place, each after a slice.
    Holder second(gate);
    Holder third(gate);
    EXPECT_TRUE(second.WaitForEntry());
    EXPECT_TRUE(third.WaitForEntry());
}

TEST(ProcessorGate, EveryoneInLineGetsInWhenSeveralLeaveAtOnce) {
    ProcessorGate gate(2, kForever);
    std::optional<Holder> first(gate);
    std::optional<Holder> second(gate);
    ASSERT_TRUE(first->WaitForEntry());
    ASSERT_TRUE(second->WaitForEntry());
    Holder third(gate);
    Holder fourth(gate);
    first.reset();
    second.reset();
    EXPECT_TRUE(third.WaitForEntry());
    EXPECT_TRUE(fourth.WaitForEntry());
}

TEST(ProcessorGate, AThreadThatWaitsGivesUpItsPlaceUntilItIsBack) {
    ProcessorGate gate(1, kForever);
    Event waiting(Event::Reset::kManual);
    Event wait_over(Event::Reset::kManual);
    Event back(Event::Reset::kManual);
    Thread thread([&] {
        const ProcessorGate::Pass pass = gate.Enter();
        {
            const ProcessorGate::Waiting wait;
            waiting.Set();
            wait_over.Wait();
        }
        back.Set();
    });
    ASSERT_TRUE(waiting.Wait(kDeadline));
    std::optional<Holder> other(gate);
    EXPECT_TRUE(other->WaitForEntry());
    wait_over.Set();
    // Now it waits for the place that it gave up.
    EXPECT_FALSE(back.Wait(200));
    other.reset();
    EXPECT_TRUE(back.Wait(kDeadline));
}

TEST(ProcessorGate, PlacesStayInOrderWhenOneComesBackFromWaiting) {
    ProcessorGate gate(3, kForever);
    std::optional<Holder> first(gate);
    ASSERT_TRUE(first->WaitForEntry());
    Event in_middle(Event::Reset::kManual);
    Event go_on(Event::Reset::kManual);
    Event done(Event::Reset::kManual);
    Thread middle([&] {
        const ProcessorGate::Pass pass = gate.Enter();
        in_middle.Set();
        go_on.Wait();
        { const ProcessorGate::Waiting wait; }
        go_on.Wait();
        done.Set();
    });
    ASSERT_TRUE(in_middle.Wait(kDeadline));
    std::optional<Holder> last(gate);
    ASSERT_TRUE(last->WaitForEntry());
    go_on.Set();
    // All three leave in another order than they came, and the places are all free again.
    first.reset();
    ASSERT_TRUE(done.Wait(kDeadline));
    middle.Join();
    last.reset();
    Holder one(gate);
    Holder two(gate);
    Holder three(gate);
    EXPECT_TRUE(one.WaitForEntry());
    EXPECT_TRUE(two.WaitForEntry());
    EXPECT_TRUE(three.WaitForEntry());
}

TEST(ProcessorGate, OneThatComesBackFromWaitingGoesBeforeThoseInLine) {
    ProcessorGate gate(1, kForever);
    Event waiting(Event::Reset::kManual);
    Event wait_over(Event::Reset::kManual);
    Event back(Event::Reset::kManual);
    Event leave(Event::Reset::kManual);
    Thread thread([&] {
        const ProcessorGate::Pass pass = gate.Enter();
        {
            const ProcessorGate::Waiting wait;
            waiting.Set();
            wait_over.Wait();
        }
        back.Set();
        leave.Wait();
    });
    ASSERT_TRUE(waiting.Wait(kDeadline));
    std::optional<Holder> holder(gate);
    ASSERT_TRUE(holder->WaitForEntry());
    Holder in_line(gate);
    ASSERT_FALSE(in_line.WaitForEntry(200));
    wait_over.Set();
    ASSERT_FALSE(back.Wait(200));
    holder.reset();
    EXPECT_TRUE(back.Wait(kDeadline));
    EXPECT_FALSE(in_line.WaitForEntry(200));
    leave.Set();
    EXPECT_TRUE(in_line.WaitForEntry());
}

TEST(ProcessorGate, AThreadThatHoldsAPlaceEntersAgain) {
    ProcessorGate gate(1, kForever);
    std::atomic<bool> nested = false;
    Event done(Event::Reset::kManual);
    Thread thread([&] {
        const ProcessorGate::Pass outer = gate.Enter();
        {
            const ProcessorGate::Pass inner = gate.Enter();
            nested = true;
        }
        done.Set();
    });
    ASSERT_TRUE(done.Wait(kDeadline));
    EXPECT_TRUE(nested);
    // The inner pass gave back nothing, and the outer one its place.
    Holder after(gate);
    EXPECT_TRUE(after.WaitForEntry());
}

}  // namespace
}  // namespace tavrix
