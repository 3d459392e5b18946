#pragma once

#include "host/service/service_settings.h"

namespace tavrix {

// The state of the service, which the service manager hears of when it started the process. Any thread may call.
class ServiceStatus {
public:
    explicit ServiceStatus(const ServiceSettings& settings) : settings_(settings) {}

    void Connect(SERVICE_STATUS_HANDLE handle);

    // One of the SERVICE_ states. After SERVICE_STOPPED the manager hears nothing more.
    void Report(DWORD state);
    DWORD state() const { return state_; }

private:
    const ServiceSettings& settings_;
    CriticalSection lock_;
    SERVICE_STATUS_HANDLE handle_ = nullptr;
    std::atomic<DWORD> state_ = SERVICE_STOPPED;
    DWORD check_point_ = 0;
};

}  // namespace tavrix
