#pragma once

#include <atomic>
#include <chrono>
#include <limits>
#include <string>

namespace tavrix {

// Error entries of the event log for one kind of trouble that every request may meet at once, such as memory running
// short: the first of each minute is written, the rest only counted into the next. Any thread may call.
class ThrottledLog {
public:
    void Write(const std::string& text);

private:
    std::atomic<int64_t> last_written_ = std::numeric_limits<int64_t>::min() / 2;  // Steady seconds.
    std::atomic<uint64_t> withheld_ = 0;
};

}  // namespace tavrix
