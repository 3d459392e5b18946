// Wine's picture loader trusts the directory of an icon and reads wherever it points, so one crafted upload would end
// the process. Free of Windows headers.
#pragma once

#include "platform/bytes.h"

namespace tavrix {

// Whether the loader would take the data for an icon whose directory is empty or points outside the data.
bool IsDamagedIcon(ByteSpan data);

}  // namespace tavrix
