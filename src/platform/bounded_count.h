// Counts that many threads add to and take from, and that must never pass a bound.
#pragma once

#include <atomic>

namespace tavrix {

// Adds `amount` to `count` unless the sum would pass `most`, in one step that other threads can't come between, and
// answers whether it did.
template <typename T>
bool AddWithin(std::atomic<T>& count, T amount, T most) {
    T seen = count;
    do {
        if (seen + amount > most) return false;
    } while (!count.compare_exchange_weak(seen, seen + amount));
    return true;
}

}  // namespace tavrix
