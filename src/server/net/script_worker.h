#pragma once

#include <string>

#include "core/dictionary.h"
#include "host/components/script_object.h"
#include "server/net/worker.h"

namespace tavrix {

// Hands each job, with the server's dictionary, to the OnAccept of its own instance of a component.
class ScriptWorker : public CKivWorker {
public:
    // Throws DispatchError when the component can't be started.
    ScriptWorker(std::string path, ComPtr<CKivDictionary> contents);

    LONG RunJob(const Variant& job) override;
    void Abort() override;

private:
    void StartScript();

    const std::string path_;
    const ComPtr<CKivDictionary> contents_;
    ComPtr<CKivScriptObject> script_;
    Guarded<ComPtr<CKivScriptSite>> site_;  // The script's, for the thread that aborts.
    std::atomic<bool> was_interrupted_ = false;
};

}  // namespace tavrix
