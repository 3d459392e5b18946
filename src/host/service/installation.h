#pragma once

#include <memory>

#include "host/service/service_settings.h"

namespace tavrix {

// The application's entry with whatever starts it by itself: the service manager, or one of the registry's lists of
// programs. Removing or stopping what isn't there is a success.
class Installation {
public:
    // The one that the settings and the platform call for. The settings must outlive it.
    static std::unique_ptr<Installation> For(const ServiceSettings& settings);

    virtual ~Installation() = default;

    virtual bool IsInstalled() const = 0;
    // As far as the service manager knows; a program from a list is known only by its window.
    virtual bool IsRunning() const { return false; }

    virtual HRESULT Install() = 0;
    virtual HRESULT Remove() = 0;
    virtual HRESULT Start() = 0;
    // Waits until it has, for at most 30 seconds; then ERROR_TIMEOUT.
    virtual HRESULT Stop() = 0;
};

// Sends a control code through the service manager, where there is one.
void SendServiceControl(const std::string& name, DWORD code);

}  // namespace tavrix
