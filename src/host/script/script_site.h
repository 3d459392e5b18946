#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/dictionary.h"
#include "host/script/error_trace.h"
#include "host/script/line_map.h"
#include "host/script/running_scripts.h"
#include "host/script/script_debugger.h"
#include "host/script/script_engine.h"
#include "host/script/script_failure.h"
#include "host/script/script_settings.h"
#include "system/object_context.h"
#include "system/script_site_base.h"

namespace tavrix {

inline constexpr CLSID kTransactionContextClass = {
    0x7999FC25, 0xD3C6, 0x11CF, {0xAC, 0xAB, 0x00, 0xA0, 0x24, 0xA5, 0x5A, 0xEF}};

// The result of a script that met an error. 0 is success, and Quit gives any other.
inline constexpr LONG kScriptErrorResult = -1;

enum class TransactionVote { kAbort, kCommit };

// The host's side of one engine: its named items, its run, its end events and its errors. It serves one program once,
// on the thread that made the engine; only Interrupt may come from another. The engine holds the site until
// CloseEngine.
class CKivScriptSite : public WithFace<ScriptSiteBase, IActiveScriptSiteDebug> {
public:
    // The site whose script the calling thread is running, or null.
    static ComPtr<CKivScriptSite> Current();

    // Makes the engine and gives it the program. On failure there is no engine, and failure() says why.
    bool Compile(const ScriptSettings& settings, const std::wstring& program, std::string file, LineMap lines);

    // Both do nothing without an engine. A script that no script started inherits only "Tavrix".
    void AddNamedItem(const std::wstring& name, IDispatch* object);
    void InheritNamedItems();

    // Runs the global code, and answers the result so far. The script's functions can be called until EndScript.
    LONG RunScript();

    // Ends the script, also from inside it: raises its end events once, settles its transaction and stops whatever it
    // is running. `code` becomes the result unless there is one already. Answers the result.
    LONG EndScript(LONG code);

    // Stops what the script is running with an error.
    void Interrupt();

    // Calls a function of the script, if it has one. Answers the result, or an error's once the script has ended.
    LONG FireServiceEvent(const wchar_t* function, std::span<const Variant> arguments = {});
    LONG FireServiceCommand(LONG command);

    void CloseEngine();

    // The script's global names, from RunScript until EndScript; else null. Call it only inside CallEngine.
    const ComPtr<IDispatch>& script_dispatch() const { return script_dispatch_; }
    // See ScriptEngine::Call. E_ABORT without an engine.
    HRESULT CallEngine(const std::function<HRESULT()>& action);

    // False without an engine, and once it had to be left by force.
    bool can_be_called() const;

    const std::string& file() const { return file_; }
    LONG result() const { return result_; }
    bool has_ended() const { return !alive_; }
    const ScriptFailure& failure() const { return failure_; }
    // For a script that goes on being called after an error.
    void ClearFailure();

    // For the script's ObjectContext.
    void SetEngineState(SCRIPTSTATE state);
    void Vote(TransactionVote vote) { vote_ = vote; }

private:
    STDMETHODIMP GetItemInfo(LPCOLESTR name, DWORD wanted, IUnknown** object, ITypeInfo** type) override;
    STDMETHODIMP OnScriptError(IActiveScriptError* error) override;

    STDMETHODIMP GetDocumentContextFromPosition(DWORD_PTR, ULONG, ULONG, IDebugDocumentContext**) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP GetApplication(IDebugApplication** application) override {
        return debugger_.GetApplication(application);
    }
    STDMETHODIMP GetRootApplicationNode(IDebugApplicationNode** node) override { return debugger_.GetRootNode(node); }
    STDMETHODIMP OnScriptErrorDebug(IActiveScriptErrorDebug* error, BOOL* enter_debugger, BOOL* report_error) override;

    ComPtr<IDispatch> BeginTransaction();
    void Start(IDispatch* context);
    void FinishTransaction(IDispatch* script);
    void CallFunction(IDispatch* script, const wchar_t* name, std::span<const Variant> arguments = {});
    ScriptFailure Describe(IActiveScriptError* error) const;
    void Fail(ScriptFailure failure);

    ScriptSettings settings_;
    std::string file_;
    LineMap lines_;
    Guarded<ComPtr<ScriptEngine>> engine_;
    ComPtr<IDispatch> script_dispatch_;
    const ComPtr<CKivDictionary> named_items_ = MakeObject<CKivDictionary>();
    const ComPtr<CKivErrorTrace> trace_ = MakeObject<CKivErrorTrace>();
    std::optional<RunningScript> listing_;
    ScriptDebugger debugger_;
    ComPtr<ITransactionContext> transaction_;
    TransactionVote vote_ = TransactionVote::kCommit;
    bool alive_ = true;
    LONG result_ = 0;
    ScriptFailure failure_;
};

}  // namespace tavrix
