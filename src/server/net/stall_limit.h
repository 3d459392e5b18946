#pragma once

#include <chrono>

namespace tavrix {

// How long a peer may keep a server waiting for the rest of what it has begun: a TLS handshake, a request's head or the
// next part of its body, or taking the next block of a response. Then the server lets the connection go.
constexpr std::chrono::milliseconds kStallLimit{30000};

// Bytes a second. A peer that keeps a worker waiting for its body, or that is sent a response slowly, has to keep up
// at least this rate on average, after a first stall limit of grace, as over the slowest links that are still in use.
constexpr size_t kMinTransferRate = 500;

// kStallLimit, unless the environment variable TAVRIX_TEST_STALL_LIMIT_MS gives another number of milliseconds when the
// process starts. That setting exists for the test suite alone, so that its slow clients are let go in seconds; a
// server in use never sets it. Any thread.
std::chrono::milliseconds StallLimit();

// When a transfer that began at `start` and has moved `bytes` since is too slow: the stall limit, and a second more for
// each kMinTransferRate bytes.
std::chrono::steady_clock::time_point SlowAfter(std::chrono::steady_clock::time_point start, size_t bytes);

}  // namespace tavrix
