#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "host/service/service_status.h"
#include "host/service/stop_request.h"
#include "host/service/tray_icon.h"

namespace tavrix {

// The hidden window of a running service, whose class is the service's name. It turns controls, menu commands, ticks
// and tray clicks into events of the script that called Run, on that script's thread.
class ServiceWindow : NonCopyable {
public:
    // Command ids below 32 are the window's own; the first three are the service manager's control codes too.
    enum Command : WORD {
        kDefault = 0,
        kStop = SERVICE_CONTROL_STOP,
        kPause = SERVICE_CONTROL_PAUSE,
        kResume = SERVICE_CONTROL_CONTINUE,
        kRestart = 16,
        kFirstFree = 32,
    };

    // That of any process, or null.
    static HWND Find(const std::string& name);

    ServiceWindow(const ServiceSettings& settings, ServiceStatus& status, StopRequest& stop)
        : settings_(settings), status_(status), stop_(stop) {}

    // Makes the window and serves it until it is closed. Throws StatusError when it can't be made.
    void Run();

    // Any thread may call the rest. The handle is null outside Run.
    HWND handle() const { return window_; }
    bool wants_restart() const { return wants_restart_; }
    void OnIconChanged() const;
    // A control from the service manager, which the window's thread handles when it gets to it. A stop that comes
    // before there is a window closes it as soon as there is.
    void OnControl(DWORD code);
    // In place of the default commands, when the script does this as it starts.
    void AppendCommand(WORD id, const std::wstring& text);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM word, LPARAM detail);

    bool Handle(UINT message, WPARAM word, LPARAM detail);
    void OnCreate();
    void OnCommand(WORD id);
    void OnTimer();
    void OnTrayRequest(TrayIcon::Request request);
    void OnServicePause();
    void OnServiceResume();
    void RaiseEvent(const wchar_t* function);
    void CloseUnlessZero(LONG event_result) const;

    void InsertItem(UINT flags, WORD id = 0, const wchar_t* text = nullptr) const;
    void OfferPause(bool pause_rather_than_resume) const;
    void ScheduleTimerEvent();
    void WithIcon(void (TrayIcon::*action)(HICON));

    const ServiceSettings& settings_;
    ServiceStatus& status_;
    StopRequest& stop_;
    std::atomic<HWND> window_ = nullptr;
    std::atomic<bool> has_own_commands_ = false;
    std::atomic<bool> wants_restart_ = false;
    std::optional<TrayIcon> tray_;
    std::chrono::steady_clock::time_point next_timer_event_;
    bool in_timer_event_ = false;
};

}  // namespace tavrix
