#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/main_thread.h"
#include "host/components/component_file.h"
#include "host/script/script.h"

namespace tavrix {

// "Tavrix.ScriptObject": a script component. Its own members load and start it; Object() is a second identity, whose
// members are those that the file declares.
//
// It belongs to the thread that made it. Only one made on the main thread may be called and released from others.
class CKivScriptObject : public CKivScript {
public:
    ~CKivScriptObject() override { ReleaseDispatch(); }

    // Load and then Init; null when either fails.
    ComPtr<IDispatch> LoadObject(const std::string& path);

    // Runs the global code and makes the members callable: 0, or kScriptLoadFailed, also when there are no members.
    LONG Init();
    // The same, for a host that looks for the functions it needs with CallEvent.
    bool Start();

    // Calls the member of that name, or else such a function of the script. What is missing or fails answers Empty.
    Variant CallEvent(const wchar_t* name, std::span<const Variant> arguments = {});

    ComPtr<IDispatch> Object() { return &face_; }
    std::wstring ProgID() const { return file_.prog_id; }
    CLSID class_id() const;
    bool is_pooled() const { return file_.is_pooled; }
    bool is_callable() const { return script_dispatch_ && site()->can_be_called(); }

    void Close() override;

private:
    struct Interfaces : IDispatch, IObjectSafety {};

    class Face final : public SafeForScripting<Interfaces> {
    public:
        explicit Face(CKivScriptObject& owner) : owner_(owner) {}

        STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
        STDMETHODIMP_(ULONG) AddRef() override { return owner_.AddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return owner_.Release(); }
        STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
        STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
        STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
        STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                            EXCEPINFO* exception, UINT*) override;

    private:
        CKivScriptObject& owner_;
    };

    class Relay;

    // The script's ids for the three names of a ComponentMember.
    struct ScriptIds {
        DISPID internal;
        DISPID getter;
        DISPID setter;
    };

    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    void BeforeLoad() override { ReleaseDispatch(); }
    bool AppendSource(std::string_view bytes) override;
    // An empty file, which AppendSource never sees, has no "public" element either.
    bool AfterCompile() override { return file_.has_public; }
    void OnFinalRelease() override;

    std::wstring ClassID() const;
    LONG RunGlobalCode();
    void ReleaseDispatch();

    HRESULT InvokeFromOtherThread(DISPID id, const DispatchCall& call) const;
    HRESULT InvokeMember(DISPID id, const DispatchCall& call);
    HRESULT CallScript(DISPID script_id, const DispatchCall& call);
    HRESULT ExplainFailure(HRESULT status, EXCEPINFO* exception);

    const DWORD creator_thread_ = GetCurrentThreadId();
    const bool lives_on_main_thread_ = IsMainThread();
    Face face_{*this};
    ComponentFile file_;
    std::vector<ScriptIds> script_ids_;
    ComPtr<IDispatch> script_dispatch_;
    DWORD global_cookie_ = 0;
};

}  // namespace tavrix
