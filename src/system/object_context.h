// The COM+ context that a thread runs in, where the platform has that service.
#pragma once

#include "platform/com_ptr.h"

#include <comsvcs.h>

namespace tavrix {

bool HasObjectContexts();

// Null outside a context.
ComPtr<IObjectContext> CurrentObjectContext();

}  // namespace tavrix
