/*
 * Redirects calls by overwriting the addresses in the import tables of loaded modules. Each static
 * Hook links itself into one list, which Redirect and Restore search by address in opposite
 * directions. PatchImports walks all modules with one of the two, and the hooked loader functions
 * repeat the walk for modules that arrive later. The list is not locked, so it must be complete
 * before the first patch.
 */
#include "core/api_hook.h"

#include <atomic>
#include <utility>

#include "platform/lock.h"
#include "platform/unique_handle.h"

namespace tavrix {
namespace {

// Set at compile time, so that hooks in any source file can join the list whatever order the
// static objects are constructed in.
constinit const ApiHook* first_hook = nullptr;
constinit std::atomic<bool> hooks_are_on = false;

// Keeps two threads from undoing each other's change of a page's protection. The loader is never called under it, since
// a thread inside the loader may be waiting for it.
CriticalSection ApiHookListLock;

void WriteSlot(void** slot, void* address) {
    ScopedLock lock(ApiHookListLock);
    DWORD protection = 0;
    // The page may hold code that another thread is running.
    if (!VirtualProtect(slot, sizeof *slot, PAGE_EXECUTE_READWRITE, &protection)) return;
    // The exchange is atomic: a thread that calls through the slot meanwhile gets the old address
    // or the new one, never a mixture.
    InterlockedExchangePointer(slot, address);
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}

void PatchModule(HMODULE module, void* (*translate)(void*)) {
    auto* const base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return;
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (headers->Signature != IMAGE_NT_SIGNATURE || headers->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC)
        return;

    const IMAGE_DATA_DIRECTORY& directory = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    const auto* imports = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    // The directory's size and an empty descriptor each end the list. A module without imports has
    // size zero, and nothing is read.
    for (size_t i = 0; i < directory.Size / sizeof *imports && imports[i].Name && imports[i].FirstThunk; ++i) {
        // These slots hold the addresses that the loader filled in, up to a null. Comparing
        // addresses also finds functions that were imported by number.
        for (auto** slot = reinterpret_cast<void**>(base + imports[i].FirstThunk); *slot; ++slot) {
            // Unchanged slots are not written, which spares two changes of protection for each.
            if (void* address = translate(*slot); address != *slot) WriteSlot(slot, address);
        }
    }
}

// Each module is held by a reference while it is patched, so that no other thread can unload it meanwhile.
void PatchAllModules(void* (*translate)(void*)) {
    MEMORY_BASIC_INFORMATION region;
    for (const char* address = nullptr; VirtualQuery(address, &region, sizeof region) != 0;
         address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        // A module has several regions, and only the first starts where the allocation does. That
        // is where its headers are, so each module is patched once.
        if (region.State != MEM_COMMIT || region.Type != MEM_IMAGE || region.BaseAddress != region.AllocationBase) {
            continue;
        }
        UniqueModule module;
        if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, address, module.Put())) {
            PatchModule(module.get(), translate);
        }
    }
}

HMODULE AfterLoading(HMODULE module) {
    if (module && hooks_are_on) {
        // The walk makes platform calls of its own, and the caller must still find the error code
        // that the loader left.
        const DWORD error = GetLastError();
        PatchAllModules(ApiHook::Redirect);
        SetLastError(error);
    }
    return module;
}

// Declared ahead because the hooks below need their addresses, while their bodies need the hooks.
HMODULE WINAPI HookedLoadLibraryA(LPCSTR name);
HMODULE WINAPI HookedLoadLibraryW(LPCWSTR name);
HMODULE WINAPI HookedLoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags);
HMODULE WINAPI HookedLoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags);
FARPROC WINAPI HookedGetProcAddress(HMODULE module, LPCSTR name);

const Hook load_library_a("kernel32.dll", "LoadLibraryA", HookedLoadLibraryA);
const Hook load_library_w("kernel32.dll", "LoadLibraryW", HookedLoadLibraryW);
const Hook load_library_ex_a("kernel32.dll", "LoadLibraryExA", HookedLoadLibraryExA);
const Hook load_library_ex_w("kernel32.dll", "LoadLibraryExW", HookedLoadLibraryExW);
const Hook get_proc_address("kernel32.dll", "GetProcAddress", HookedGetProcAddress);

HMODULE WINAPI HookedLoadLibraryA(LPCSTR name) {
    return AfterLoading(load_library_a.real()(name));
}

HMODULE WINAPI HookedLoadLibraryW(LPCWSTR name) {
    return AfterLoading(load_library_w.real()(name));
}

HMODULE WINAPI HookedLoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags) {
    return AfterLoading(load_library_ex_a.real()(name, file, flags));
}

HMODULE WINAPI HookedLoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags) {
    return AfterLoading(load_library_ex_w.real()(name, file, flags));
}

FARPROC WINAPI HookedGetProcAddress(HMODULE module, LPCSTR name) {
    // A function that is looked up at run time passes no import table, so its address is exchanged
    // here.
    return reinterpret_cast<FARPROC>(ApiHook::Redirect(reinterpret_cast<void*>(get_proc_address.real()(module, name))));
}

}  // namespace

// Joins the list only when the function was found, and so depends on real_ being initialized
// first. The module's reference is kept, which keeps the address valid.
ApiHook::ApiHook(const char* module, const char* name, void* replacement)
    : real_(FindFunction<void*>(LoadLibraryA(module), name)),
      replacement_(replacement),
      next_(real_ ? std::exchange(first_hook, this) : nullptr) {}

void ApiHook::PatchImports(bool on) {
    // The flag changes before the walk, so that a module loaded during it is patched by its own
    // loader call.
    hooks_are_on = on;
    PatchAllModules(on ? Redirect : Restore);
}

void* ApiHook::Redirect(void* address) {
    for (const ApiHook* hook = first_hook; hook; hook = hook->next_) {
        if (hook->real_ == address) return hook->replacement_;
    }
    return address;
}

void* ApiHook::Restore(void* address) {
    for (const ApiHook* hook = first_hook; hook; hook = hook->next_) {
        if (hook->replacement_ == address) return hook->real_;
    }
    return address;
}

}  // namespace tavrix
