#include "host/script/script_site.h"

#include "core/class_registry.h"
#include "host/script/script_context.h"
#include "platform/exception_info.h"
#include "platform/format.h"
#include "system/system.h"

namespace tavrix {
namespace {

constexpr wchar_t kTraceName[] = L"Trace";
constexpr char kHostSource[] = "Tavrix";
constexpr IID kTransactionContextIid = {0x7999FC21, 0xD3C6, 0x11CF, {0xAC, 0xAB, 0x00, 0xA0, 0x24, 0xA5, 0x5A, 0xEF}};

// Makes a site the thread's current one, and keeps it alive meanwhile: its script may close its own script object.
class [[nodiscard]] CurrentSiteScope {
public:
    explicit CurrentSiteScope(CKivScriptSite* site) : site_(site), current_(CurrentThread().script_site, site) {}

private:
    ComPtr<CKivScriptSite> site_;
    ScopedValue<CKivScriptSite*> current_;
};

}  // namespace

ComPtr<CKivScriptSite> CKivScriptSite::Current() {
    return CurrentThread().script_site;
}

bool CKivScriptSite::Compile(const ScriptSettings& settings, const std::wstring& program, std::string file,
                             LineMap lines) {
    settings_ = settings;
    file_ = std::move(file);
    lines_ = std::move(lines);
    trace_->SetName(Widen(file_));
    if (settings_.enable_debug || settings_.step_debug) debugger_.Attach(Widen(file_));
    debugger_.ShowProgram(program);

    const ComPtr<ScriptEngine> engine = ScriptEngine::Create(settings_.language, this);
    if (!engine) {
        failure_ = {.source = kHostSource, .description = "Unknown scripting language."};
        return false;
    }
    if (const HRESULT status = engine->Parse(program); FAILED(status)) {
        if (result_ == 0) Fail({.source = kHostSource, .number = status, .file = file_});
        engine->Close();
        return false;
    }
    engine_.Set(engine);
    return true;
}

void CKivScriptSite::AddNamedItem(const std::wstring& name, IDispatch* object) {
    if (const ComPtr<ScriptEngine> engine = engine_.Get()) {
        named_items_->SetAt(name, Variant(object));
        engine->AddNamedItem(name, object);
    }
}

void CKivScriptSite::InheritNamedItems() {
    if (const ComPtr<CKivScriptSite> caller = Current()) {
        for (const auto& [name, object] : caller->named_items_->Snapshot()) AddNamedItem(name, object.pdispVal);
    } else {
        AddNamedItem(L"Tavrix", CurrentSystem().get());
    }
}

LONG CKivScriptSite::RunScript() {
    const ComPtr<ScriptEngine> engine = engine_.Get();
    if (!engine || listing_) return result_;
    listing_.emplace(trace_);
    const CurrentSiteScope current(this);
    engine->AddNamedItem(kTraceName, trace_->dispatch());

    const TransactionMode mode = settings_.transaction;
    const bool may_join = mode == TransactionMode::kSupported || mode == TransactionMode::kRequired;
    if (may_join && CurrentObjectContext()) {
        Start(MakeObject<CKivScriptContext>().get());
    } else if (mode != TransactionMode::kRequired && mode != TransactionMode::kRequiresNew) {
        Start(nullptr);
    } else if (const ComPtr<IDispatch> context = BeginTransaction()) {
        const ScopedValue transaction_site(CurrentThread().transaction_site, this);
        Start(context.get());
    } else {
        Fail({.source = kHostSource, .description = "Transaction not supported."});
    }
    return result_;
}

LONG CKivScriptSite::EndScript(LONG code) {
    const CurrentSiteScope current(this);
    if (const ComPtr<IDispatch> script = std::exchange(script_dispatch_, nullptr)) {
        if (result_ == 0) result_ = code;
        if (result_ == 0) CallFunction(script.get(), L"OnScriptEnd");
        if (result_ != 0) vote_ = TransactionVote::kAbort;
        if (transaction_) FinishTransaction(script.get());
        alive_ = false;
        if (result_ != 0) CallFunction(script.get(), L"OnScriptError");
    }
    if (const ComPtr<ScriptEngine> engine = engine_.Get()) engine->Interrupt(ScriptEngine::Interruption::kSilent);
    alive_ = false;
    return result_;
}

void CKivScriptSite::Interrupt() {
    if (const ComPtr<ScriptEngine> engine = engine_.Get()) engine->Interrupt(ScriptEngine::Interruption::kRaisesError);
}

LONG CKivScriptSite::FireServiceEvent(const wchar_t* function, std::span<const Variant> arguments) {
    const CurrentSiteScope current(this);
    if (const ComPtr<IDispatch> script = script_dispatch_) CallFunction(script.get(), function, arguments);
    return alive_ ? result_ : kScriptErrorResult;
}

LONG CKivScriptSite::FireServiceCommand(LONG command) {
    const Variant argument(command);
    return FireServiceEvent(L"OnServiceCommand", {&argument, 1});
}

void CKivScriptSite::CloseEngine() {
    if (const ComPtr<ScriptEngine> engine = engine_.Get()) {
        if (alive_) EndScript(result_);
        engine->Close();
        engine_.Set(nullptr);
    }
    transaction_.Reset();
    debugger_.Detach();
    named_items_->Clear();
    listing_.reset();
}

HRESULT CKivScriptSite::CallEngine(const std::function<HRESULT()>& action) {
    const ComPtr<CKivScriptSite> alive(this);
    const ComPtr<ScriptEngine> engine = engine_.Get();
    if (!engine) return E_ABORT;
    const HRESULT status = engine->Call(action);
    // A script that was interrupted and swallowed the error has reported none.
    if (engine->was_abandoned() && alive_ && result_ == 0)
        Fail({.source = kHostSource, .number = E_ABORT, .file = file_});
    return status;
}

bool CKivScriptSite::can_be_called() const {
    const ComPtr<ScriptEngine> engine = engine_.Get();
    return engine && !engine->was_abandoned();
}

void CKivScriptSite::ClearFailure() {
    failure_ = {};
    result_ = 0;
}

void CKivScriptSite::SetEngineState(SCRIPTSTATE state) {
    if (const ComPtr<ScriptEngine> engine = engine_.Get()) CallEngine([&] { return engine->SetState(state); });
}

HRESULT CKivScriptSite::GetItemInfo(LPCOLESTR name, DWORD wanted, IUnknown** object, ITypeInfo** type) {
    if (object) *object = nullptr;
    if (type) *type = nullptr;
    if (!(wanted & SCRIPTINFO_IUNKNOWN)) return E_FAIL;

    const ComPtr<ScriptEngine> engine = engine_.Get();
    ComPtr<IDispatch> item = engine ? engine->FindOwnItem(name) : nullptr;
    if (!item && EqualsNoCase(name, kTraceName)) item = trace_->dispatch();
    if (!item) item = named_items_->Lookup(name).value_or(Variant()).pdispVal;
    return item.CopyTo(object);
}

HRESULT CKivScriptSite::OnScriptError(IActiveScriptError* error) {
    const ComPtr<CKivScriptSite> current = Current();
    if (!alive_ || (result_ != 0 && current.get() == this)) return S_OK;
    return CatchStatus([&] {
        Fail(Describe(error));
        const std::wstring line =
            Widen(Format("%s(%ld): ", failure_.file.c_str(), failure_.line) + failure_.description);
        trace_->WriteLine(line);
        if (current && current.get() != this) current->trace_->WriteLine(line);
        return S_OK;
    });
}

HRESULT CKivScriptSite::OnScriptErrorDebug(IActiveScriptErrorDebug* error, BOOL* enter_debugger, BOOL* report_error) {
    OnScriptError(error);
    return CatchStatus([&] {
        ScriptFailure failure = Describe(error);
        if (failure.file.empty()) failure.file = file_;
        if (ScriptDebugger::AskToDebug(failure)) {
            *enter_debugger = TRUE;
            *report_error = FALSE;
        }
        return S_OK;
    });
}

// Answers the context object that COM+ made inside the new transaction, or null.
ComPtr<IDispatch> CKivScriptSite::BeginTransaction() {
    ComPtr<ITransactionContext> transaction;
    Variant context;
    if (!HasObjectContexts() ||
        FAILED(HookedCoCreateInstance(kTransactionContextClass, nullptr, CLSCTX_INPROC, kTransactionContextIid,
                                      transaction.PutVoid())) ||
        FAILED(transaction->CreateInstance(Bstr(CKivScriptContext::kProgId).get(), &context)) ||
        context.vt != VT_DISPATCH) {
        return nullptr;
    }
    transaction_ = std::move(transaction);
    return context.pdispVal;
}

void CKivScriptSite::Start(IDispatch* context) {
    script_dispatch_ = engine_.Get()->ScriptDispatch();
    const bool steps = settings_.step_debug && debugger_.BreakAtNextStatement();
    const SCRIPTSTATE state = steps ? SCRIPTSTATE_CONNECTED : SCRIPTSTATE_STARTED;
    if (!context) return SetEngineState(state);

    const Variant argument(static_cast<LONG>(state));
    if (const HRESULT status = InvokeById(context, CKivScriptContext::kStartScriptId, {&argument, 1});
        FAILED(status) && alive_ && result_ == 0) {
        Fail({.source = kHostSource, .number = status, .file = file_});
    }
}

void CKivScriptSite::FinishTransaction(IDispatch* script) {
    const ComPtr<ITransactionContext> transaction = transaction_;
    if (vote_ == TransactionVote::kCommit && SUCCEEDED(transaction->Commit())) {
        CallFunction(script, L"OnTransactionCommit");
    } else {
        CallFunction(script, L"OnTransactionAbort");
        transaction->Abort();
    }
}

void CKivScriptSite::CallFunction(IDispatch* script, const wchar_t* name, std::span<const Variant> arguments) {
    CallEngine([&] { return InvokeByName(script, name, arguments); });
}

ScriptFailure CKivScriptSite::Describe(IActiveScriptError* error) const {
    DWORD context = 0;
    ULONG line = 0;
    LONG column = 0;
    error->GetSourcePosition(&context, &line, &column);
    ExceptionInfo exception;
    error->GetExceptionInfo(&exception);

    const LineMap::Place place = lines_.Find(line).value_or(LineMap::Place{"", line});
    std::wstring description(ViewOf(exception.bstrDescription));
    if (description.empty() && IsWin32Failure(exception.scode)) description = SystemMessage(exception.scode);
    return {.source = Narrow(ViewOf(exception.bstrSource)),
            .number = exception.scode,
            .file = place.file,
            .line = static_cast<LONG>(place.line),
            .description = Narrow(description)};
}

void CKivScriptSite::Fail(ScriptFailure failure) {
    failure_ = std::move(failure);
    result_ = kScriptErrorResult;
}

}  // namespace tavrix
