#include "host/service/service_status.h"

namespace tavrix {

void ServiceStatus::Connect(SERVICE_STATUS_HANDLE handle) {
    ScopedLock lock(lock_);
    handle_ = handle;
}

void ServiceStatus::Report(DWORD state) {
    ScopedLock lock(lock_);
    state_ = state;
    if (!handle_) return;

    const bool is_pending = state != SERVICE_RUNNING && state != SERVICE_PAUSED && state != SERVICE_STOPPED;
    SERVICE_STATUS status{};
    status.dwServiceType = settings_.ProcessType();
    status.dwCurrentState = state;
    // A stop is taken while the script starts, which may be busy there for ever.
    status.dwControlsAccepted =
        SERVICE_ACCEPT_STOP | (state == SERVICE_START_PENDING ? 0 : SERVICE_ACCEPT_PAUSE_CONTINUE);
    status.dwCheckPoint = is_pending ? ++check_point_ : 0;
    SetServiceStatus(handle_, &status);
    if (state == SERVICE_STOPPED) handle_ = nullptr;
}

}  // namespace tavrix
