#pragma once

#include "platform/scope.h"
#include "platform/variant.h"

namespace tavrix {

// What one "JobWorker" thread does with its jobs. It is made, used and destroyed on that thread. This base does nothing
// with them.
class CKivWorker : NonCopyable {
public:
    virtual ~CKivWorker() = default;

    // The answer goes to the server's JobDone; an exception counts as 0.
    virtual LONG RunJob(const Variant& /*job*/) { return 0; }

    // Asks the job in progress to end. Another thread calls it, again and again until the job has ended and with the
    // pool locked, so it must not wait.
    virtual void Abort() {}
};

}  // namespace tavrix
