/*
 * Reads a request's body from the bytes taken in earlier, then from the socket, and accounts for
 * the memory and the waiting worker it costs. Read and ReadUpTo may wait in Refill, for which the
 * body needs a place if it was given a BodyWaits; Drain never waits. `unread_` caps each read, and
 * the process-wide `in_memory` moves together with the body's own `in_memory_`.
 */
#include "server/http/request_body.h"

#include "core/test_setting.h"
#include "platform/bounded_count.h"
#include "server/net/stall_limit.h"

namespace tavrix {
namespace {

constexpr size_t kBlockSize = 4096;

const size_t most_in_memory = TestSetting("TAVRIX_TEST_BODY_MEMORY_KB", 0) * size_t{1024};
std::atomic<size_t> in_memory = 0;

size_t MostInMemory() {
    return most_in_memory != 0 ? most_in_memory : RequestBody::kMostInMemory;
}

}  // namespace

bool BodyWaits::TryEnter() {
    // With 5 workers 2 may wait, and with 1 still 1.
    const LONG most = std::max<LONG>(max_workers_ / 2, 1);
    return AddWithin(waiting_, LONG{1}, most);
}

void RequestBody::Release() {
    if (waiting_) waits_->Leave();
    waiting_ = false;
    GiveBack(in_memory_);
}

size_t RequestBody::Read(std::span<uint8_t> buffer) {
    buffer = buffer.first(std::min(buffer.size(), unread_));
    size_t count = ReadReceived(buffer);
    const auto channel = socket_.channel();
    while (count < buffer.size() && !broke_off_) {
        broke_off_ = !channel || (channel->buffer().empty() && !Refill(*channel, /*wait=*/true));
        if (!broke_off_) count += channel->buffer().Take(buffer.subspan(count));
    }
    unread_ -= count;
    return count;
}

size_t RequestBody::ReadReceived(std::span<uint8_t> buffer) {
    const auto wanted = static_cast<ULONG>(std::min(buffer.size(), received_.length));
    if (wanted == 0) return 0;
    ULONG count = 0;
    // A stream that fails or runs short would leave a gap in the body, so the body ends here and
    // Read doesn't go on to the connection.
    if (FAILED(received_.bytes->Read(buffer.data(), wanted, &count)) || count < wanted) broke_off_ = true;
    received_.length -= count;
    return count;
}

// A TLS session that holds part of a record answers at once; the rest is waited for as any other part. A refill that
// waits has what the body is allowed for its deadline, which ends the connection once it has passed.
bool RequestBody::Refill(TcpChannel& channel, bool wait) {
    // Only the first wait takes a place and starts the clock. Both last until Release, so later
    // waits of the same body are still measured from `first_wait_`.
    if (wait && !waiting_) {
        if (waits_ && !waits_->TryEnter()) {
            refused_ = true;
            return false;
        }
        waiting_ = true;
        first_wait_ = Clock::now();
    }
    const auto ready = [&] {
        const auto within = wait ? AllowedWait() : std::chrono::milliseconds(0);
        return channel.has_pending_input() || (within.count() >= 0 && channel.IsReadable(within));
    };
    if (!wait && !ready()) return false;
    for (;;) {
        const auto within = AllowedWait();
        if (wait && within <= std::chrono::milliseconds(0)) return false;
        if (wait) channel.LimitTransfers(within);
        const TcpChannel::Refill refill = channel.RefillBuffer();
        // The shorter limit was for this refill alone.
        if (wait) channel.LimitTransfers(StallLimit());
        switch (refill) {
            case TcpChannel::Refill::kSome:
                if (waiting_) waited_for_ += channel.buffer().available();
                return true;
            case TcpChannel::Refill::kEnded:
                return false;
            case TcpChannel::Refill::kLater:
                if (!wait || !ready()) return false;
        }
    }
}

std::chrono::milliseconds RequestBody::AllowedWait() {
    using std::chrono::milliseconds;
    // The cast drops fractions, so less than a millisecond left becomes 0, which Refill treats as
    // out of time.
    const auto left = std::chrono::duration_cast<milliseconds>(SlowAfter(first_wait_, waited_for_) - Clock::now());
    return std::min(left, StallLimit());
}

// The memory is taken as the bytes come, not as the client announces them, so that a client can hold only as much as
// it has sent.
std::string RequestBody::ReadUpTo(size_t limit) {
    std::string bytes;
    std::array<uint8_t, kBlockSize> block;
    for (;;) {
        // With a limit and a body of 10,000 bytes the rounds want 4096, 4096, 1808 and then 0,
        // which ends the loop.
        const size_t wanted = std::min({kBlockSize, limit - bytes.size(), unread_});
        if (wanted == 0 || !Hold(wanted)) break;
        const size_t count = Read(std::span(block).first(wanted));
        GiveBack(wanted - count);
        if (count == 0) break;
        bytes += AsText({block.data(), count});
    }
    return bytes;
}

// Tells a body that is too big by itself from one that finds the memory taken by others. With 256
// MB allowed, a body that holds 200 and asks for 100 is too large; one that holds 10 and asks for
// 1 while others hold 250 is refused.
bool RequestBody::Hold(size_t bytes) {
    if (Take(bytes)) return true;
    (in_memory_ + bytes > MostInMemory() ? too_large_ : refused_) = true;
    return false;
}

bool RequestBody::HoldForAnswer(size_t bytes) {
    if (Take(bytes)) return true;
    refused_ = true;
    return false;
}

bool RequestBody::Take(size_t bytes) {
    if (!AddWithin(in_memory, bytes, MostInMemory())) return false;
    in_memory_ += bytes;
    return true;
}

void RequestBody::GiveBack(size_t bytes) {
    in_memory -= bytes;
    in_memory_ -= bytes;
}

void RequestBody::Drain() {
    std::array<uint8_t, kBlockSize> block;
    const auto channel = socket_.channel();
    for (;;) {
        const size_t wanted = std::min(block.size(), unread_);
        size_t count = ReadReceived(std::span(block).first(wanted));
        if (channel && count < wanted && (!channel->buffer().empty() || Refill(*channel, /*wait=*/false))) {
            count += channel->buffer().Take(std::span(block).first(wanted).subspan(count));
        }
        unread_ -= count;
        // Either the body is finished or nothing more can be had now; `unread_` tells these apart
        // below.
        if (count == 0) break;
    }
    if (unread_ > 0) broke_off_ = true;
}

}  // namespace tavrix
