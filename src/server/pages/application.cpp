/*
 * Exposes the shared state object to scripts and maps its Lock and Unlock to a named lock of the
 * System object.
 */
#include "server/pages/application.h"

#include "system/system.h"

namespace tavrix {

const DispatchMap CKivApplication::kMembers = {
    Property<&CKivApplication::Item, &CKivApplication::SetItem>(L"Item").WithId(DISPID_VALUE),
    Property<&CKivApplication::Contents>(L"Contents"),
    Property<&CKivApplication::NewEnum>(L"_NewEnum").WithId(DISPID_NEWENUM),
    Method<&CKivApplication::Lock>(L"Lock"),
    Method<&CKivApplication::Unlock>(L"Unlock"),
    Property<&CKivApplication::ApplicationID>(L"ApplicationID"),
};

// The id is read at each call, so it must not change between Lock and Unlock. Without a current
// System object both do nothing.
void CKivApplication::Lock() {
    if (const ComPtr<CKivSystem> system = CurrentSystem()) system->LockNamed(ApplicationID());
}

void CKivApplication::Unlock() {
    if (const ComPtr<CKivSystem> system = CurrentSystem()) system->UnlockNamed(ApplicationID());
}

}  // namespace tavrix
