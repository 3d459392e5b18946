#include "server/net/connection_table.h"

namespace tavrix {

bool ConnectionTable::Add(const std::shared_ptr<TcpChannel>& channel, LONG limit) {
    ScopedLock lock(lock_);
    const bool counted = limit > 0;
    if (counted) {
        LONG& count = counts_[channel->remote().address()];
        if (count >= limit) return false;
        ++count;
    }
    channels_.emplace(channel, counted);
    return true;
}

void ConnectionTable::Remove(const std::shared_ptr<TcpChannel>& channel) {
    ScopedLock lock(lock_);
    const auto entry = channels_.extract(channel);
    const Ipv4Address address = channel->remote().address();
    if (entry && entry.mapped() && --counts_[address] == 0) counts_.erase(address);
}

void ConnectionTable::InterruptAll() {
    ScopedLock lock(lock_);
    for (const auto& [channel, counted] : channels_) channel->Interrupt();
    channels_.clear();
    counts_.clear();
}

}  // namespace tavrix
