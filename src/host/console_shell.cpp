#include "host/console_shell.h"

#include "core/paths.h"
#include "core/script_kind.h"
#include "host/main_script.h"
#include "host/script/script_interrupter.h"
#include "host/shell.h"
#include "storage/files/application_paths.h"
#include "system/version_resource.h"

namespace tavrix {
namespace {

// Ctrl+C reaches the handler on a thread of the platform.
ScriptInterrupter shell_script;

BOOL WINAPI ConsoleCtrlHandler(DWORD event) {
    if (event != CTRL_C_EVENT) return FALSE;
    shell_script.Interrupt();
    return TRUE;
}

LONG RunInterruptibly(CKivScript& script) {
    const ComPtr<CKivScriptSite> site = script.site();
    const ScriptInterrupter::Scope interruptible(shell_script, site.get());
    SetConsoleCtrlHandler(ConsoleCtrlHandler, TRUE);
    const ScopeExit restore([] { SetConsoleCtrlHandler(ConsoleCtrlHandler, FALSE); });
    return script.Run();
}

void RunCommand(const std::wstring& command, CKivConsole& console) {
    const std::wstring file = ScriptKindOf(command) == ScriptKind::kScript ? command : command + L".kiv";
    const auto script = MakeObject<CKivScript>();
    LONG result = script->Load("\\" + Narrow(file));
    if (result == kScriptNotFound) {
        console.WriteTextLine(L"Bad Command");
        return;
    }
    if (result == 0) {
        // The command is the application from now on, also after the shell, for a script that opened it.
        ExchangeApplicationFilePath(file);
        AddApplicationItems(*script);
        result = RunInterruptibly(*script);
    }
    if (result != 0) console.WriteRawText("\r\n" + script->failure().Report("Description: ") + "\r\n\r\n");
}

}  // namespace

void RunConsoleShell() {
    const ComPtr<CKivConsole> console = CKivShell::Instance().Console();
    CKivArguments& arguments = *CKivShell::Instance().Arguments();
    console->WriteRawText(SystemCaption() + "\r\n\r\n");
    for (;;) {
        console->WriteRawText("#");
        std::string line;
        if (FAILED(console->ReadLineText(&line))) return;
        arguments.SetCommandLine(Widen(line));
        const std::vector<std::wstring> words = arguments.Words();
        if (words.empty()) continue;
        if (EqualsNoCase(words[0], L"exit")) return;
        RunCommand(words[0], *console);
    }
}

}  // namespace tavrix
