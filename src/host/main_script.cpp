#include "host/main_script.h"

#include "core/thread_storage.h"
#include "host/console_shell.h"
#include "host/script/script_interrupter.h"
#include "host/shell.h"
#include "platform/thread.h"
#include "platform/windows_family.h"
#include "system/system.h"
#include "system/version_resource.h"

namespace tavrix {
namespace {

ScriptInterrupter running_main_script;

ComPtr<CKivSystem> StartSystem(SystemServices& services) {
    SetCurrentSystem(nullptr);
    try {
        const auto system = MakeObject<CKivSystem>(services);
        SetCurrentSystem(system);
        return system;
    } catch (const DispatchError& error) {
        CKivShell::Instance().ReportError(Narrow(error.description()), SystemCaption());
        ExitProcess(kRefusedToStartCode);
    }
}

void LoadAndRun(const MainScript& main_script) {
    const CKivShell& shell = CKivShell::Instance();
    const auto script = MakeObject<CKivScript>();
    script->settings().step_debug = main_script.step_debug;

    const LONG result = script->Load(main_script.path);
    if (result == kScriptNotFound) {
        if (IsInteractiveSession()) return RunConsoleShell();
        return shell.ReportError("File \"" + main_script.path + "\" not found.", SystemCaption());
    }
    if (result == 0) {
        AddApplicationItems(*script);
        const ComPtr<CKivScriptSite> site = script->site();
        const ScriptInterrupter::Scope interruptible(running_main_script, site.get());
        // Quit's code is the script's own answer, and no failure.
        if (script->Run() == 0 || script->failure().empty()) return;
    }
    shell.ReportError(script->failure().Report(), SystemCaption());
}

}  // namespace

void AddApplicationItems(CKivScript& script) {
    script.AddNameItem(L"Shell", CKivShell::Instance().dispatch());
    script.AddNameItem(L"Tavrix", CurrentSystem().get());
}

void InterruptMainScript() {
    running_main_script.Interrupt();
}

void RunMainScript(const MainScript& main_script, SystemServices& services) {
    const Apartment apartment;
    const ThreadStorage storage("ScriptMain");
    const ComPtr<CKivSystem> system = StartSystem(services);
    LoadAndRun(main_script);
    system->Contents()->RemoveAll();
    system->ReleaseThreadLocks();
}

}  // namespace tavrix
