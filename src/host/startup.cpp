#include "host/startup.h"

#include "platform/win32.h"

#include <wininet.h>

#include "core/api_hook.h"
#include "core/class_registry.h"
#include "core/main_thread.h"
#include "core/openssl.h"
#include "core/thread_storage.h"
#include "core/tls_context.h"
#include "host/launch_mode.h"
#include "host/main_script.h"
#include "host/platform_check.h"
#include "host/shell.h"
#include "platform/file_path.h"
#include "platform/format.h"
#include "platform/process.h"
#include "platform/sockets.h"
#include "platform/thread.h"
#include "platform/windows_family.h"
#include "storage/files/application_paths.h"
#include "storage/files/current_file_source.h"
#include "storage/files/package.h"
#include "storage/files/url_protocol.h"
#include "system/system.h"
#include "system/version_resource.h"

namespace tavrix {
namespace {

constexpr CLSID kDataInitializerClass = {0x2206CDB0, 0x19C1, 0x11D1, {0x89, 0xE0, 0x00, 0xC0, 0x4F, 0xD7, 0xA8, 0x29}};

// A piece of the process that could not be started, in the words that the user is told.
struct StartFailure {
    std::string text;
};

// Each of these starts something, and answers the object whose end undoes it. A failure throws StartFailure.

auto StartSockets() {
    if (const int error = StartWinsock(); error != 0) {
        throw StartFailure{Format("Windows Sockets could not be started (error %d).", error)};
    }
    return ScopeExit(StopWinsock);
}

auto StartCryptography() {
    if (!StartOpenSsl()) throw StartFailure{"OpenSSL could not be started."};
    return ScopeExit(StopOpenSsl);
}

auto StartFileSources(std::shared_ptr<CKivPackage> package) {
    SetCurrentFileSource(std::make_shared<CKivFileCache>(std::move(package)));
    return ScopeExit([] { SetCurrentFileSource(nullptr); });
}

auto StartHooks() {
    ApiHook::PatchImports(true);
    return ScopeExit([] { ApiHook::PatchImports(false); });
}

auto StartClientTls() {
    auto context = std::make_shared<TlsContext>();
    if (!context->Prepare()) throw StartFailure{"The TLS context of the client sockets could not be made."};
    SetClientTlsContext(std::move(context));
    return ScopeExit([] { SetClientTlsContext(nullptr); });
}

// Without the table the process still runs: only calls from other threads to its objects fail.
auto StartGlobalInterfaceTable() {
    ComPtr<IGlobalInterfaceTable> table;
    PlatformCoCreateInstance(CLSID_StdGlobalInterfaceTable, CLSCTX_INPROC_SERVER, IID_IGlobalInterfaceTable,
                             table.PutVoid());
    SetGlobalInterfaceTable(std::move(table));
    return ScopeExit([] { SetGlobalInterfaceTable(nullptr); });
}

// While it is held, OLE DB keeps its pool of sessions between one script's use of a database and the next.
ComPtr<IUnknown> HoldOleDbServices() {
    ComPtr<IUnknown> services;
    PlatformCoCreateInstance(kDataInitializerClass, CLSCTX_INPROC_SERVER, IID_IUnknown, services.PutVoid());
    return services;
}

void RaiseConnectionLimits() {
    DWORD per_server = 16;
    DWORD per_old_server = 32;
    InternetSetOptionA(nullptr, INTERNET_OPTION_MAX_CONNS_PER_SERVER, &per_server, sizeof per_server);
    InternetSetOptionA(nullptr, INTERNET_OPTION_MAX_CONNS_PER_1_0_SERVER, &per_old_server, sizeof per_old_server);
}

// Leaves the script's own words in the arguments, the first of them its name. The application file is that script, or
// else the executable, and its folder becomes the current one. A script's relative name is taken from the folder that
// the process started in.
MainScript ChooseMainScript(const CKivPackage& package, CKivArguments& arguments) {
    arguments.SetCommandLine(GetCommandLineW());
    std::string packaged = package.MainScriptPath();
    const std::vector<std::wstring> words = arguments.Words();
    const std::optional<LaunchMode> mode = packaged.empty() ? ChooseLaunchMode(words) : std::nullopt;
    const bool is_path = mode && SUCCEEDED(SetApplicationFile(words[mode->script_word]));
    if (!is_path) SetApplicationFile(ModuleFileName());
    if (!mode) return {std::move(packaged)};

    arguments.RemoveFirstWords(mode->script_word);
    const std::wstring& script = words[mode->script_word];
    return {Narrow(is_path ? ApplicationFilePath().substr(ApplicationDirectory().size() - 1) : script),
            mode->step_debug};
}

// How the process was started, kept from before any script could change it.
struct Launch {
    std::wstring directory;
    MainScript main_script;
    std::optional<std::string> service_name;
};

void ReadLaunch(const CKivPackage& package, Launch& launch) {
    CKivArguments& arguments = *CKivShell::Instance().Arguments();
    launch.main_script = ChooseMainScript(package, arguments);
    if (const auto name = DispatchedService(arguments.Words()); name && !IsWindows9x())
        launch.service_name = Narrow(*name);
}

void RestartIfAsked(const Launch& launch) {
    CKivService& service = *CKivShell::Instance().Service();
    if (!service.wants_restart()) return;
    if (launch.service_name) {
        service.SetName(*launch.service_name);
        service.Start();
    } else {
        StartProcess(GetCommandLineW(), SW_SHOWNORMAL, nullptr,
                     launch.directory.empty() ? nullptr : launch.directory.c_str());
    }
}

void RunApplication(const Launch& launch, SystemServices& services) {
    const Thread worker([&] {
        const ScopeExit quit(QuitMainMessageLoop);
        const auto run = [&] { RunMainScript(launch.main_script, services); };
        if (!launch.service_name) return run();
        const ThreadStorage dispatcher_storage("ServiceMain");
        CKivShell::Instance().Service()->StartDispatcher(*launch.service_name, run);
    });
    RunMainMessageLoop();
    if (const auto code = CKivShell::Instance().requested_exit_code()) {
        RestartIfAsked(launch);
        ExitProcess(*code);
    }
}

void ReleaseSystem() {
    if (const ComPtr<CKivSystem> system = CurrentSystem()) {
        system->Contents()->RemoveAll();
        system->ReleaseThreadLocks();
    }
    SetCurrentSystem(nullptr);
}

// Starts the pieces of the process in order and runs the application; then they end in the reverse order, except the
// OLE DB services, which go last.
void StartAndRun(Launch& launch, SystemServices& services) {
    ComPtr<IUnknown> ole_db_services;
    const auto sockets = StartSockets();
    const auto cryptography = StartCryptography();
    const auto package = std::make_shared<CKivPackage>();
    const auto file_sources = StartFileSources(package);
    RaiseConnectionLimits();
    const auto hooks = StartHooks();
    const ScopeExit caches([&] { services.ClearCaches(); });
    OleInitialize(nullptr);
    ole_db_services = HoldOleDbServices();
    const UrlSchemeRegistration url_scheme;
    const auto client_tls = StartClientTls();
    const auto interface_table = StartGlobalInterfaceTable();
    {
        const ThreadStorage storage("Main");
        ReadLaunch(*package, launch);
        RunApplication(launch, services);
    }
    ReleaseSystem();
}

}  // namespace

int RunProcess(SystemServices& services) {
    CKivShell& shell = CKivShell::Instance();
    // The answer is kept from the first time it is asked for, which has to be now.
    IsInteractiveSession();
    if (!IsSuitablePlatform()) {
        shell.ReportError("Program cannot run at this machine.", "Tavrix Application");
        return kRefusedToStartCode;
    }

    Launch launch;
    FullPathOf(L".", &launch.directory);
    try {
        StartAndRun(launch, services);
    } catch (const StartFailure& failure) {
        shell.ReportError(failure.text, SystemCaption());
        return kRefusedToStartCode;
    }
    // A new process must not meet anything of this one that is still to be undone.
    RestartIfAsked(launch);
    return shell.end_code();
}

}  // namespace tavrix
