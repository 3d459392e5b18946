#include "host/components/script_object.h"

#include <algorithm>

#include "platform/exception_info.h"
#include "system/system.h"

namespace tavrix {
namespace {

// The engines' "type mismatch".
constexpr HRESULT kWrongThread = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, 13);

// A file is UTF-8 unless it has the UTF-16 signature, or declares any other encoding: that means the thread's.
XmlDocument ParseComponentText(std::string_view bytes) {
    if (const auto unicode = DecodeSignedUtf16(bytes)) return ParseXml(*unicode);
    XmlDocument document = ParseXml(Widen(bytes, CP_UTF8));
    const XmlNode* declaration = document.root().FindInstruction(L"xml");
    const auto encoding = declaration ? declaration->GetAttribute(L"encoding") : std::nullopt;
    if (encoding && !EqualsNoCase(*encoding, L"utf-8")) return ParseXml(Widen(bytes));
    return document;
}

HRESULT Describe(EXCEPINFO& exception, HRESULT number, std::wstring_view source, std::wstring_view description) {
    ClearExceptionTexts(exception);
    exception = {};
    exception.scode = number;
    SetExceptionText(exception.bstrSource, source);
    SetExceptionText(exception.bstrDescription, description);
    return DISP_E_EXCEPTION;
}

// The arguments of a function call, filled up with missing ones. A put's value stays the last. They are not copied.
std::vector<VARIANT> PadArguments(const DispatchCall& call, size_t parameter_count) {
    std::vector<VARIANT> reversed;
    if (call.has_value()) reversed.push_back(call.arguments.rgvarg[0]);
    const size_t given = call.positional_count();
    reversed.insert(reversed.end(), parameter_count - std::min(given, parameter_count), Variant::Missing());
    const std::span all(call.arguments.rgvarg, call.arguments.cArgs);
    std::ranges::copy(all.last(given), std::back_inserter(reversed));
    return reversed;
}

}  // namespace

// Stands for the component in the global interface table, which would keep the component itself alive for ever. Whoever
// calls through it holds the component.
class CKivScriptObject::Relay : public ComObject<IDispatch> {
public:
    explicit Relay(IDispatch& component) : component_(component) {}

    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                        EXCEPINFO* exception, UINT* argument_error) override {
        return component_.Invoke(id, iid, locale, flags, arguments, result, exception, argument_error);
    }

private:
    IDispatch& component_;
};

const DispatchMap CKivScriptObject::kMembers = {
    Extends(CKivScript::kMembers),
    Property<&CKivScriptObject::ProgID>(L"ProgID"),
    Property<&CKivScriptObject::ClassID>(L"ClassID"),
    Property<&CKivScriptObject::Object>(L"Object"),
    Method<&CKivScriptObject::Init>(L"Init"),
    Method<&CKivScriptObject::RunGlobalCode>(L"Run"),
    Method<&CKivScriptObject::LoadObject>(L"LoadObject"),
};

ComPtr<IDispatch> CKivScriptObject::LoadObject(const std::string& path) {
    return Load(path) == 0 && Init() == 0 ? Object() : nullptr;
}

LONG CKivScriptObject::Init() {
    return Start() && !file_.members.empty() ? 0 : kScriptLoadFailed;
}

bool CKivScriptObject::Start() {
    if (script_dispatch_) return true;
    // A pooled component outlives the script that loaded it, and must not keep that one's objects.
    file_.is_pooled ? AddNameItem(L"Tavrix", CurrentSystem().get()) : SetGlobalObjects();
    if (RunGlobalCode() != 0 || !site()->script_dispatch()) return false;

    script_dispatch_ = site()->script_dispatch();
    const auto id_of = [&](const std::wstring& name) {
        return name.empty() ? DISPID_UNKNOWN : FindMemberId(script_dispatch_.get(), name.c_str());
    };
    for (const ComponentMember& member : file_.members) {
        script_ids_.push_back({id_of(member.internal_name), id_of(member.getter), id_of(member.setter)});
    }
    if (const auto table = lives_on_main_thread_ ? GlobalInterfaceTable() : nullptr) {
        table->RegisterInterfaceInGlobal(MakeObject<Relay>(face_).get(), IID_IDispatch, &global_cookie_);
    }
    return true;
}

Variant CKivScriptObject::CallEvent(const wchar_t* name, std::span<const Variant> arguments) {
    Variant result;
    if (!script_dispatch_ || InvokeByName(&face_, name, arguments, &result) != DISP_E_UNKNOWNNAME) return result;
    const ComPtr<IDispatch> script = script_dispatch_;
    ExplainFailure(site()->CallEngine([&] { return InvokeByName(script.get(), name, arguments, &result); }), nullptr);
    return result;
}

CLSID CKivScriptObject::class_id() const {
    CLSID id;
    return file_.class_id.starts_with(L'{') && SUCCEEDED(CLSIDFromString(file_.class_id.c_str(), &id)) ? id
                                                                                                       : CLSID_NULL;
}

void CKivScriptObject::Close() {
    ReleaseDispatch();
    CKivScript::Close();
}

bool CKivScriptObject::AppendSource(std::string_view bytes) {
    const XmlDocument document = ParseComponentText(bytes);
    if (document.error) {
        SetParseError(Narrow(document.error->message), document.error->line);
        return false;
    }
    std::optional<ComponentFile> file = ReadComponentFile(document.root());
    if (!file) {
        const MissingPart missing = FindMissingPart(document.root());
        SetParseError("The file is not a script component: it " + Narrow(missing.what) + ".", missing.line);
        return false;
    }

    file_ = std::move(*file);
    settings().language = Narrow(file_.language);
    if (!file_.debug.empty()) settings().SetDebug(Narrow(file_.debug));
    AddLineMap(file_.program_line);
    AppendProgram(std::exchange(file_.program, {}));
    return true;
}

