/*
 * Carries out what the System object asks of the layers above it, mostly by handing each request
 * to the script host, the component loader or a library class. RegisterClasses supplies the shell
 * and the creatable classes that scripts reach by name. The encoding and system information
 * objects are made at their first use and then shared by the whole process.
 */
#include "app/application_services.h"

#include "app/creatable_classes.h"
#include "host/components/component_loader.h"
#include "host/main_script.h"
#include "host/script/running_scripts.h"
#include "host/script/script_site.h"
#include "host/shell.h"
#include "library/sysinfo/sys_info.h"
#include "library/text/encoding.h"
#include "platform/format.h"
#include "server/pages/browser_cap.h"
#include "storage/files/package.h"
#include "system/system.h"
#include "system/version_resource.h"

namespace tavrix {
namespace {

ComPtr<CKivSysInfo> MakeSysInfo() {
    const auto info = MakeObject<CKivSysInfo>();
    const CKivPackage package;
    info->SetPinned(L"APP_Version", Widen(SystemCaption()));
    info->SetPinned(L"APP_Created", ReleaseDateTime());
    info->SetPinned(L"APP_Info", package.ExecutableDigest());
    // The item is left out when there is no package digest.
    if (const auto digest = package.PackageDigest()) info->SetPinned(L"PROG_Info", *digest);
    return info;
}

// Made at its first use, because the executable's digest takes reading the whole file.
CKivSysInfo& ProcessSysInfo() {
    // The initialization of a local static runs once even when several threads arrive together;
    // the others wait for it. Pinning an item also brings it about.
    static const ComPtr<CKivSysInfo> info = MakeSysInfo();
    return *info;
}

}  // namespace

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

ComPtr<IDispatch> ApplicationServices::LoadComponent(const std::string& path, bool on_main_thread) {
    // The qualified name is needed: the member hides the free function, and without it the call
    // would recurse without end.
    return tavrix::LoadComponent(path, on_main_thread);
}

void ApplicationServices::RegisterComponent(const std::string& path) {
    tavrix::RegisterComponent(path);
}

void ApplicationServices::RunLibraryScript(const std::string& path) {
    const auto script = MakeObject<CKivScript>();
    if (script->Load(path) == 0) {
        // The globals depend on whether a script is already running on entry; without one the
        // application's items are added directly.
        CKivScriptSite::Current() ? script->SetGlobalObjects() : AddApplicationItems(*script);
        if (script->Run() == 0) return;
    }
    const ScriptFailure& failure = script->failure();
    // Both a failed load and a failed run end here, with text such as "a.js[12]: " before the
    // description.
    throw DispatchError(Format("%s[%ld]: ", failure.file.c_str(), failure.line) + failure.description);
}

ComPtr<IDispatch> ApplicationServices::Encoding() {
    static const auto encoding = MakeObject<CKivEncoding>();
    return encoding->dispatch();
}

ComPtr<IDispatch> ApplicationServices::SysInfo() {
    return ProcessSysInfo().dispatch();
}

void ApplicationServices::PinSysInfoItem(std::wstring_view name, std::wstring_view value) {
    ProcessSysInfo().SetPinned(name, value);
}

void ApplicationServices::ClearCaches() {
    ClearBrowserCapCache();
}

}  // namespace tavrix
