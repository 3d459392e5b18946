// Weak references to script objects.
#pragma once

#include "core/private_id.h"
#include "platform/com_object.h"

namespace tavrix {

// Asked for any other interface, it asks its object while that lives, and answers E_NOINTERFACE afterwards.
struct IObjectStub : IUnknown {
    static constexpr IID kIid = InterfaceId("IObjectStub");
};

// Forwards every call while its object lives, and answers E_NOTIMPL afterwards.
struct IDispStub : IDispatch {
    static constexpr IID kIid = InterfaceId("IDispStub");
};

class CKivObjectStub : public ComObject<IObjectStub> {
public:
    // The one stub of an object, made at the first request and kept in the object's `slot`.
    static ComPtr<CKivObjectStub> Of(IUnknown* object, ComPtr<CKivObjectStub>& slot);

    explicit CKivObjectStub(IUnknown* object) : object_(object) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;

    // Called as soon as the object's count reaches 0, while it can still be touched.
    void Sever();

private:
    IUnknown* object_;
};

// A new weak IDispatch over the object behind the stub.
ComPtr<IDispatch> MakeDispStub(ComPtr<IObjectStub> target);

}  // namespace tavrix
