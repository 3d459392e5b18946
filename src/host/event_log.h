#pragma once

#include <string>

#include "platform/win32.h"

namespace tavrix {

// Writes one entry to the platform's application log, under the service's name or, when that is empty, "Tavrix".
// Nothing is written where the process may not register that source. Any thread may call.
void WriteEventLog(const std::string& service_name, WORD type, const std::string& text);

}  // namespace tavrix
