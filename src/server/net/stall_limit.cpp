#include "server/net/stall_limit.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace tavrix {
namespace {

std::chrono::milliseconds ReadStallLimit() {
    const char* text = std::getenv("TAVRIX_TEST_STALL_LIMIT_MS");
    if (!text) return kStallLimit;
    const std::string_view digits(text);
    long long milliseconds = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), milliseconds);
    if (error != std::errc() || end != digits.data() + digits.size() || milliseconds <= 0) return kStallLimit;
    return std::chrono::milliseconds(milliseconds);
}

// Read while the process starts, before any server exists.
const std::chrono::milliseconds stall_limit = ReadStallLimit();

}  // namespace

std::chrono::milliseconds StallLimit() {
    return stall_limit;
}

std::chrono::steady_clock::time_point SlowAfter(std::chrono::steady_clock::time_point start, size_t bytes) {
    return start + stall_limit + std::chrono::milliseconds(bytes * 1000 / kMinTransferRate);
}

}  // namespace tavrix
