// The traces of the scripts that have started and whose sites still live, for Tavrix.Scripts. Any thread may call.
#pragma once

#include <vector>

#include "host/script/error_trace.h"

namespace tavrix {

// Lists a trace until it is destroyed.
class RunningScript : NonCopyable {
public:
    explicit RunningScript(ComPtr<CKivErrorTrace> trace);
    ~RunningScript();

    // In the order their scripts started.
    static std::vector<ComPtr<IDispatch>> AllTraces();

private:
    uint64_t number_;
};

}  // namespace tavrix
