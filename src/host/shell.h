#pragma once

#include <optional>
#include <string>

#include "core/safe_object.h"
#include "host/desktop/dialogs.h"
#include "host/service/service.h"
#include "platform/lock.h"
#include "storage/streams/console_stream.h"
#include "system/collections/arguments.h"

namespace tavrix {

// The application object, which scripts know as "Shell": the process as a script sees it. There is one, which lives
// until the process ends, and any thread may use it.
class CKivShell : public CKivSafeObject {
public:
    static CKivShell& Instance();

    // Tells the user in a message window, or the event log when nobody could answer one.
    void ReportError(const std::string& text, const std::string& caption) const;

    // The code that Halt asked for.
    std::optional<DWORD> requested_exit_code() const { return exit_code_.Get(); }
    // The code that the process ends with after its orderly shut-down: 0 unless this set another.
    void SetEndCode(DWORD code) { end_code_ = code; }
    DWORD end_code() const { return end_code_; }

    // The process gets its console when this is first asked for: the terminal that it was started from under Wine, if
    // any, and otherwise a console of its own.
    ComPtr<CKivConsole> Console();
    const ComPtr<CKivService>& Service() const { return service_; }
    const ComPtr<CKivArguments>& Arguments() const { return arguments_; }
    void Quit(LONG code);

private:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    void Beep();
    [[noreturn]] void Halt(LONG code);
    LONG MsgBox(const std::wstring& text, const std::wstring& caption, const VARIANT& type);
    void RegisterServer(const std::wstring& path);
    void UnregisterServer(const std::wstring& path);
    LONG Execute(const std::wstring& command_line, const VARIANT& options);
    void Shutdown(bool reboot);
    void SendMessage(const std::wstring& target, const std::wstring& text);
    void Command();
    void AppActivate(const std::wstring& title);
    template <FileDialogKind kKind>
    std::string ShowFileDialog(const VARIANT& file_name, const VARIANT& folder, const VARIANT& filter,
                               const VARIANT& title);
    std::string BrowseForFolder(const VARIANT& folder, const VARIANT& caption, const VARIANT& title,
                                const VARIANT& new_style);
    void DoEvents();
    LONG LoadPrivateKey(const std::string& key_file, const std::string& certificate_file);

    CriticalSection console_lock_;
    ComPtr<CKivConsole> console_;
    const ComPtr<CKivService> service_ = MakeObject<CKivService>();
    const ComPtr<CKivArguments> arguments_ = MakeObject<CKivArguments>();
    Guarded<std::optional<DWORD>> exit_code_;
    std::atomic<DWORD> end_code_ = 0;
};

}  // namespace tavrix
