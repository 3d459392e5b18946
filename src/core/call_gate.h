#pragma once

#include "core/thread_context.h"

namespace tavrix {

// The script host's say in every call that a script makes on one of the system's objects.
class CallGate {
public:
    // Whether the call may go ahead. May leave the calling engine for good instead of returning, and then runs no
    // destructor on the way.
    virtual bool Enter() = 0;
    // Answers the status that the caller gets.
    virtual HRESULT Leave(HRESULT status, VARIANT* result, EXCEPINFO* exception) = 0;

protected:
    ~CallGate() = default;
};

// The whole body of every IDispatch::Invoke in the system: nothing with a destructor may exist when the gate is
// entered.
template <typename Invoke>
HRESULT ThroughCallGate(VARIANT* result, EXCEPINFO* exception, const Invoke& invoke) {
    CallGate* gate = CurrentThread().call_gate;
    if (!gate) return invoke();
    if (!gate->Enter()) return E_ABORT;
    return gate->Leave(invoke(), result, exception);
}

}  // namespace tavrix
