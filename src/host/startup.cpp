#include "host/startup.h"

#include "platform/win32.h"

#include <wininet.h>

#include "core/api_hook.h"
#include "core/class_registry.h"
#include "core/main_thread.h"
#include "core/thread_storage.h"
#include "host/launch_mode.h"
#include "host/main_script.h"
#include "host/platform_check.h"
#include "host/shell.h"
#include "platform/file_path.h"
#include "platform/process.h"
#include "platform/thread.h"
#include "platform/windows_family.h"
#include "storage/files/application_paths.h"
#include "storage/files/current_file_source.h"
#include "storage/files/package.h"
#include "storage/files/url_protocol.h"
#include "system/system.h"

namespace tavrix {
namespace {

constexpr CLSID kDataInitializerClass = {0x2206CDB0, 0x19C1, 0x11D1, {0x89, 0xE0, 0x00, 0xC0, 0x4F, 0xD7, 0xA8, 0x29}};

// Each of these starts something, and answers the object whose end undoes it.

auto StartFileSources(std::shared_ptr<CKivPackage> package) {
    SetCurrentFileSource(std::make_shared<CKivFileCache>(std::move(package)));
    return ScopeExit([] { SetCurrentFileSource(nullptr); });
}

auto StartHooks() {
    ApiHook::PatchImports(true);
    return ScopeExit([] { ApiHook::PatchImports(false); });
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

// Leaves the script's own words in the arguments, the first of them its name.
MainScript ChooseMainScript(const CKivPackage& package, CKivArguments& arguments) {
    arguments.SetCommandLine(GetCommandLineW());
    if (std::string packaged = package.MainScriptPath(); !packaged.empty()) return {std::move(packaged)};

    const std::vector<std::wstring> words = arguments.Words();
    const std::optional<LaunchMode> mode = ChooseLaunchMode(words);
    if (!mode) return {};
    arguments.RemoveFirstWords(mode->script_word);
    const std::wstring& script = words[mode->script_word];
    const bool is_path = SUCCEEDED(SetApplicationFile(script));
    return {Narrow(is_path ? ApplicationFilePath().substr(ApplicationDirectory().size() - 1) : script),
            mode->step_debug};
}

// How the process was started, kept from before any script could change it.
struct Launch {
    std::wstring directory;
    MainScript main_script;
    std::optional<std::string> service_name;
};

Launch ReadLaunch(const CKivPackage& package) {
    Launch launch;
    FullPathOf(L".", &launch.directory);
    CKivArguments& arguments = *CKivShell::Instance().Arguments();
    launch.main_script = ChooseMainScript(package, arguments);
    if (const auto name = DispatchedService(arguments.Words()); name && !IsWindows9x())
        launch.service_name = Narrow(*name);
    return launch;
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
    const ThreadStorage storage("Main");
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

}  // namespace

int RunProcess(SystemServices& services) {
    CKivShell& shell = CKivShell::Instance();
    // The answer is kept from the first time it is asked for, which has to be now.
    IsInteractiveSession();
    if (!IsSuitablePlatform()) {
        shell.ReportError("Program cannot run at this machine.", "Tavrix Application");
        return kRefusedToStartCode;
    }

    ComPtr<IUnknown> ole_db_services;
    const auto package = std::make_shared<CKivPackage>();
    const auto file_sources = StartFileSources(package);
    RaiseConnectionLimits();
    const auto hooks = StartHooks();
    const ScopeExit caches([&] { services.ClearCaches(); });
    OleInitialize(nullptr);
    ole_db_services = HoldOleDbServices();
    const UrlSchemeRegistration url_scheme;

    const Launch launch = ReadLaunch(*package);
    RunApplication(launch, services);
    ReleaseSystem();
    RestartIfAsked(launch);
    return 0;
}

}  // namespace tavrix
