// Locks and the things threads wait on. Critical sections and condition variables stay inside the process while nobody
// has to wait, so they are the cheap ones; every use of an Event is a call into the kernel.
#pragma once

#include <chrono>
#include <mutex>
#include <shared_mutex>

#include "platform/scope.h"
#include "platform/status.h"
#include "platform/unique_handle.h"

namespace tavrix {

// Its owner may enter it again.
class CriticalSection : NonCopyable {
public:
    // Not the form without debug information: under Wine that one calls the kernel to wait, and to be deleted.
    CriticalSection() { InitializeCriticalSection(&section_); }
    ~CriticalSection() { DeleteCriticalSection(&section_); }

    void lock() { EnterCriticalSection(&section_); }
    bool try_lock() { return TryEnterCriticalSection(&section_); }
    void unlock() { LeaveCriticalSection(&section_); }

private:
    friend class ConditionVariable;
    CRITICAL_SECTION section_;
};

using ScopedLock = std::lock_guard<CriticalSection>;

// Cheaper than a critical section: nothing to make or destroy, nothing on the heap, and readers that share it hold
// up none of each other. But its owner must not enter it again, and no condition variable waits on it.
class SlimLock : NonCopyable {
public:
    void lock() { AcquireSRWLockExclusive(&lock_); }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }
    void lock_shared() { AcquireSRWLockShared(&lock_); }
    void unlock_shared() { ReleaseSRWLockShared(&lock_); }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

// A waiter must hold the critical section exactly once.
class ConditionVariable : NonCopyable {
public:
    void NotifyOne() { WakeConditionVariable(&variable_); }
    void NotifyAll() { WakeAllConditionVariable(&variable_); }

    template <typename Predicate>
    void Wait(CriticalSection& held, Predicate done) {
        while (!done()) SleepConditionVariableCS(&variable_, &held.section_, INFINITE);
    }

    // False when the time ran out first.
    template <typename Predicate>
    bool WaitFor(CriticalSection& held, std::chrono::milliseconds limit, Predicate done) {
        constexpr ULONGLONG kLongestSleep = INFINITE - 1;
        const ULONGLONG deadline = GetTickCount64() + std::max<int64_t>(limit.count(), 0);
        while (!done()) {
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline) return false;
            SleepConditionVariableCS(&variable_, &held.section_, std::min(deadline - now, kLongestSleep));
        }
        return true;
    }

private:
    CONDITION_VARIABLE variable_{};
};

class Event {
public:
    enum class Reset { kAutomatic, kManual };

    explicit Event(Reset reset = Reset::kAutomatic)
        : handle_(CreateEventA(nullptr, reset == Reset::kManual, FALSE, nullptr)) {
        if (!handle_) throw StatusError(LastErrorStatus());
    }

    void Set() { SetEvent(handle_.get()); }
    void Clear() { ResetEvent(handle_.get()); }
    // False when the time ran out first.
    bool Wait(DWORD milliseconds = INFINITE) {
        return WaitForSingleObject(handle_.get(), milliseconds) == WAIT_OBJECT_0;
    }
    HANDLE handle() const { return handle_.get(); }

private:
    UniqueHandle handle_;
};

// A value that threads share whole: each read is a copy, made beside any other reads, and the old value is destroyed
// outside the lock. Copying and moving the value must not use the same Guarded again.
template <typename T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}

    T Get() const {
        std::shared_lock lock(lock_);
        return value_;
    }

    T Exchange(T value) {
        std::lock_guard lock(lock_);
        return std::exchange(value_, std::move(value));
    }

    void Set(T value) { Exchange(std::move(value)); }

private:
    mutable SlimLock lock_;
    T value_{};
};

}  // namespace tavrix
