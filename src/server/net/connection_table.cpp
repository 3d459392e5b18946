/*
 * Keeps the open connections of a listener in one map and the number per remote address in
 * another, both under one lock. Each channel carries a flag that tells whether it was counted, so
 * that taking it out undoes just what adding it did. The two selective interrupts pick and forget
 * their channels under the lock and interrupt them after it is released.
 */
#include "server/net/connection_table.h"

#include <algorithm>

namespace tavrix {

bool ConnectionTable::Add(const std::shared_ptr<TcpChannel>& channel, LONG limit) {
    ScopedLock lock(lock_);
    const bool counted = limit > 0;
    if (counted) {
        LONG& count = counts_[channel->remote().address()];
        // The lookup may have made a new entry of 0, but as the limit is at least 1 a refusal
        // never leaves such an entry behind.
        if (count >= limit) return false;
        ++count;
    }
    channels_.emplace(channel, counted);
    return true;
}

void ConnectionTable::Remove(const std::shared_ptr<TcpChannel>& channel) {
    ScopedLock lock(lock_);
    const auto entry = channels_.extract(channel);
    // A channel that an interrupt has already forgotten isn't found here, so its address is not
    // counted down twice.
    if (entry) Forget(channel, entry.mapped());
}

void ConnectionTable::Forget(const std::shared_ptr<TcpChannel>& channel, bool counted) {
    const Ipv4Address address = channel->remote().address();
    // An address without counted connections loses its entry, so the map doesn't grow with every
    // address ever seen.
    if (counted && --counts_[address] == 0) counts_.erase(address);
}

void ConnectionTable::InterruptAll() {
    ScopedLock lock(lock_);
    for (const auto& [channel, counted] : channels_) channel->Interrupt();
    channels_.clear();
    counts_.clear();
}

// Interrupted outside the lock, since a completion on another thread may be waiting for it to remove its connection.
void ConnectionTable::InterruptLate(TcpChannel::Clock::time_point now) {
    std::vector<std::shared_ptr<TcpChannel>> late;
    {
        ScopedLock lock(lock_);
        std::erase_if(channels_, [&](const auto& entry) {
            if (!entry.first->IsLate(now)) return false;
            late.push_back(entry.first);
            Forget(entry.first, entry.second);
            return true;
        });
    }
    for (const auto& channel : late) channel->Interrupt();
}

void ConnectionTable::InterruptLongestWaiting(size_t most) {
    using Waiting = std::pair<TcpChannel::Clock::time_point, std::shared_ptr<TcpChannel>>;
    std::vector<Waiting> waiting;
    {
        ScopedLock lock(lock_);
        const size_t open = channels_.size();
        if (open <= most) return;
        for (const auto& [channel, counted] : channels_) {
            if (const auto since = channel->waiting_since()) waiting.emplace_back(*since, channel);
        }
        // With 10 open, 8 allowed and 5 waiting, the 2 that began to wait earliest go; with 1
        // waiting, only that one goes.
        const size_t count = std::min(waiting.size(), open - most);
        std::ranges::partial_sort(waiting, waiting.begin() + count, {}, &Waiting::first);
        waiting.resize(count);
        for (const auto& [since, channel] : waiting) Forget(channel, channels_.extract(channel).mapped());
    }
    for (const auto& [since, channel] : waiting) channel->Interrupt();
}

size_t ConnectionTable::size() const {
    ScopedLock lock(lock_);
    return channels_.size();
}

}  // namespace tavrix
