#include "core/object_base.h"

#include "core/thread_context.h"

namespace tavrix {
namespace {

// Collections that hold one another die through recursion, and a script or a stored file can make the chain as long as
// it likes. Below this depth an object waits until its holder is gone.
constexpr unsigned kMaxDestructionDepth = 100;

// Another apartment of the process gets the raw pointer from the platform's free-threaded marshaler, which keeps no
// state, so one serves every object and is kept for the life of the process. Every other destination, another context
// of the process included, gets the standard marshaler's proxy.
HRESULT FindMarshaler(REFIID iid, void* face, DWORD context, void* context_data, DWORD flags,
                      ComPtr<IMarshal>* marshaler) {
    static IMarshal* const free_threaded = [] {
        ComPtr<IUnknown> object;
        CoCreateFreeThreadedMarshaler(nullptr, object.Put());
        return TryQuery<IMarshal>(object.get()).Detach();
    }();
    if (context != MSHCTX_INPROC) {
        return CoGetStandardMarshal(iid, static_cast<IUnknown*>(face), context, context_data, flags, marshaler->Put());
    }
    *marshaler = free_threaded;
    return free_threaded ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

HRESULT CKivObjectBase::QueryInterface(REFIID iid, void** out) {
    if (!out || !IsAnyOf<IObjectStub, IDispStub>(iid)) return WithFace::QueryInterface(iid, out);
    *out = nullptr;
    return CatchStatus([&] {
        const ComPtr<IObjectStub> stub = CKivObjectStub::Of(unknown(), stub_);
        return iid == IObjectStub::kIid ? stub.CopyTo(out) : MakeDispStub(stub).CopyTo(out);
    });
}

void* CKivObjectBase::FindInterface(REFIID iid) {
    if (iid == kRootClassId || iid == class_id()) return static_cast<IObjectSafety*>(this);
    if (iid == IID_IMarshal && !IsFreeThreaded()) return nullptr;
    return WithFace::FindInterface(iid);
}

void CKivObjectBase::OnFinalRelease() {
    if (stub_) stub_->Sever();
    ThreadContext& thread = CurrentThread();
    next_postponed_ = std::exchange(thread.postponed_objects, this);
    if (thread.destruction_depth >= kMaxDestructionDepth) return;

    const ScopedValue deeper(thread.destruction_depth, thread.destruction_depth + 1);
    while (CKivObjectBase* object = thread.postponed_objects) {
        thread.postponed_objects = object->next_postponed_;
        object->WithFace::OnFinalRelease();
    }
}

HRESULT CKivObjectBase::GetUnmarshalClass(REFIID iid, void* face, DWORD context, void* context_data, DWORD flags,
                                          CLSID* unmarshaler) {
    ComPtr<IMarshal> marshaler;
    RETURN_IF_FAILED(FindMarshaler(iid, face, context, context_data, flags, &marshaler));
    return marshaler->GetUnmarshalClass(iid, face, context, context_data, flags, unmarshaler);
}

HRESULT CKivObjectBase::GetMarshalSizeMax(REFIID iid, void* face, DWORD context, void* context_data, DWORD flags,
                                          DWORD* size) {
    ComPtr<IMarshal> marshaler;
    RETURN_IF_FAILED(FindMarshaler(iid, face, context, context_data, flags, &marshaler));
    return marshaler->GetMarshalSizeMax(iid, face, context, context_data, flags, size);
}

HRESULT CKivObjectBase::MarshalInterface(IStream* stream, REFIID iid, void* face, DWORD context, void* context_data,
                                         DWORD flags) {
    ComPtr<IMarshal> marshaler;
    RETURN_IF_FAILED(FindMarshaler(iid, face, context, context_data, flags, &marshaler));
    return marshaler->MarshalInterface(stream, iid, face, context, context_data, flags);
}

}  // namespace tavrix
