// The process's own classes. Once the import tables are patched, everyone in the process who creates an object by
// ProgID or class id, the script engines included, finds these before the platform's.
#pragma once

#include <string_view>

#include "platform/com_ptr.h"

namespace tavrix {

// Any thread may call.
class ClassRegistry {
public:
    // Replaces earlier entries. The ProgID may be empty, and is found in any case.
    static void Register(std::wstring_view prog_id, REFCLSID class_id, ComPtr<IClassFactory> factory);
    static void Clear();

    static bool IsRegistered(REFCLSID class_id);

    // This registry, then the platform's, then the text as a class id in braces.
    static HRESULT WINAPI CLSIDFromProgID(LPCOLESTR prog_id, CLSID* class_id);

    // These two know only this registry; any other class is CO_E_CLASSSTRING.
    static HRESULT GetClassObject(REFCLSID class_id, REFIID iid, void** out);
    static HRESULT CreateInstance(REFCLSID class_id, IUnknown* outer, REFIID iid, void** out);
};

// This registry first, then the platform's class object.
HRESULT WINAPI HookedCoCreateInstance(REFCLSID class_id, IUnknown* outer, DWORD context, REFIID iid, void** out);

// The platform's own CoCreateInstance, past the hook.
HRESULT PlatformCoCreateInstance(REFCLSID class_id, DWORD context, REFIID iid, void** out);

}  // namespace tavrix
