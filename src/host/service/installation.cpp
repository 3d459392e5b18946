#include "host/service/installation.h"

#include <algorithm>
#include <functional>

#include "core/test_setting.h"
#include "host/service/service_window.h"
#include "platform/format.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/windows_family.h"
#include "storage/files/application_paths.h"

namespace tavrix {
namespace {

void CloseService(SC_HANDLE handle) {
    CloseServiceHandle(handle);
}

using UniqueService = UniqueResource<SC_HANDLE, CloseService>;

// How long Stop waits for what it stopped to end. The test suite shortens it.
constexpr DWORD kStopWaitMilliseconds = 30'000;

// Polls until `ended` answers true; a timeout when it still doesn't after the stop wait.
HRESULT WaitForEnd(const std::function<bool()>& ended) {
    const ULONGLONG deadline = GetTickCount64() + TestSetting("TAVRIX_TEST_STOP_WAIT_MS", kStopWaitMilliseconds);
    while (!ended()) {
        if (GetTickCount64() >= deadline) return Win32Status(ERROR_TIMEOUT);
        Sleep(1);
    }
    return S_OK;
}

// Null, with the reason as the last error, when it can't be opened.
UniqueService OpenNamedService(const std::string& name, DWORD access) {
    const UniqueService manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    return UniqueService(manager ? OpenServiceA(manager.get(), name.c_str(), access) : nullptr);
}

HRESULT Except(HRESULT status, std::initializer_list<DWORD> harmless_errors) {
    return std::ranges::any_of(harmless_errors, [&](DWORD error) { return status == Win32Status(error); }) ? S_OK
                                                                                                           : status;
}

// The command line has no way to escape a quote, so a name with one would add words to it.
HRESULT BuildCommandLine(const ServiceSettings& settings, std::string* command_line) {
    const std::string name = settings.name.Get();
    if (name.empty() || name.find('"') != std::string::npos) return Win32Status(ERROR_INVALID_NAME);

    const auto quoted = [](const std::string& word) { return '"' + word + '"'; };
    *command_line = quoted(Narrow(ModuleFileName()));
    if (ApplicationFilePath() != ModuleFileName()) *command_line += ' ' + quoted(Narrow(ApplicationFilePath()));
    *command_line += settings.type == ServiceSettings::kAutostartType ? " -AutoRun " : " -Dispatch ";
    *command_line += name.find_first_of(" \t") == std::string::npos ? name : quoted(name);
    return S_OK;
}

class ManagedService : public Installation {
public:
    explicit ManagedService(const ServiceSettings& settings) : settings_(settings), name_(settings.name.Get()) {}

    bool IsInstalled() const override { return static_cast<bool>(OpenNamedService(name_, SERVICE_QUERY_STATUS)); }

    bool IsRunning() const override {
        return StateOf(OpenNamedService(name_, SERVICE_QUERY_STATUS)) == SERVICE_RUNNING;
    }

    HRESULT Install() override {
        std::string command_line;
        RETURN_IF_FAILED(BuildCommandLine(settings_, &command_line));
        const UniqueService manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE));
        if (!manager) return LastErrorStatus();
        const UniqueService service(CreateServiceA(manager.get(), name_.c_str(), settings_.Title().c_str(),
                                                   SERVICE_ALL_ACCESS, settings_.ProcessType(), SERVICE_AUTO_START,
                                                   SERVICE_ERROR_NORMAL, command_line.c_str(), nullptr, nullptr,
                                                   nullptr, nullptr, nullptr));
        if (!service) return LastErrorStatus();

        std::string text = settings_.description.Get();
        SERVICE_DESCRIPTIONA description{text.data()};
        ChangeServiceConfig2A(service.get(), SERVICE_CONFIG_DESCRIPTION, &description);
        return Start();
    }

    HRESULT Remove() override {
        const UniqueService service = OpenNamedService(name_, DELETE);
        return Except(StatusOf(service && DeleteService(service.get())), {ERROR_SERVICE_DOES_NOT_EXIST});
    }

