#pragma once

#include <functional>
#include <string>

#include "core/safe_object.h"
#include "host/service/installation.h"
#include "host/service/service_window.h"

namespace tavrix {

// Shell.Service: makes a script a long-running program, under the service manager or started from the registry. What
// fails in installing, removing, starting or stopping goes to the event log, and is not raised.
class CKivService : public CKivSafeObject {
public:
    // For a process that the service manager has started: runs the application on the manager's thread, and returns
    // when it has stopped.
    void StartDispatcher(const std::string& name, std::function<void()> run_application);

    // For a process that is about to end without closing its window.
    void StopService();

    bool wants_restart() const { return window_.wants_restart(); }

    void RunService(const std::string& name, const VARIANT& display_name, const VARIANT& description);
    void Install();
    void Remove();
    void Restart();
    void Start();
    void Stop();
    void LogEvent(LONG type, const std::string& text) const;

    void SetName(const std::string& name) { settings_.name.Set(name); }

private:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    static void WINAPI ServiceMain(DWORD, char**);
    static void WINAPI ServiceControlHandler(DWORD code);

    void Attempt(const char* verb, HRESULT (Installation::*action)());
    void LogFailure(const char* verb, HRESULT status);

    std::string Name() const { return settings_.name.Get(); }
    std::string DisplayName() const { return settings_.display_name.Get(); }
    void SetDisplayName(const std::string& text) { settings_.display_name.Set(text); }
    std::string Description() const { return settings_.description.Get(); }
    void SetDescription(const std::string& text) { settings_.description.Set(text); }
    bool Desktop() const { return settings_.desktop; }
    void SetDesktop(bool on) { settings_.desktop = on; }
    bool HasTrayIcon() const { return settings_.tray_icon; }
    void SetTrayIcon(bool on) { settings_.tray_icon = on; }
    LONG Type() const { return settings_.type; }
    void SetType(LONG type) { settings_.type = type; }
    std::wstring Icon() const { return icon_file_.Get(); }
    void SetIcon(const std::wstring& file);
    bool Installed() const { return Installation::For(settings_)->IsInstalled(); }
    bool Running() const { return Installation::For(settings_)->IsRunning() || ServiceWindow::Find(Name()); }
    void SendCommand(short code) const;
    void AppendCommand(short id, const VARIANT& text);
    void SetTimer(LONG milliseconds) { settings_.timer_milliseconds = milliseconds; }
    void DoEvents() { window_.Run(); }

    ServiceSettings settings_;
    // Those logged so far, by which a command word of the command line tells that it failed.
    std::atomic<unsigned> failures_ = 0;
    ServiceStatus status_{settings_};
    StopRequest stop_;
    ServiceWindow window_{settings_, status_, stop_};
    Guarded<std::wstring> icon_file_;
    std::function<void()> run_application_;
};

}  // namespace tavrix
