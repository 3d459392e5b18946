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

// A thread that enters the gate, waits outside it for a while when told to, and holds its place again until it is let
// go.
class Returner {
public:
    explicit Returner(ProcessorGate& gate)
        : thread_([this, &gate] {
              const ProcessorGate::Pass pass = gate.Enter();
              entered_.Set();
              start_wait_.Wait();
              {
                  const ProcessorGate::Waiting waiting;
                  waiting_.Set();
                  wait_over_.Wait();
              }
              back_.Set();
              let_go_.Wait();
          }) {}
    ~Returner() {
        for (Event* event : {&start_wait_, &wait_over_, &let_go_}) event->Set();
        thread_.Join();
    }

    bool WaitForEntry() { return entered_.Wait(kDeadline); }
    bool StartWaiting() {
        start_wait_.Set();
        return waiting_.Wait(kDeadline);
    }
    void EndWaiting() { wait_over_.Set(); }
    bool WaitUntilBack(DWORD milliseconds = kDeadline) { return back_.Wait(milliseconds); }
    void LetGo() { let_go_.Set(); }

private:
    Event entered_{Event::Reset::kManual};
    Event start_wait_{Event::Reset::kManual};
    Event waiting_{Event::Reset::kManual};
    Event wait_over_{Event::Reset::kManual};
    Event back_{Event::Reset::kManual};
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
    Returner returner(gate);
    ASSERT_TRUE(returner.WaitForEntry());
    ASSERT_TRUE(returner.StartWaiting());
    std::optional<Holder> other(gate);
    EXPECT_TRUE(other->WaitForEntry());
    returner.EndWaiting();
    // Now it waits for the place that it gave up.
    EXPECT_FALSE(returner.WaitUntilBack(200));
    other.reset();
    EXPECT_TRUE(returner.WaitUntilBack());
}

TEST(ProcessorGate, OneThatComesBackFromWaitingGoesBeforeThoseInLine) {
    ProcessorGate gate(1, kForever);
    Returner returner(gate);
    ASSERT_TRUE(returner.WaitForEntry());
    ASSERT_TRUE(returner.StartWaiting());
    std::optional<Holder> holder(gate);
    ASSERT_TRUE(holder->WaitForEntry());
    Holder in_line(gate);
    ASSERT_FALSE(in_line.WaitForEntry(200));
    returner.EndWaiting();
    ASSERT_FALSE(returner.WaitUntilBack(200));
    holder.reset();
    EXPECT_TRUE(returner.WaitUntilBack());
    EXPECT_FALSE(in_line.WaitForEntry(200));
    returner.LetGo();
    EXPECT_TRUE(in_line.WaitForEntry());
}

TEST(ProcessorGate, PlacesStayInOrderWhenOneComesBackFromWaiting) {
    ProcessorGate gate(3, kForever);
    std::optional<Holder> first(gate);
    ASSERT_TRUE(first->WaitForEntry());
    std::optional<Returner> middle(gate);
    ASSERT_TRUE(middle->WaitForEntry());
    std::optional<Holder> last(gate);
    ASSERT_TRUE(last->WaitForEntry());
    ASSERT_TRUE(middle->StartWaiting());
    middle->EndWaiting();
    ASSERT_TRUE(middle->WaitUntilBack());
    // All three leave in another order than they came, and the places are all free again.
    first.reset();
    middle.reset();
    last.reset();
    Holder one(gate);
    Holder two(gate);
    Holder three(gate);
    EXPECT_TRUE(one.WaitForEntry());
    EXPECT_TRUE(two.WaitForEntry());
    EXPECT_TRUE(three.WaitForEntry());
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
