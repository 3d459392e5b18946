#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/gdi.h"
#include "platform/lock.h"

namespace tavrix {

// What a script has said about its service. Any thread may read and write each value.
struct ServiceSettings {
    static constexpr LONG kAutostartType = 0;
    static constexpr LONG kServiceType = 1;

    Guarded<std::string> name;  // Of the service, its window class, its registry value and its event source.
    Guarded<std::string> display_name;
    Guarded<std::string> description;
    std::atomic<LONG> type = kServiceType;
    std::atomic<bool> desktop = false;
    std::atomic<bool> tray_icon = true;
    std::atomic<LONG> timer_milliseconds = 0;
    Guarded<std::shared_ptr<const UniqueIcon>> icon;  // Null for the executable's own.

    std::string Title() const {
        const std::string title = display_name.Get();
        return title.empty() ? name.Get() : title;
    }

    DWORD ProcessType() const { return SERVICE_WIN32_OWN_PROCESS | (desktop ? SERVICE_INTERACTIVE_PROCESS : 0); }
};

}  // namespace tavrix
