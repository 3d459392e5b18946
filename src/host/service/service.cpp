#include "host/service/service.h"

#include "host/desktop/picture.h"
#include "host/event_log.h"
#include "host/main_script.h"
#include "host/script/script_site.h"
#include "host/shell.h"
#include "platform/format.h"

namespace tavrix {
namespace {

constexpr WORD kCommandLimit = 256;
// How long a script has to take up the service manager's stop before what it is running is interrupted.
constexpr std::chrono::seconds kStopGrace{2};
// The exit code of a process whose command on the service failed.
constexpr DWORD kCommandFailedCode = 1;

constexpr std::pair<std::wstring_view, void (CKivService::*)()> kCommandWords[] = {
    {L"-install", &CKivService::Install}, {L"-remove", &CKivService::Remove},   {L"-start", &CKivService::Start},
    {L"-stop", &CKivService::Stop},       {L"-restart", &CKivService::Restart},
};

CKivService& TheService() {
    return *CKivShell::Instance().Service();
}

}  // namespace

const DispatchMap CKivService::kMembers = {
    Method<&CKivService::RunService>(L"RunService").WithId(DISPID_VALUE),
    Property<&CKivService::Name, &CKivService::SetName>(L"Name"),
    Property<&CKivService::DisplayName, &CKivService::SetDisplayName>(L"DisplayName"),
    Property<&CKivService::Description, &CKivService::SetDescription>(L"Description"),
    Property<&CKivService::Desktop, &CKivService::SetDesktop>(L"Desktop"),
    Property<&CKivService::HasTrayIcon, &CKivService::SetTrayIcon>(L"TrayIcon"),
    Property<&CKivService::Type, &CKivService::SetType>(L"Type"),
    Property<&CKivService::Icon, &CKivService::SetIcon>(L"Icon"),
    Property<&CKivService::Installed>(L"Installed"),
    Property<&CKivService::Running>(L"Running"),
    Method<&CKivService::Install>(L"Install"),
    Method<&CKivService::Remove>(L"Remove"),
    Method<&CKivService::Restart>(L"Restart"),
    Method<&CKivService::Start>(L"Start"),
    Method<&CKivService::Stop>(L"Stop"),
    Method<&CKivService::SendCommand>(L"SendCommand"),
    Method<&CKivService::AppendCommand>(L"AppendCommand"),
    Method<&CKivService::LogEvent>(L"LogEvent"),
    Method<&CKivService::SetTimer>(L"SetTimer"),
    Method<&CKivService::DoEvents>(L"DoEvents"),
};

void CKivService::StartDispatcher(const std::string& name, std::function<void()> run_application) {
    SetName(name);
    run_application_ = std::move(run_application);
    std::string writable_name = name;
    const SERVICE_TABLE_ENTRYA services[] = {{writable_name.data(), ServiceMain}, {}};
    if (!StartServiceCtrlDispatcherA(services)) LogFailure("run", LastErrorStatus());
}

void WINAPI CKivService::ServiceMain(DWORD, char**) {
    CatchStatus([] {
        CKivService& service = TheService();
        const SERVICE_STATUS_HANDLE handle = RegisterServiceCtrlHandlerA(service.Name().c_str(), ServiceControlHandler);
        if (!handle) return LastErrorStatus();
        service.status_.Connect(handle);
        service.status_.Report(SERVICE_RUNNING);
        const ScopeExit stopped([&] { service.status_.Report(SERVICE_STOPPED); });
        const StopRequest::Watch watch(service.stop_, kStopGrace, InterruptMainScript);
        service.run_application_();
        return S_OK;
    });
}

void WINAPI CKivService::ServiceControlHandler(DWORD code) {
    TheService().window_.OnControl(code);
}

void CKivService::StopService() {
    if (const HWND window = window_.handle()) TrayIcon::RemoveFrom(window);
    status_.Report(SERVICE_STOPPED);
}

void CKivService::RunService(const std::string& name, const VARIANT& display_name, const VARIANT& description) {
    SetName(name);
    if (display_name.vt == VT_BSTR) SetDisplayName(VariantToAnsiString(display_name));
    if (description.vt == VT_BSTR) SetDescription(VariantToAnsiString(description));

    const std::vector<std::wstring> words = CKivShell::Instance().Arguments()->Words();
    for (const auto& [word, command] : kCommandWords) {
        if (words.size() < 2 || !EqualsNoCase(words[1], word)) continue;
        const unsigned failures = failures_;
        (this->*command)();
        if (failures_ != failures) CKivShell::Instance().SetEndCode(kCommandFailedCode);
        return CKivShell::Instance().Quit(0);
    }
    DoEvents();
}

void CKivService::Install() {
    Attempt("install", &Installation::Install);
}

void CKivService::Remove() {
    Stop();
    Attempt("remove", &Installation::Remove);
}

void CKivService::Restart() {
    if (const HWND window = ServiceWindow::Find(Name())) {
        PostMessageA(window, WM_COMMAND, ServiceWindow::kRestart, 0);
    } else {
        Stop();
        Start();
    }
}

void CKivService::Start() {
    Attempt("start", &Installation::Start);
}

void CKivService::Stop() {
    // A service that waited for its own end would wait for ever.
    if (const HWND window = window_.handle(); window && window == ServiceWindow::Find(Name())) {
        PostMessageA(window, WM_CLOSE, 0, 0);
    } else {
        Attempt("stop", &Installation::Stop);
    }
}

void CKivService::LogEvent(LONG type, const std::string& text) const {
    WriteEventLog(Name(), static_cast<WORD>(type), text);
}

void CKivService::Attempt(const char* verb, HRESULT (Installation::*action)()) {
    if (const HRESULT status = std::invoke(action, *Installation::For(settings_)); FAILED(status))
        LogFailure(verb, status);
}

void CKivService::LogFailure(const char* verb, HRESULT status) {
    ++failures_;
    LogEvent(EVENTLOG_ERROR_TYPE, Format("Cannot %s the service \"%s\" (%08lX): ", verb, Name().c_str(), status) +
                                      Narrow(SystemMessage(status)));
}

void CKivService::SetIcon(const std::wstring& file) {
    if (EqualsNoCase(file, Icon())) return;
    settings_.icon.Set(std::make_shared<UniqueIcon>(CreateIconFromImage(file)));
    icon_file_.Set(file);
    window_.OnIconChanged();
}

void CKivService::SendCommand(short code) const {
    if (code < 0 || code >= kCommandLimit) return;
    if (const HWND window = ServiceWindow::Find(Name())) {
        PostMessageA(window, WM_COMMAND, code, 0);
    } else {
        SendServiceControl(Name(), code);
    }
}

void CKivService::AppendCommand(short id, const VARIANT& text) {
    std::wstring label;
    ThrowIfFailed(VariantToString(text, &label));
    window_.AppendCommand(id, label);
}

}  // namespace tavrix
