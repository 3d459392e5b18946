#include "host/script/script_context.h"

#include "core/thread_context.h"

namespace tavrix {

const DispatchMap CKivScriptContext::kMembers = {
    Method<&CKivScriptContext::StartScript>(L"").WithId(kStartScriptId),
    Method<&CKivScriptContext::SetAbort>(L"SetAbort"),
    Method<&CKivScriptContext::SetCommit>(L"SetCommit"),
};

void CKivScriptContext::StartScript(LONG state) {
    const ComPtr<CKivScriptSite> site = CKivScriptSite::Current();
    if (!site) return;
    transaction_site_ = CurrentThread().transaction_site;
    site->AddNamedItem(L"ObjectContext", dispatch());
    site->SetEngineState(static_cast<SCRIPTSTATE>(state));
}

void CKivScriptContext::SetAbort() {
    if (transaction_site_) transaction_site_->Vote(TransactionVote::kAbort);
}

void CKivScriptContext::SetCommit() {
    if (transaction_site_) transaction_site_->Vote(TransactionVote::kCommit);
}

}  // namespace tavrix
