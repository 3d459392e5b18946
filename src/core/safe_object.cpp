#include "core/safe_object.h"

#include <algorithm>

#include "core/call_gate.h"
#include "core/script_error.h"

namespace tavrix {

HRESULT CKivSafeObject::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CKivSafeObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids) return E_POINTER;
    if (count == 0) return E_INVALIDARG;
    // Any further names are those of parameters, which have none.
    std::fill_n(ids, count, DISPID_UNKNOWN);
    ids[0] = members().FindId(names[0]);
    return ids[0] != DISPID_UNKNOWN && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT CKivSafeObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                               EXCEPINFO* exception, UINT*) {
    if (!arguments) return E_POINTER;
    return ThroughCallGate(result, exception, [&] {
        const PendingErrorScope scope(exception);
        return members().Invoke(*this, id, {flags, *arguments, result, exception});
    });
}

void* CKivSafeObject::FindInterface(REFIID iid) {
    return iid == kRootClassId ? dispatch() : SafeForScripting::FindInterface(iid);
}

}  // namespace tavrix
