/*
 * Keeps the process's own COM classes in two maps, from name to class id and from class id to
 * factory, and answers the platform's lookup and creation functions from them. The hooks ask these
 * maps first and turn to the real function when they have no answer. One lock guards both maps,
 * but it is held only for the search or the change, never while a factory is called.
 */
#include "core/class_registry.h"

#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "core/api_hook.h"
#include "platform/lock.h"
#include "platform/text.h"

namespace tavrix {
namespace {

struct ClassIdLess {
    // The order has no meaning beyond being consistent, which is all that the map needs.
    bool operator()(REFCLSID a, REFCLSID b) const { return std::memcmp(&a, &b, sizeof a) < 0; }
};

CriticalSection ClassRegistryLock;
std::map<std::wstring, CLSID> class_ids;
std::map<CLSID, ComPtr<IClassFactory>, ClassIdLess> factories;

std::optional<CLSID> FindClassId(std::wstring_view prog_id) {
    const std::wstring key = LowerCase(prog_id);
    ScopedLock lock(ClassRegistryLock);
    const auto found = class_ids.find(key);
    return found == class_ids.end() ? std::nullopt : std::optional(found->second);
}

// Answers a counted reference, so the factory survives a Clear on another thread while the caller
// uses it.
ComPtr<IClassFactory> FindFactory(REFCLSID class_id) {
    ScopedLock lock(ClassRegistryLock);
    const auto found = factories.find(class_id);
    return found == factories.end() ? nullptr : found->second;
}

HRESULT WINAPI HookedCLSIDFromProgIDEx(LPCOLESTR prog_id, CLSID* class_id) {
    return ClassRegistry::CLSIDFromProgID(prog_id, class_id);
}

HRESULT WINAPI HookedCoGetClassObject(REFCLSID class_id, DWORD context, void* server, REFIID iid, void** out);

const Hook class_id_from_prog_id("ole32.dll", "CLSIDFromProgID", ClassRegistry::CLSIDFromProgID);
const Hook class_id_from_prog_id_ex("ole32.dll", "CLSIDFromProgIDEx", HookedCLSIDFromProgIDEx);
const Hook get_class_object("ole32.dll", "CoGetClassObject", HookedCoGetClassObject);
const Hook create_instance("ole32.dll", "CoCreateInstance", HookedCoCreateInstance);

HRESULT WINAPI HookedCoGetClassObject(REFCLSID class_id, DWORD context, void* server, REFIID iid, void** out) {
    // Any failure, not just an unknown class, passes the request on, and the caller then gets the
    // platform's status.
    if (SUCCEEDED(ClassRegistry::GetClassObject(class_id, iid, out))) return S_OK;
    return get_class_object.real()(class_id, context, server, iid, out);
}

}  // namespace

void ClassRegistry::Register(std::wstring_view prog_id, REFCLSID class_id, ComPtr<IClassFactory> factory) {
    ScopedLock lock(ClassRegistryLock);
    if (!prog_id.empty()) class_ids[LowerCase(prog_id)] = class_id;
    // The replaced factory moves into the parameter, which outlives the lock, so its release runs
    // outside it.
    std::swap(factories[class_id], factory);
}

void ClassRegistry::Clear() {
    // Declared before the lock and so destroyed after it: releasing a factory may run code that
    // should not hold the lock.
    decltype(factories) released;
    ScopedLock lock(ClassRegistryLock);
    class_ids.clear();
    factories.swap(released);
}

bool ClassRegistry::IsRegistered(REFCLSID class_id) {
    return static_cast<bool>(FindFactory(class_id));
}

HRESULT WINAPI ClassRegistry::CLSIDFromProgID(LPCOLESTR prog_id, CLSID* class_id) {
    if (!prog_id || !class_id) return E_INVALIDARG;
    return CatchStatus([&] {
        if (const auto found = FindClassId(prog_id)) {
            *class_id = *found;
            return S_OK;
        }
        // Names that neither the maps nor the platform know may still be a class id written as
        // text.
        return SUCCEEDED(class_id_from_prog_id.real()(prog_id, class_id)) ? S_OK : CLSIDFromString(prog_id, class_id);
    });
}

HRESULT ClassRegistry::GetClassObject(REFCLSID class_id, REFIID iid, void** out) {
    const auto factory = FindFactory(class_id);
    return factory ? factory->QueryInterface(iid, out) : CO_E_CLASSSTRING;
}

HRESULT ClassRegistry::CreateInstance(REFCLSID class_id, IUnknown* outer, REFIID iid, void** out) {
    const auto factory = FindFactory(class_id);
    return factory ? factory->CreateInstance(outer, iid, out) : CO_E_CLASSSTRING;
}

HRESULT WINAPI HookedCoCreateInstance(REFCLSID class_id, IUnknown* outer, DWORD context, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IClassFactory> factory;
    // Creation goes by way of the class object, so that own and installed classes take the same
    // path.
    RETURN_IF_FAILED(HookedCoGetClassObject(class_id, context, nullptr, IID_IClassFactory, factory.PutVoid()));
    return factory->CreateInstance(outer, iid, out);
}

HRESULT PlatformCoCreateInstance(REFCLSID class_id, DWORD context, REFIID iid, void** out) {
    // Passes the maps by, even while the import tables are patched, because real() holds the
    // platform's address.
    return create_instance.real()(class_id, nullptr, context, iid, out);
}

}  // namespace tavrix
