#include "host/service/stop_request.h"

#include "platform/status.h"

namespace tavrix {
namespace {

UniqueHandle MakeEvent() {
    UniqueHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!event) throw StatusError(LastErrorStatus());
    return event;
}

bool IsSet(const UniqueHandle& event) {
    return WaitForSingleObject(event.get(), 0) == WAIT_OBJECT_0;
}

}  // namespace

StopRequest::StopRequest() : asked_(MakeEvent()), taken_up_(MakeEvent()) {}

void StopRequest::Ask() {
    SetEvent(asked_.get());
}

bool StopRequest::is_asked() const {
    return IsSet(asked_);
}

void StopRequest::Forget() {
    ResetEvent(asked_.get());
}

void StopRequest::TakeUp() {
    SetEvent(taken_up_.get());
}

StopRequest::Watch::Watch(const StopRequest& request, std::chrono::milliseconds grace, std::function<void()> interrupt)
    : ended_(MakeEvent()) {
    thread_ = Thread([&request, grace, interrupt = std::move(interrupt), ended = ended_.get()] {
        const HANDLE events[] = {request.asked_.get(), ended};
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) return;
        const HANDLE answers[] = {request.taken_up_.get(), ended};
        if (WaitForMultipleObjects(2, answers, FALSE, static_cast<DWORD>(grace.count())) == WAIT_TIMEOUT) interrupt();
    });
}

StopRequest::Watch::~Watch() {
    SetEvent(ended_.get());
    thread_.Join();
}

}  // namespace tavrix
