#pragma once

#include <string>

#include "host/script/script_failure.h"
#include "system/debug_application.h"

namespace tavrix {

// One script as a document of the platform's debugger. Until Attach has found a debugger it does nothing.
class ScriptDebugger {
public:
    void Attach(const std::wstring& document_name);
    void Detach();

    void ShowProgram(const std::wstring& program);
    // False without a debugger.
    bool BreakAtNextStatement();

    // Both are E_NOTIMPL without a debugger.
    HRESULT GetApplication(IDebugApplication** application) const;
    HRESULT GetRootNode(IDebugApplicationNode** node) const;

    // Asks the user, one question at a time. Where nobody could answer, the answer is no.
    static bool AskToDebug(const ScriptFailure& failure);

private:
    ComPtr<IDebugApplication> application_;
    ComPtr<IDebugDocumentHelper> document_;
};

}  // namespace tavrix
