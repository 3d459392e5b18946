// The family of script objects whose members are a dispatch map (platform/dispatch_map.h). A class declares
//
//     static const DispatchMap kMembers;
//     const DispatchMap& members() const override { return kMembers; }
//
// and defines the map beside its members. CKivDictionary and CKivContents are small, whole examples.
#pragma once

#include "core/object_safety.h"
#include "core/private_id.h"
#include "platform/dispatch_map.h"
#include "platform/status.h"

namespace tavrix {

class CKivSafeObject : public SafeForScripting<WithFace<DispatchTarget, IObjectSafety>> {
public:
    // Asked for this id, every object of the family answers its dispatch face.
    static constexpr CLSID kRootClassId = ClassId("SafeObject");

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                        EXCEPINFO* exception, UINT*) override;

protected:
    void* FindInterface(REFIID iid) override;
};

// The object behind an interface pointer when it is a `Class` of this process, else null.
template <std::derived_from<CKivSafeObject> Class>
ComPtr<Class> ObjectCast(IUnknown* object) {
    ComPtr<IDispatch> face;
    if (!object || FAILED(object->QueryInterface(CKivSafeObject::kRootClassId, face.PutVoid()))) return nullptr;
    return dynamic_cast<Class*>(static_cast<DispatchTarget*>(face.get()));
}

}  // namespace tavrix