void CKivScriptObject::OnFinalRelease() {
    const auto destroy = [this] { CKivScript::OnFinalRelease(); };
    RunIsolated([&] { lives_on_main_thread_ ? CallOnMainThread(destroy) : destroy(); });
}

std::wstring CKivScriptObject::ClassID() const {
    UniqueTaskMemory<wchar_t> text;
    ThrowIfFailed(StringFromCLSID(class_id(), text.Put()));
    return text.get();
}

LONG CKivScriptObject::RunGlobalCode() {
    const LONG result = site()->RunScript();
    if (result != 0) KeepSiteFailure();
    return result;
}

void CKivScriptObject::ReleaseDispatch() {
    if (const auto table = global_cookie_ != 0 ? GlobalInterfaceTable() : nullptr) {
        table->RevokeInterfaceFromGlobal(std::exchange(global_cookie_, 0));
    }
    script_dispatch_.Reset();
    script_ids_.clear();
    file_ = {};
}

HRESULT CKivScriptObject::InvokeFromOtherThread(DISPID id, const DispatchCall& call) const {
    const auto table = lives_on_main_thread_ ? GlobalInterfaceTable() : nullptr;
    if (!table) {
        if (!call.exception) return DISP_E_BADCALLEE;
        return Describe(*call.exception, kWrongThread, L"Tavrix ScriptObject",
                        L"Cannot use an instance of a script object across the different thread.");
    }
    ComPtr<IDispatch> relay;
    RETURN_IF_FAILED(table->GetInterfaceFromGlobal(global_cookie_, IID_IDispatch, relay.PutVoid()));
    DISPPARAMS arguments = call.arguments;
    return relay->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, call.flags, &arguments, call.result, call.exception,
                         nullptr);
}

HRESULT CKivScriptObject::InvokeMember(DISPID id, const DispatchCall& call) {
    if (GetCurrentThreadId() != creator_thread_) return InvokeFromOtherThread(id, call);
    const size_t index = id == DISPID_VALUE ? file_.default_member.value_or(SIZE_MAX) : static_cast<size_t>(id) - 1;
    if (index >= script_ids_.size()) return E_NOTIMPL;
    const ComponentMember& member = file_.members[index];
    const ScriptIds ids = script_ids_[index];

    if (member.is_property && !member.internal_name.empty()) {
        // Asked to read or call, an engine calls; a variable can only be read.
        const WORD flags = call.arguments.cArgs == 0 ? DISPATCH_PROPERTYGET : call.flags;
        return CallScript(ids.internal, {flags, call.arguments, call.result, call.exception});
    }
    if (!member.is_property && call.flags == DISPATCH_PROPERTYGET) {
        // Only looking at a method must not run it, in a language whose functions are values.
        if (const HRESULT status = CallScript(ids.internal, call); status != E_NOTIMPL) return status;
    }
    const DISPID function = call.is_put() ? ids.setter : member.is_property ? ids.getter : ids.internal;
    std::vector<VARIANT> padded = PadArguments(call, member.parameter_count);
    const DISPPARAMS arguments{padded.data(), nullptr, static_cast<UINT>(padded.size()), 0};
    return CallScript(function, {DISPATCH_METHOD, arguments, call.result, call.exception});
}

HRESULT CKivScriptObject::CallScript(DISPID script_id, const DispatchCall& call) {
    if (script_id == DISPID_UNKNOWN) return DISP_E_MEMBERNOTFOUND;
    const ComPtr<IDispatch> script = script_dispatch_;
    DISPPARAMS arguments = call.arguments;
    const HRESULT status = site()->CallEngine([&] {
        return script->Invoke(script_id, IID_NULL, LOCALE_USER_DEFAULT, call.flags, &arguments, call.result,
                              call.exception, nullptr);
    });
    return ExplainFailure(status, call.exception);
}

// The site forgets the error, which concerns this call only.
HRESULT CKivScriptObject::ExplainFailure(HRESULT status, EXCEPINFO* exception) {
    if (SUCCEEDED(status) || site()->failure().number == 0) return status;
    const ScriptFailure failure = site()->failure();
    site()->ClearFailure();
    if (!exception) return DISP_E_EXCEPTION;
    return Describe(*exception, failure.number, Widen(failure.source), Widen(failure.description));
}

HRESULT CKivScriptObject::Face::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsAnyOf<IUnknown, IDispatch>(iid)) return ComPtr<IDispatch>(this).CopyTo(out);
    return IsAnyOf<IObjectSafety>(iid) ? ComPtr<IObjectSafety>(this).CopyTo(out) : E_NOTIMPL;
}

HRESULT CKivScriptObject::Face::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!owner_.script_dispatch_) return E_NOTIMPL;
    const std::vector<ComponentMember>& members = owner_.file_.members;
    for (UINT i = 0; i < count; ++i) {
        const auto member =
            std::ranges::find_if(members, [&](const auto& m) { return EqualsNoCase(m.name, names[i]); });
        // An unknown name is no failure here: calling it is, with E_NOTIMPL.
        ids[i] = member == members.end() ? DISPID_UNKNOWN : static_cast<DISPID>(member - members.begin()) + 1;
    }
    return S_OK;
}

HRESULT CKivScriptObject::Face::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                                       EXCEPINFO* exception, UINT*) {
    if (!arguments) return E_POINTER;
    return ThroughCallGate(result, exception, [&] {
        if (exception) *exception = {};
        return CatchStatus([&] { return owner_.InvokeMember(id, {flags, *arguments, result, exception}); });
    });
}

}  // namespace tavrix
