#include "host/script/script_engine.h"

#include <locale.h>

#include <vector>

#include "core/api_hook.h"
#include "core/call_gate.h"
#include "core/class_registry.h"
#include "platform/ascii.h"
#include "platform/dispatch_call.h"
#include "platform/exception_info.h"
#include "platform/text.h"
#include "platform/unique_handle.h"

namespace tavrix {
namespace {

constexpr wchar_t kGlobalMembersName[] = L"Tavrix named items";

// The jump loses all that the engine holds for the running code, so a script is first given a few more errors to unwind
// by. Most scripts end within them, even a VBScript that resumes past every error.
constexpr unsigned kMostRefusals = 8;

// Orders refused interruptions and entries into engines: an interruption concerns only what was running at the time.
std::atomic<uint64_t> interruption_clock = 0;

thread_local unsigned abandoned_on_this_thread = 0;

bool IsWine() {
    static const bool is_wine = FindFunction<void*>(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return is_wine;
}

// Wine's engines compare names with these all the time, and without a locale given, its C runtime counts each use of
// the thread's locale on counters that all threads share. So there they are given the thread's locale, taken once;
// nothing in the process changes a thread's locale in that runtime.
int __cdecl CompareNoCase(const wchar_t* left, const wchar_t* right);
int __cdecl CompareNoCaseUpTo(const wchar_t* left, const wchar_t* right, size_t count);

const Hook compare_no_case("ucrtbase.dll", "_wcsicmp", CompareNoCase);
const Hook compare_no_case_up_to("ucrtbase.dll", "_wcsnicmp", CompareNoCaseUpTo);

struct EngineRuntime {
    EngineRuntime() {
        const HMODULE runtime = IsWine() ? GetModuleHandleA("ucrtbase.dll") : nullptr;
        if (!runtime) return;
        get_locale = FindFunction<decltype(get_locale)>(runtime, "_get_current_locale");
        free_locale = FindFunction<decltype(free_locale)>(runtime, "_free_locale");
        compare = FindFunction<decltype(compare)>(runtime, "_wcsicmp_l");
        compare_up_to = FindFunction<decltype(compare_up_to)>(runtime, "_wcsnicmp_l");
        if (!free_locale || !compare || !compare_up_to) get_locale = nullptr;
    }

    _locale_t(__cdecl* get_locale)() = nullptr;
    void(__cdecl* free_locale)(_locale_t) = nullptr;
    int(__cdecl* compare)(const wchar_t*, const wchar_t*, _locale_t) = nullptr;
    int(__cdecl* compare_up_to)(const wchar_t*, const wchar_t*, size_t, _locale_t) = nullptr;
};

const EngineRuntime& Runtime() {
    static const EngineRuntime runtime;
    return runtime;
}

// Taken at the thread's first comparison and given back when it ends; null where the runtime lacks the functions, and
// for comparisons made after that.
_locale_t ThreadLocale() {
    thread_local _locale_t locale = nullptr;
    thread_local bool ended = false;
    struct GiveBack {
        ~GiveBack() {
            ended = true;
            if (locale) Runtime().free_locale(std::exchange(locale, nullptr));
        }
    };
    if (locale || ended || !Runtime().get_locale) return locale;
    locale = Runtime().get_locale();
    thread_local const GiveBack give_back;
    return locale;
}

int __cdecl CompareNoCase(const wchar_t* left, const wchar_t* right) {
    const _locale_t locale = ThreadLocale();
    return locale ? Runtime().compare(left, right, locale) : compare_no_case.real()(left, right);
}

int __cdecl CompareNoCaseUpTo(const wchar_t* left, const wchar_t* right, size_t count) {
    const _locale_t locale = ThreadLocale();
    return locale ? Runtime().compare_up_to(left, right, count, locale)
                  : compare_no_case_up_to.real()(left, right, count);
}

}  // namespace

// The named items as its properties. Arguments and puts go on to the item's default member.
class GlobalMembers : public ComObject<IDispatch> {
public:
    explicit GlobalMembers(bool case_sensitive) : case_sensitive_(case_sensitive) {}

    void Set(const std::wstring& name, IDispatch* object) {
        const auto item = Find(name);
        (item == items_.end() ? items_.emplace_back(name) : *item).object = Variant(object);
    }

    void Clear() { std::exchange(items_, {}); }

    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }

    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
        const auto item = Find(names[0]);
        if (item == items_.end()) return DISP_E_UNKNOWNNAME;
        ids[0] = static_cast<DISPID>(item - items_.begin()) + 1;
        return S_OK;
    }

    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                        EXCEPINFO* exception, UINT*) override {
        return ThroughCallGate(result, exception, [&] {
            if (id < 1 || static_cast<size_t>(id) > items_.size()) return DISP_E_MEMBERNOTFOUND;
            Variant object = items_[id - 1].object;
            const DispatchCall call{flags, *arguments, result, exception};
            return arguments->cArgs > 0 ? call.PassToDefaultMember(object, 0) : object.MoveTo(result);
        });
    }

private:
    struct Item {
        explicit Item(std::wstring item_name) : name(std::move(item_name)) {}

        std::wstring name;
        Variant object;
    };

    std::vector<Item>::iterator Find(std::wstring_view name) {
        return std::ranges::find_if(items_, [&](const Item& item) {
            return case_sensitive_ ? item.name == name : EqualsNoCase(item.name, name);
        });
    }

    bool case_sensitive_;
    std::vector<Item> items_;
};

// One call from the host into an engine, and the gate for the calls that come back out of it.
class ScriptEngine::Frame final : public CallGate {
public:
    enum class Escape { kAllowed, kNever };

    Frame(const ScriptEngine& engine, Escape escape)
        : engine_(engine), escape_(escape), current_(CurrentThread().call_gate, this) {}

