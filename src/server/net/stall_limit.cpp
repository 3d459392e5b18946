#include "server/net/stall_limit.h"

#include "core/test_setting.h"

namespace tavrix {
namespace {

// Read while the process starts, before any server exists.
const std::chrono::milliseconds stall_limit(TestSetting("TAVRIX_TEST_STALL_LIMIT_MS", kStallLimit.count()));

}  // namespace

std::chrono::milliseconds StallLimit() {
    return stall_limit;
}

std::chrono::steady_clock::time_point SlowAfter(std::chrono::steady_clock::time_point start, size_t bytes) {
    return start + stall_limit + std::chrono::milliseconds(bytes * 1000 / kMinTransferRate);
}

}  // namespace tavrix
