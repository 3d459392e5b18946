/*
 * Makes an object through the stored creator, turns exceptions into a status, and lets
 * QueryInterface take the caller's reference before the local one ends.
 */
#include "core/class_factory.h"

#include "platform/status.h"

namespace tavrix {

HRESULT CKivClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return CatchStatus([&] {
        const ComPtr<IUnknown> object = create_();
        return object ? object->QueryInterface(iid, out) : CO_E_CLASSSTRING;
    });
}

}  // namespace tavrix
