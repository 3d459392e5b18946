// Conversions of the platform's file times. All are UTC and drop fractions of a second.
#pragma once

#include <chrono>

#include "platform/variant.h"

namespace tavrix {

std::chrono::sys_seconds FileTimeToSeconds(FILETIME time);
FILETIME SecondsToFileTime(std::chrono::sys_seconds time);

// Zero for a time that no automation date can hold.
Date FileTimeToDate(FILETIME time);

}  // namespace tavrix
