#include "host/script/running_scripts.h"

#include <map>

namespace tavrix {
namespace {

CriticalSection RunningSiteLock;
std::map<uint64_t, ComPtr<CKivErrorTrace>> running_traces;
uint64_t last_number = 0;

}  // namespace

RunningScript::RunningScript(ComPtr<CKivErrorTrace> trace) {
    ScopedLock lock(RunningSiteLock);
    number_ = ++last_number;
    running_traces.emplace(number_, std::move(trace));
}

RunningScript::~RunningScript() {
    ScopedLock lock(RunningSiteLock);
    running_traces.erase(number_);
}

std::vector<ComPtr<IDispatch>> RunningScript::AllTraces() {
    std::vector<ComPtr<IDispatch>> traces;
    ScopedLock lock(RunningSiteLock);
    for (const auto& [number, trace] : running_traces) traces.emplace_back(trace->dispatch());
    return traces;
}

}  // namespace tavrix
