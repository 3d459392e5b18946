#include "app/application_services.h"

#include "app/creatable_classes.h"
#include "host/script/running_scripts.h"
#include "host/script/script_site.h"
#include "host/shell.h"
#include "system/system.h"

namespace tavrix {

void ApplicationServices::RegisterClasses() {
    CKivSystem::RegisterSingleton(CKivShell::Instance().dispatch(), L"shell");
    RegisterCreatableClasses();
}

std::optional<std::string> ApplicationServices::CurrentScriptFile() {
    const ComPtr<CKivScriptSite> site = CKivScriptSite::Current();
    return site ? std::optional(site->file()) : std::nullopt;
}

std::vector<ComPtr<IDispatch>> ApplicationServices::RunningScriptTraces() {
    return RunningScript::AllTraces();
}

}  // namespace tavrix
