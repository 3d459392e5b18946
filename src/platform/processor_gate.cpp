#include "platform/processor_gate.h"

#include <bit>

namespace tavrix {
namespace {

// The pass by which the thread holds its place, if any.
thread_local ProcessorGate::Pass* held_pass = nullptr;

size_t UsableProcessors() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        return std::popcount(static_cast<uint64_t>(process));
    }
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return std::max<DWORD>(info.dwNumberOfProcessors, 1);
}

}  // namespace

ProcessorGate& ProcessorGate::ForProcess() {
    // A request takes about as much processor time again outside its page: to read it, to send the answer, and in the
    // system.
    static ProcessorGate gate(std::max<size_t>(UsableProcessors() / 2, 1));
    return gate;
}

ProcessorGate::Pass::Pass(ProcessorGate& gate)
    : gate_(held_pass && held_pass->gate_ == &gate ? nullptr : &gate), held_before_(held_pass) {
    if (!gate_) return;
    gate_->Admit(*this);
    held_pass = this;
}

ProcessorGate::Pass::~Pass() {
    if (!gate_) return;
    gate_->Leave(*this);
    held_pass = held_before_;
}

ProcessorGate::Waiting::Waiting() : pass_(std::exchange(held_pass, nullptr)) {
    if (pass_) pass_->gate_->Leave(*pass_);
}

ProcessorGate::Waiting::~Waiting() {
    if (!pass_) return;
    // It has waited in line once already, and a place for it now lets its wait end sooner.
    pass_->gate_->Admit(*pass_, Line::kFront);
    held_pass = pass_;
}

void ProcessorGate::Admit(Pass& pass, Line line) {
    ScopedLock lock(lock_);
    Waiter self;
    if (line == Line::kFront) {
        self.next = first_waiter_;
        first_waiter_ = &self;
        if (!last_waiter_) last_waiter_ = &self;
    } else {
        (last_waiter_ ? last_waiter_->next : first_waiter_) = &self;
        last_waiter_ = &self;
    }
    for (;;) {
        const std::optional<Clock::duration> fresh_for = AgeHolders(Clock::now());
        const bool is_first = first_waiter_ == &self;
        if (is_first && (counted_ < width_ || !fresh_for)) break;
        self.woken = false;
        const auto woken = [&] { return self.woken; };
        if (is_first) {
            self.turn.WaitFor(lock_, std::chrono::ceil<std::chrono::milliseconds>(*fresh_for), woken);
        } else {
            self.turn.Wait(lock_, woken);
        }
    }
    first_waiter_ = self.next;
    if (!first_waiter_) last_waiter_ = nullptr;

    pass.entered_ = Clock::now();
    pass.newer_ = nullptr;
    pass.older_ = newest_;
    (newest_ ? newest_->newer_ : oldest_) = &pass;
    newest_ = &pass;
    if (!oldest_counted_) oldest_counted_ = &pass;
    ++counted_;
    // Several places can have come free at once, and the next in line waits for a time limit of its own.
    WakeFirstWaiter();
}

void ProcessorGate::Leave(Pass& pass) {
    ScopedLock lock(lock_);
    const Clock::time_point now = Clock::now();
    AgeHolders(now);
    // The holders are in the order they came in, so those that count are the ones still fresh.
    if (now - pass.entered_ < slice_) --counted_;
    if (oldest_counted_ == &pass) oldest_counted_ = pass.newer_;
    (pass.older_ ? pass.older_->newer_ : oldest_) = pass.newer_;
    (pass.newer_ ? pass.newer_->older_ : newest_) = pass.older_;
    WakeFirstWaiter();
}

// Under the lock, since the waiter lives on the stack of its thread.
void ProcessorGate::WakeFirstWaiter() {
    if (!first_waiter_) return;
    first_waiter_->woken = true;
    first_waiter_->turn.NotifyOne();
}

std::optional<ProcessorGate::Clock::duration> ProcessorGate::AgeHolders(Clock::time_point now) {
    while (oldest_counted_ && now - oldest_counted_->entered_ >= slice_) {
        oldest_counted_ = oldest_counted_->newer_;
        --counted_;
    }
    if (!oldest_counted_) return std::nullopt;
    return oldest_counted_->entered_ + slice_ - now;
}

}  // namespace tavrix
