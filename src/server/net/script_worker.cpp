#include "server/net/script_worker.h"

#include "host/components/component_loader.h"
#include "system/system.h"

namespace tavrix {

ScriptWorker::ScriptWorker(std::string path, ComPtr<CKivDictionary> contents)
    : path_(std::move(path)), contents_(std::move(contents)) {
    StartScript();
}

LONG ScriptWorker::RunJob(const Variant& job) {
    // A script that was stopped halfway is in no state for another job.
    if (was_interrupted_.exchange(false) || !script_ || !script_->is_callable()) StartScript();
    const ScopeExit unlock(ReleaseNamedLocks);
    const Variant arguments[] = {job, Variant(contents_)};
    return VariantToInt(script_->CallEvent(L"OnAccept", arguments), 0);
}

void ScriptWorker::Abort() {
    was_interrupted_ = true;
    if (const ComPtr<CKivScriptSite> site = site_.Get()) site->Interrupt();
}

void ScriptWorker::StartScript() {
    const ScopeExit unlock(ReleaseNamedLocks);
    script_.Reset();
    ComPtr<CKivScriptObject> script = LoadComponentFile(path_);
    site_.Set(script->site());
    if (!script->Start()) throw DispatchError(script->failure().Summary());
    script_ = std::move(script);
}

}  // namespace tavrix
