#include "storage/files/file_time.h"

#include <bit>
#include <cstdint>

namespace tavrix {
namespace {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

constexpr std::chrono::sys_seconds kFileTimeEpoch = std::chrono::sys_days(std::chrono::year(1601) / 1 / 1);

}  // namespace

std::chrono::sys_seconds FileTimeToSeconds(FILETIME time) {
    return kFileTimeEpoch + std::chrono::floor<std::chrono::seconds>(Ticks(std::bit_cast<int64_t>(time)));
}

FILETIME SecondsToFileTime(std::chrono::sys_seconds time) {
    return std::bit_cast<FILETIME>(Ticks(time - kFileTimeEpoch).count());
}

Date FileTimeToDate(FILETIME time) {
    SYSTEMTIME fields;
    if (!FileTimeToSystemTime(&time, &fields)) return {};
    fields.wMilliseconds = 0;
    Date date;
    return SystemTimeToVariantTime(&fields, &date.days) ? date : Date{};
}

}  // namespace tavrix
