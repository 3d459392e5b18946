#include "host/script/script_debugger.h"

#include "platform/format.h"
#include "platform/windows_family.h"
#include "system/system.h"
#include "system/version_resource.h"

namespace tavrix {
namespace {

CriticalSection DebugPromptLock;

}  // namespace

void ScriptDebugger::Attach(const std::wstring& document_name) {
    const ComPtr<CKivSystem> system = CurrentSystem();
    if (!system) return;
    document_ = system->debug_application().CreateDocument(document_name.c_str());
    if (document_) application_ = system->debug_application().Get();
}

void ScriptDebugger::Detach() {
    if (document_) document_->Detach();
    *this = {};
}

void ScriptDebugger::ShowProgram(const std::wstring& program) {
    if (document_) document_->AddUnicodeText(program.c_str());
}

bool ScriptDebugger::BreakAtNextStatement() {
    if (application_) application_->CauseBreak();
    return static_cast<bool>(application_);
}

HRESULT ScriptDebugger::GetApplication(IDebugApplication** application) const {
    if (!application_) return E_NOTIMPL;
    return application ? application_.CopyTo(application) : S_OK;
}

HRESULT ScriptDebugger::GetRootNode(IDebugApplicationNode** node) const {
    if (!node) return E_INVALIDARG;
    return document_ ? document_->GetDebugApplicationNode(node) : E_NOTIMPL;
}

bool ScriptDebugger::AskToDebug(const ScriptFailure& failure) {
    if (!IsInteractiveSession()) return false;
    std::string question = failure.source + "\n\n";
    if (failure.number != 0) question += Format("Error Number: %08lX\n", failure.number);
    question += Format("Program: %s\nLine: %ld\nDescription: %s\n\nDo you wish to Debug?", failure.file.c_str(),
                       failure.line, failure.description.c_str());

    ScopedLock lock(DebugPromptLock);
    return MessageBoxA(GetForegroundWindow(), question.c_str(), SystemCaption().c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES;
}

}  // namespace tavrix
