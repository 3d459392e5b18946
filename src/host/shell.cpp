#include "host/shell.h"

#include "core/main_thread.h"
#include "host/event_log.h"
#include "host/script/script_site.h"
#include "platform/windows_family.h"

namespace tavrix {
namespace {

constexpr DWORD kExitCodeBits = 0x7FFFFFFF;

}  // namespace

const DispatchMap CKivShell::kMembers = {
    Property<&CKivShell::Arguments>(L"Arguments"),
    Method<&CKivShell::Quit>(L"Quit"),
    Method<&CKivShell::Halt>(L"Halt"),
};

CKivShell& CKivShell::Instance() {
    static CKivShell& shell = *MakeObject<CKivShell>().Detach();
    return shell;
}

void CKivShell::ReportError(const std::string& text, const std::string& caption) const {
    if (IsInteractiveSession()) {
        MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    } else {
        WriteEventLog("", EVENTLOG_ERROR_TYPE, text);
    }
}

void CKivShell::Quit(LONG code) {
    if (const ComPtr<CKivScriptSite> site = CKivScriptSite::Current()) site->EndScript(code);
}

void CKivShell::Halt(LONG code) {
    exit_code_.Set(code & kExitCodeBits);
    // The main thread would never get back to its loop to see the request.
    if (IsMainThread()) ExitProcess(code & kExitCodeBits);
    QuitMainMessageLoop();
    for (;;) Sleep(INFINITE);
}

}  // namespace tavrix
