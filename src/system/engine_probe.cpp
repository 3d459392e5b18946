#include "system/engine_probe.h"

#include "core/api_hook.h"
#include "core/class_registry.h"
#include "platform/dispatch_call.h"
#include "platform/status.h"
#include "platform/unique_handle.h"
#include "system/script_site_base.h"

namespace tavrix {
namespace {

HRESULT RunProbe(IActiveScript* engine, const wchar_t* text, Variant* script_object) {
    ComPtr<IActiveScriptParse> parser;
    RETURN_IF_FAILED(Query(engine, &parser));
    RETURN_IF_FAILED(parser->InitNew());
    RETURN_IF_FAILED(engine->SetScriptSite(MakeObject<ScriptSiteBase>().get()));
    RETURN_IF_FAILED(
        parser->ParseScriptText(text, nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISPERSISTENT, nullptr, nullptr));
    RETURN_IF_FAILED(engine->SetScriptState(SCRIPTSTATE_STARTED));

    ComPtr<IDispatch> script;
    RETURN_IF_FAILED(engine->GetScriptDispatch(nullptr, script.Put()));
    DISPPARAMS none{};
    RETURN_IF_FAILED(script->Invoke(FindMemberId(script.get(), L"scriptObject"), IID_NULL, LOCALE_USER_DEFAULT,
                                    DISPATCH_PROPERTYGET, &none, script_object->Put(), nullptr, nullptr));
    return script_object->vt == VT_DISPATCH && script_object->pdispVal ? S_OK : E_FAIL;
}

// The engine's library is the one that holds the code of an object which the engine made.
HRESULT GetEngineFactory(IDispatch* script_object, REFCLSID class_id, ComPtr<IClassFactory>* factory) {
    constexpr size_t kInvokeSlot = 6;
    const char* const invoke = (*reinterpret_cast<const char* const* const*>(script_object))[kInvokeSlot];
    HMODULE library = nullptr;
    RETURN_IF_FAILED(StatusOf(
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN, invoke, &library)));
    const auto get_class_object = FindFunction<LPFNGETCLASSOBJECT>(library, "DllGetClassObject");
    return get_class_object ? get_class_object(class_id, IID_IClassFactory, factory->PutVoid()) : LastErrorStatus();
}

HRESULT Probe(const wchar_t* prog_id, const wchar_t* text) {
    CLSID class_id;
    RETURN_IF_FAILED(ClassRegistry::CLSIDFromProgID(prog_id, &class_id));
    ComPtr<IActiveScript> engine;
    RETURN_IF_FAILED(HookedCoCreateInstance(class_id, nullptr, CLSCTX_ALL, IidOf<IActiveScript>(), engine.PutVoid()));
    const ScopeExit close([&] { engine->Close(); });

    Variant script_object;
    RETURN_IF_FAILED(RunProbe(engine.get(), text, &script_object));
    ComPtr<IClassFactory> factory;
    RETURN_IF_FAILED(GetEngineFactory(script_object.pdispVal, class_id, &factory));
    ClassRegistry::Register(prog_id, class_id, factory);
    return S_OK;
}

}  // namespace

bool ProbeScriptEngine(const wchar_t* prog_id, const wchar_t* text) {
    const bool works = SUCCEEDED(Probe(prog_id, text));
    // COM may have loaded the library by a way that passes no hook.
    ApiHook::PatchImports(true);
    return works;
}

}  // namespace tavrix
