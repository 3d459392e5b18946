#pragma once

#include <string>

#include "platform/variant.h"

namespace tavrix {

// A script's date as a header has it, taken as UTC. One outside the calendar throws StatusError.
std::string FormatExpiryDate(Date date);

}  // namespace tavrix
