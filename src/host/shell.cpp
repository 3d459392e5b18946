#include "host/shell.h"

#include "core/main_thread.h"
#include "core/tls_context.h"
#include "host/console_shell.h"
#include "host/desktop/machine.h"
#include "host/desktop/programs.h"
#include "host/script/script_site.h"
#include "platform/terminal.h"
#include "platform/windows_family.h"
#include "system/version_resource.h"

namespace tavrix {
namespace {

constexpr DWORD kExitCodeBits = 0x7FFFFFFF;
constexpr UINT kSimpleBeep = 0xFFFFFFFF;

// The options of Execute.
constexpr LONG kShowCommandBits = 0x0F;
constexpr LONG kWaitBit = 0x10;

}  // namespace

const DispatchMap CKivShell::kMembers = {
    Property<&CKivShell::Console>(L"Console"),
    Property<&CKivShell::Service>(L"Service"),
    Property<&CKivShell::Arguments>(L"Arguments"),
    Method<&CKivShell::Beep>(L"Beep"),
    Method<&CKivShell::Quit>(L"Quit"),
    Method<&CKivShell::Halt>(L"Halt"),
    Method<&CKivShell::MsgBox>(L"MsgBox"),
    Method<&CKivShell::RegisterServer>(L"RegisterServer"),
    Method<&CKivShell::UnregisterServer>(L"UnregisterServer"),
    Method<&CKivShell::Execute>(L"Execute"),
    Method<&CKivShell::Shutdown>(L"Shutdown"),
    Method<&CKivShell::SendMessage>(L"SendMessage"),
    Method<&CKivShell::Command>(L"Command"),
    Method<&CKivShell::AppActivate>(L"AppActivate"),
    Method<&CKivShell::ShowFileDialog<FileDialogKind::kOpen>>(L"OpenFileDialog"),
    Method<&CKivShell::ShowFileDialog<FileDialogKind::kSave>>(L"SaveFileDialog"),
    Method<&CKivShell::BrowseForFolder>(L"BrowseForFolder"),
    Method<&CKivShell::DoEvents>(L"DoEvents"),
    Method<&CKivShell::LoadPrivateKey>(L"LoadPrivateKey"),
};

CKivShell& CKivShell::Instance() {
    static CKivShell& shell = *MakeObject<CKivShell>().Detach();
    return shell;
}

void CKivShell::ReportError(const std::string& text, const std::string& caption) const {
    if (IsInteractiveSession()) {
        MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    } else {
        service_->LogEvent(EVENTLOG_ERROR_TYPE, text);
    }
}

ComPtr<CKivConsole> CKivShell::Console() {
    ScopedLock lock(console_lock_);
    if (console_) return console_;
    bool is_terminal = true;
    if (const std::optional<Terminal> terminal = InheritedTerminal()) {
        console_ = MakeObject<CKivConsole>(*terminal, Widen(SystemCaption()));
    } else {
        is_terminal = AttachToLauncherConsole();
        if (!is_terminal) AllocConsole();
        SetConsoleTitleA(SystemCaption().c_str());
        console_ = MakeObject<CKivConsole>();
    }
    // The stream then speaks the terminal's character set, until the script sets another.
    if (const UINT code_page = is_terminal ? TerminalCodePage() : 0)
        console_->put_CodePage(static_cast<LONG>(code_page));
    return console_;
}

void CKivShell::Beep() {
    MessageBeep(kSimpleBeep);
}

void CKivShell::Quit(LONG code) {
    if (const ComPtr<CKivScriptSite> site = CKivScriptSite::Current()) site->EndScript(code);
}

void CKivShell::Halt(LONG code) {
    exit_code_.Set(code & kExitCodeBits);
    service_->StopService();
    // The main thread would never get back to its loop to see the request.
    if (IsMainThread()) ExitProcess(code & kExitCodeBits);
    QuitMainMessageLoop();
    for (;;) Sleep(INFINITE);
}

LONG CKivShell::MsgBox(const std::wstring& text, const std::wstring& caption, const VARIANT& type) {
    if (!IsInteractiveSession()) return 0;
    return CallNarrowOrWide(MessageBoxA, MessageBoxW, GetForegroundWindow(), text.c_str(), caption.c_str(),
                            VariantToInt(type, MB_OK));
}

void CKivShell::RegisterServer(const std::wstring& path) {
    ThrowIfFailed(RegisterServerDll(path, true));
}

void CKivShell::UnregisterServer(const std::wstring& path) {
    ThrowIfFailed(RegisterServerDll(path, false));
}

LONG CKivShell::Execute(const std::wstring& command_line, const VARIANT& options) {
    const LONG bits = VariantToInt(options, SW_SHOWNORMAL);
    return ExecuteCommand(command_line, bits & kShowCommandBits, (bits & kWaitBit) != 0);
}

void CKivShell::Shutdown(bool reboot) {
    ShutDownMachine(reboot);
}

void CKivShell::SendMessage(const std::wstring& target, const std::wstring& text) {
    SendNetworkMessage(target, text);
}

void CKivShell::Command() {
    RunConsoleShell();
}

void CKivShell::AppActivate(const std::wstring& title) {
    const HWND window = CallNarrowOrWide(FindWindowA, FindWindowW, nullptr, title.c_str());
    if (!window) throw DispatchError(L"Application not found : " + title);
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
}

template <FileDialogKind kKind>
std::string CKivShell::ShowFileDialog(const VARIANT& file_name, const VARIANT& folder, const VARIANT& filter,
                                      const VARIANT& title) {
    const FileDialog dialog{VariantToAnsiString(file_name), VariantToAnsiString(folder), VariantToAnsiString(filter),
                            VariantToAnsiString(title)};
    return dialog.Show(kKind);
}

std::string CKivShell::BrowseForFolder(const VARIANT& folder, const VARIANT& caption, const VARIANT& title,
                                       const VARIANT& new_style) {
    const FolderDialog dialog{VariantToAnsiString(folder), VariantToAnsiString(caption), VariantToAnsiString(title),
                              VariantToBool(new_style, false)};
    return dialog.Show();
}

void CKivShell::DoEvents() {
    for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) {
        // That one is for whichever loop this call is inside of.
        if (message.message == WM_QUIT) return PostQuitMessage(static_cast<int>(message.wParam));
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

LONG CKivShell::LoadPrivateKey(const std::string& key_file, const std::string& certificate_file) {
    const auto context = ClientTlsContext();
    return context && context->LoadKey(key_file, certificate_file) ? 0 : -1;
}

}  // namespace tavrix
