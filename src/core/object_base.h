// The family of script objects whose members are a dual interface. An interface declares its id and its type:
//
//     struct IExample : IDispatch {
//         static constexpr IID kIid = InterfaceId("IExample");
//         static CKivTypeInfo type_info;  // Defined with the member table, beside the class.
//         STDMETHOD(get_Name)(BSTR* name) = 0;
//     };
//     class CKivExample : public Scriptable<IExample> { ... };
//
// An interface that extends another is a second face on a derived class: Scriptable<IArguments, CKivStringList>.
// CKivStringList and CKivArguments are small, whole examples.
#pragma once

#include "core/call_gate.h"
#include "core/object_safety.h"
#include "core/object_stub.h"
#include "core/script_error.h"
#include "core/type_info.h"
#include "platform/status.h"

namespace tavrix {

class CKivObjectBase : public WithFace<SafeForScripting<ComObject<IObjectSafety>>, IMarshal> {
public:
    // Asked for this id, every object of the family answers its primary face.
    static constexpr CLSID kRootClassId = ClassId("");

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;

    // The face that scripts see, without a reference.
    virtual IDispatch* dispatch() = 0;

    // The id that the class is registered and stored under, which the object also answers as an interface.
    virtual CLSID class_id() const { return kRootClassId; }

protected:
    // Whether other apartments of the process may be given the object itself instead of a proxy.
    virtual bool IsFreeThreaded() const { return true; }

    void* FindInterface(REFIID iid) override;
    void OnFinalRelease() override;

private:
    STDMETHODIMP GetUnmarshalClass(REFIID iid, void* face, DWORD context, void* context_data, DWORD flags,
                                   CLSID* unmarshaler) final;
    STDMETHODIMP GetMarshalSizeMax(REFIID iid, void* face, DWORD context, void* context_data, DWORD flags,
                                   DWORD* size) final;
    STDMETHODIMP MarshalInterface(IStream* stream, REFIID iid, void* face, DWORD context, void* context_data,
                                  DWORD flags) final;
    STDMETHODIMP UnmarshalInterface(IStream*, REFIID, void**) final { return E_UNEXPECTED; }
    STDMETHODIMP ReleaseMarshalData(IStream*) final { return E_UNEXPECTED; }
    STDMETHODIMP DisconnectObject(DWORD) final { return E_UNEXPECTED; }

    ComPtr<CKivObjectStub> stub_;
    CKivObjectBase* next_postponed_ = nullptr;
};

// The IDispatch members of the script face `Interface`, answered by its type information. Each face of an object has
// its own, so the face of an interface that another extends still answers as that interface.
template <typename Interface>
class ScriptFace : public Interface {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 1;
        return S_OK;
    }

    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** out) override {
        if (!out) return E_POINTER;
        return index == 0 ? ComPtr<ITypeInfo>(&type()).CopyTo(out) : E_NOTIMPL;
    }

    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return type().GetIDsOfNames(names, count, ids);
    }

    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                        EXCEPINFO* exception, UINT* argument_error) override {
        return ThroughCallGate(result, exception, [&] {
            return type().Invoke(static_cast<Interface*>(this), id, flags, arguments, result, exception,
                                 argument_error);
        });
    }

protected:
    // Overridden by an object with members of its own beyond the interface's.
    virtual CKivTypeInfo& type() { return Interface::type_info; }
};

// `Base` with the script face `Interface`.
template <typename Interface, typename Base = CKivObjectBase>
class Scriptable : public WithFace<Base, ScriptFace<Interface>, Interface, IDispatch> {
public:
    using WithFace<Base, ScriptFace<Interface>, Interface, IDispatch>::WithFace;

    IDispatch* dispatch() override { return static_cast<Interface*>(this); }
};

// Answers an object of either family, or Nothing, through a member's out-parameter.
template <typename Object>
HRESULT ReturnObject(const ComPtr<Object>& object, IDispatch** out) {
    return ComPtr<IDispatch>(object ? object->dispatch() : nullptr).CopyTo(out);
}

// The object behind an interface pointer when it is a `Class` of this process, else null.
template <std::derived_from<CKivObjectBase> Class>
ComPtr<Class> ObjectCast(IUnknown* object) {
    ComPtr<IObjectSafety> primary;
    if (!object || FAILED(object->QueryInterface(CKivObjectBase::kRootClassId, primary.PutVoid()))) return nullptr;
    return dynamic_cast<Class*>(static_cast<CKivObjectBase*>(primary.get()));
}

}  // namespace tavrix
