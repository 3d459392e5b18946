#pragma once

#include "core/safe_object.h"
#include "host/script/script_site.h"

namespace tavrix {

// "ObjectContext", with which a transactional script votes. COM+ creates it inside the transaction and calls its one
// nameless member there, which starts the calling thread's script: that is how a script comes to run in the context.
class CKivScriptContext : public CKivSafeObject {
public:
    static constexpr wchar_t kProgId[] = L"Tavrix.ScriptContext";
    static constexpr DISPID kStartScriptId = 9465;

private:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    void StartScript(LONG state);
    void SetAbort();
    void SetCommit();

    ComPtr<CKivScriptSite> transaction_site_;
};

}  // namespace tavrix