    HRESULT Start() override {
        const UniqueService service = OpenNamedService(name_, SERVICE_START);
        return StatusOf(service && StartServiceA(service.get(), 0, nullptr));
    }

    HRESULT Stop() override {
        const UniqueService service = OpenNamedService(name_, SERVICE_STOP | SERVICE_QUERY_STATUS);
        SERVICE_STATUS status;
        if (!service || !ControlService(service.get(), SERVICE_CONTROL_STOP, &status)) {
            const HRESULT failure = LastErrorStatus();
            if (StateOf(service) != SERVICE_STOP_PENDING) {
                return Except(failure, {ERROR_SERVICE_DOES_NOT_EXIST, ERROR_SERVICE_NOT_ACTIVE});
            }
        }
        return WaitForEnd([&] { return StateOf(service) == SERVICE_STOPPED; });
    }

private:
    // One whose state can't be read counts as stopped.
    static DWORD StateOf(const UniqueService& service) {
        SERVICE_STATUS status;
        return service && QueryServiceStatus(service.get(), &status) ? status.dwCurrentState : SERVICE_STOPPED;
    }

    const ServiceSettings& settings_;
    const std::string name_;
};

class ListedProgram : public Installation {
public:
    ListedProgram(const ServiceSettings& settings, HKEY root, const char* list)
        : settings_(settings),
          name_(settings.name.Get()),
          root_(root),
          key_(Format(R"(SOFTWARE\Microsoft\Windows\CurrentVersion\%s)", list)) {}

    bool IsInstalled() const override { return ReadRegistryText(root_, key_, name_).has_value(); }

    HRESULT Install() override {
        std::string command_line;
        RETURN_IF_FAILED(BuildCommandLine(settings_, &command_line));
        RETURN_IF_FAILED(WriteRegistryText(root_, key_, name_, command_line));
        return Start();
    }

    HRESULT Remove() override { return Except(DeleteRegistryValue(root_, key_, name_), {ERROR_FILE_NOT_FOUND}); }

    HRESULT Start() override {
        const std::optional<std::string> command_line = ReadRegistryText(root_, key_, name_);
        return command_line ? StartProcess(Widen(*command_line)) : Win32Status(ERROR_SERVICE_DOES_NOT_EXIST);
    }

    HRESULT Stop() override {
        HRESULT failure = S_OK;
        const HRESULT ended = WaitForEnd([&] {
            const HWND window = ServiceWindow::Find(name_);
            if (window && !PostMessageA(window, WM_CLOSE, 0, 0))
                failure = Except(LastErrorStatus(), {ERROR_INVALID_WINDOW_HANDLE});
            return !window || FAILED(failure);
        });
        return FAILED(failure) ? failure : ended;
    }

private:
    const ServiceSettings& settings_;
    const std::string name_;
    const HKEY root_;
    const std::string key_;
};

}  // namespace

std::unique_ptr<Installation> Installation::For(const ServiceSettings& settings) {
    if (settings.type == ServiceSettings::kAutostartType) {
        return std::make_unique<ListedProgram>(settings, HKEY_CURRENT_USER, "Run");
    }
    if (IsWindows9x()) return std::make_unique<ListedProgram>(settings, HKEY_LOCAL_MACHINE, "RunServices");
    return std::make_unique<ManagedService>(settings);
}

void SendServiceControl(const std::string& name, DWORD code) {
    if (IsWindows9x()) return;
    constexpr DWORD kEveryControl =
        SERVICE_STOP | SERVICE_PAUSE_CONTINUE | SERVICE_INTERROGATE | SERVICE_USER_DEFINED_CONTROL;
    SERVICE_STATUS status;
    if (const UniqueService service = OpenNamedService(name, kEveryControl))
        ControlService(service.get(), code, &status);
}

}  // namespace tavrix
