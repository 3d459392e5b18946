/*
 * Lets one caller per interval through to the event log without a lock, by a compare-and-exchange
 * on the time of the last entry.
 */
#include "server/http/throttled_log.h"

#include "host/shell.h"

namespace tavrix {
namespace {

constexpr std::chrono::seconds kInterval(60);

}  // namespace

void ThrottledLog::Write(const std::string& text) {
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    int64_t last = last_written_;
    // Several threads may find the interval over at once; those that lose the exchange count their
    // text as withheld.
    if (now - last < kInterval.count() || !last_written_.compare_exchange_strong(last, now)) {
        ++withheld_;
        return;
    }
    std::string entry = text;
    if (const uint64_t withheld = withheld_.exchange(0)) {
        entry += " (" + std::to_string(withheld) + " more since the last entry)";
    }
    CKivShell::Instance().Service()->LogEvent(EVENTLOG_ERROR_TYPE, entry);
}

}  // namespace tavrix