    // False when the engine was left by the jump. Not inlined, so that the caller's variables are safe from that.
    [[gnu::noinline]] bool Run(const std::function<HRESULT()>& action, HRESULT* status) {
        if (__builtin_setjmp(way_out_)) return false;
        *status = action();
        return true;
    }

    // Only a call that comes straight from the engine may jump: below any other lie frames of ours.
    bool Enter() override {
        if (host_depth_ == 0 && was_told_) {
            if (++refusals_ > kMostRefusals) __builtin_longjmp(way_out_, 1);
            return false;
        }
        ++host_depth_;
        return true;
    }

    HRESULT Leave(HRESULT status, VARIANT* result, EXCEPINFO* exception) override {
        if (--host_depth_ > 0) return status;
        if (MustStop()) {
            was_told_ = true;
            if (result && SUCCEEDED(status)) VariantClear(result);
            if (exception && status == DISP_E_EXCEPTION) ClearExceptionTexts(*exception);
            return E_ABORT;
        }
        if (status == DISP_E_EXCEPTION && exception && exception->scode == 0 && IsWine()) {
            exception->scode = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, exception->wCode);
        }
        return status;
    }

private:
    // A script that was called by a stopped one stops with it.
    bool MustStop() const {
        if (escape_ == Escape::kNever) return false;
        for (const Frame* frame = this; frame; frame = static_cast<const Frame*>(frame->current_.previous())) {
            if (frame->engine_.stopped_at_ > entered_at_) return true;
        }
        return false;
    }

    const ScriptEngine& engine_;
    const Escape escape_;
    const uint64_t entered_at_ = interruption_clock;
    ScopedValue<CallGate*> current_;
    unsigned host_depth_ = 0;
    bool was_told_ = false;
    unsigned refusals_ = 0;
    void* way_out_[5];
};

ComPtr<ScriptEngine> ScriptEngine::Create(std::string_view language, IActiveScriptSite* site) {
    CLSID class_id;
    ComPtr<IActiveScript> engine;
    ComPtr<IActiveScriptParse> parser;
    if (FAILED(ClassRegistry::CLSIDFromProgID(Widen(language).c_str(), &class_id)) ||
        FAILED(HookedCoCreateInstance(class_id, nullptr, CLSCTX_ALL, IidOf<IActiveScript>(), engine.PutVoid())) ||
        FAILED(Query(engine.get(), &parser)) || FAILED(parser->InitNew()) || FAILED(engine->SetScriptSite(site))) {
        return nullptr;
    }
    auto made = MakeObject<ScriptEngine>(std::move(engine), std::move(parser));
    made->is_vbscript_ = StartsWithNoCase(language, "VBS");
    return made;
}

ScriptEngine::ScriptEngine(ComPtr<IActiveScript> engine, ComPtr<IActiveScriptParse> parser)
    : engine_(std::move(engine)), parser_(std::move(parser)) {}

ScriptEngine::~ScriptEngine() = default;

void ScriptEngine::AddNamedItem(const std::wstring& name, IDispatch* object) {
    if (!IsWine()) {
        engine_->AddNamedItem(name.c_str(), SCRIPTITEM_ISVISIBLE);
        return;
    }
    if (!global_members_) {
        global_members_ = MakeObject<GlobalMembers>(!is_vbscript_);
        engine_->AddNamedItem(kGlobalMembersName, SCRIPTITEM_GLOBALMEMBERS);
    }
    global_members_->Set(name, object);
}

IDispatch* ScriptEngine::FindOwnItem(std::wstring_view name) const {
    return name == kGlobalMembersName ? global_members_.get() : nullptr;
}

HRESULT ScriptEngine::Parse(const std::wstring& program) {
    return parser_->ParseScriptText(program.c_str(), nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISPERSISTENT, nullptr,
                                    nullptr);
}

HRESULT ScriptEngine::SetState(SCRIPTSTATE state) {
    return engine_->SetScriptState(state);
}

ComPtr<IDispatch> ScriptEngine::ScriptDispatch() {
    ComPtr<IDispatch> script;
    engine_->GetScriptDispatch(nullptr, script.Put());
    return script;
}

HRESULT ScriptEngine::Call(const std::function<HRESULT()>& action) {
    if (abandoned_) return E_ABORT;
    const ComPtr<ScriptEngine> alive(this);
    HRESULT status = E_ABORT;
    ++calls_in_progress_;
    if (!Frame(*this, Frame::Escape::kAllowed).Run(action, &status)) {
        abandoned_ = true;
        ++abandoned_on_this_thread;
    }
    if (--calls_in_progress_ == 0 && close_is_due_) Close();
    return status;
}

unsigned ScriptEngine::AbandonedOnThisThread() {
    return abandoned_on_this_thread;
}

void ScriptEngine::Interrupt(Interruption kind) {
    const EXCEPINFO reason{};
    const DWORD flags = kind == Interruption::kRaisesError ? SCRIPTINTERRUPT_RAISEEXCEPTION : 0;
    if (engine_->InterruptScriptThread(SCRIPTTHREADID_ALL, &reason, flags) == E_NOTIMPL) {
        stopped_at_ = ++interruption_clock;
    }
}

void ScriptEngine::Close() {
    // An engine that is closed frees the code it is running.
    close_is_due_ = calls_in_progress_ > 0;
    if (close_is_due_) return;
    {
        // Closing runs the terminators of the script's objects, and has to get to its end.
        const Frame frame(*this, Frame::Escape::kNever);
        engine_->Close();
    }
    // An abandoned engine never lets go of the item, which must not keep the named objects alive with it.
    if (global_members_) global_members_->Clear();
}

}  // namespace tavrix
