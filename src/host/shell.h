#pragma once

#include <optional>
#include <string>

#include "core/safe_object.h"
#include "platform/lock.h"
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

    const ComPtr<CKivArguments>& Arguments() const { return arguments_; }
    void Quit(LONG code);
    [[noreturn]] void Halt(LONG code);

private:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    const ComPtr<CKivArguments> arguments_ = MakeObject<CKivArguments>();
    Guarded<std::optional<DWORD>> exit_code_;
};

}  // namespace tavrix
