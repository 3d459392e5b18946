#include "core/object_stub.h"

#include "core/object_base.h"
#include "platform/lock.h"

namespace tavrix {
namespace {

// Over every object's stub and every stub's object. Never destroyed: static objects may outlive any other static.
CriticalSection& ObjectModelLock() {
    static auto& lock = *new CriticalSection;
    return lock;
}

class CKivDispStub : public WithFace<CKivObjectBase, IDispStub, IDispatch> {
public:
    explicit CKivDispStub(ComPtr<IObjectStub> target) : target_(std::move(target)) {}

    IDispatch* dispatch() override { return this; }

    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return Forward(&IDispatch::GetTypeInfoCount, count); }

    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** type) override {
        return Forward(&IDispatch::GetTypeInfo, index, locale, type);
    }

    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return Forward(&IDispatch::GetIDsOfNames, iid, names, count, locale, ids);
    }

    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                        EXCEPINFO* exception, UINT* argument_error) override {
        return ThroughCallGate(result, exception, [&] {
            return Forward(&IDispatch::Invoke, id, iid, locale, flags, arguments, result, exception, argument_error);
        });
    }

private:
    template <typename Member, typename... Arguments>
    HRESULT Forward(Member member, const Arguments&... arguments) {
        const auto object = TryQuery<IDispatch>(target_.get());
        return object ? (object.get()->*member)(arguments...) : E_NOTIMPL;
    }

    ComPtr<IObjectStub> target_;
};

}  // namespace

ComPtr<CKivObjectStub> CKivObjectStub::Of(IUnknown* object, ComPtr<CKivObjectStub>& slot) {
    ScopedLock lock(ObjectModelLock());
    if (!slot) slot = MakeObject<CKivObjectStub>(object);
    return slot;
}

HRESULT CKivObjectStub::QueryInterface(REFIID iid, void** out) {
    if (!out || FindInterface(iid)) return ComObject::QueryInterface(iid, out);
    *out = nullptr;

    ComPtr<IUnknown> object;
    {
        ScopedLock lock(ObjectModelLock());
        if (!object_ || object_->AddRef() == 0) return E_NOINTERFACE;
        object = ComPtr<IUnknown>::Adopt(object_);
    }
    return object->QueryInterface(iid, out);
}

void CKivObjectStub::Sever() {
    ScopedLock lock(ObjectModelLock());
    object_ = nullptr;
}

ComPtr<IDispatch> MakeDispStub(ComPtr<IObjectStub> target) {
    return MakeObject<CKivDispStub>(std::move(target));
}

}  // namespace tavrix
