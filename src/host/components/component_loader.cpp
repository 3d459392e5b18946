#include "host/components/component_loader.h"

#include <map>

#include "core/class_factory.h"
#include "core/class_registry.h"
#include "core/thread_storage.h"

namespace tavrix {
namespace {

const ThreadSlot<std::map<std::string, ComPtr<CKivScriptObject>>> ComponentCache;

[[noreturn]] void ThrowNotFound(const std::string& path) {
    throw DispatchError("File not found : " + path);
}

std::string Resolve(const std::string& path) {
    const std::optional<std::string> resolved = ResolveScriptPath(path);
    if (!resolved) ThrowNotFound(path);
    return *resolved;
}

}  // namespace

ComPtr<CKivScriptObject> LoadComponentFile(const std::string& path) {
    const std::string file = Resolve(path);
    const auto component = MakeObject<CKivScriptObject>();
    const LONG result = component->Load(file);
    if (result == kScriptNotFound) ThrowNotFound(file);
    if (result != 0) throw DispatchError(component->failure().Summary());
    return component;
}

ComPtr<IDispatch> LoadComponent(const std::string& path, bool on_main_thread) {
    const std::string file = LowerCase(Resolve(path));
    auto* const cache = ComponentCache.GetAddress();
    if (cache && !on_main_thread) {
        const auto cached = cache->find(file);
        if (cached != cache->end() && cached->second->is_callable()) return cached->second->Object();
    }

    ComPtr<CKivScriptObject> component;
    const auto start = [&] {
        component = LoadComponentFile(file);
        if (component->Init() != 0) throw DispatchError(component->failure().Summary());
    };
    on_main_thread ? CallOnMainThread(start) : start();
    if (cache && component->is_pooled()) (*cache)[file] = component;
    return component->Object();
}

void RegisterComponent(const std::string& path) {
    const std::string file = Resolve(path);
    const ComPtr<CKivScriptObject> component = LoadComponentFile(file);
    if (component->ProgID().empty() || component->class_id() == CLSID_NULL) {
        throw DispatchError("There are no components with registration info : " + file);
    }
    const auto create = [file] {
        ComPtr<IUnknown> object;
        RunIsolated([&] { object = LoadComponent(file, false); });
        return object;
    };
    ClassRegistry::Register(component->ProgID(), component->class_id(), MakeObject<CKivClassFactory>(create));
}

}  // namespace tavrix
