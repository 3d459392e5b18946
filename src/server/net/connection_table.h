#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/lock.h"
#include "server/net/tcp_channel.h"

namespace tavrix {

// The live connections of one listener, and how many of them each remote address has. Any thread may call.
class ConnectionTable {
public:
    // False when the channel's address has `limit` connections already. With a limit below 1 the connection is neither
    // refused nor counted.
    bool Add(const std::shared_ptr<TcpChannel>& channel, LONG limit);
    void Remove(const std::shared_ptr<TcpChannel>& channel);

    // Ends the I/O of all connections and forgets them.
    void InterruptAll();
    // The same for those whose deadlines have passed.
    void InterruptLate(TcpChannel::Clock::time_point now);
    // The same for those that have waited for their peers longest, until no more than `most` are left, if enough of
    // them wait.
    void InterruptLongestWaiting(size_t most);

    size_t size() const;

private:
    // The caller holds the lock.
    void Forget(const std::shared_ptr<TcpChannel>& channel, bool counted);

    mutable CriticalSection lock_;
    std::unordered_map<std::shared_ptr<TcpChannel>, bool /*counted*/> channels_;
    std::unordered_map<Ipv4Address, LONG> counts_;
};

}  // namespace tavrix
