#include "server/pages/expiry_date.h"

#include "core/automation_date.h"
#include "core/http_date.h"
#include "platform/status.h"

namespace tavrix {

std::string FormatExpiryDate(Date date) {
    using namespace std::chrono;
    const std::optional<CalendarTime> time = DateToSystemTime(date.days);
    if (!time) throw StatusError(E_INVALIDARG);
    const sys_days midnight = year(time->year) / time->month / time->day;
    return FormatHttpDate(midnight + hours(time->hour) + minutes(time->minute) + seconds(time->second));
}

}  // namespace tavrix
