// Sole ownership of a platform resource.
#pragma once

#include <utility>

#include "platform/win32.h"

namespace tavrix {

// Owns a handle or pointer and gives it back with `Close`, which must be a function of this program (the address of an
// imported one is no constant). Null and INVALID_HANDLE_VALUE both mean none, and read back as null.
template <typename Handle, auto Close>
class UniqueResource {
public:
    UniqueResource() = default;
    explicit UniqueResource(Handle handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    UniqueResource(UniqueResource&& other) noexcept : handle_(other.Detach()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        Reset(other.Detach());
        return *this;
    }
    ~UniqueResource() { Reset(); }

    explicit operator bool() const { return handle_ != nullptr; }
    Handle get() const { return handle_; }

    // For a function that answers the handle through a pointer.
    Handle* Put() {
        Reset();
        return &handle_;
    }

    [[nodiscard]] Handle Detach() { return std::exchange(handle_, nullptr); }

    // Keeps the thread's last error, which a caller is often about to read.
    void Reset(Handle handle = nullptr) {
        const Handle old = std::exchange(handle_, handle == INVALID_HANDLE_VALUE ? nullptr : handle);
        if (!old) return;
        const DWORD error = GetLastError();
        Close(old);
        SetLastError(error);
    }

private:
    Handle handle_ = nullptr;
};

namespace detail {

inline void CloseKernelHandle(HANDLE handle) {
    CloseHandle(handle);
}

inline void CloseFindHandle(HANDLE handle) {
    FindClose(handle);
}

inline void CloseModule(HMODULE module) {
    FreeLibrary(module);
}

inline void CloseRegistryKey(HKEY key) {
    RegCloseKey(key);
}

inline void FreeTaskMemory(void* memory) {
    CoTaskMemFree(memory);
}

}  // namespace detail

using UniqueHandle = UniqueResource<HANDLE, detail::CloseKernelHandle>;
using UniqueFindHandle = UniqueResource<HANDLE, detail::CloseFindHandle>;
using UniqueModule = UniqueResource<HMODULE, detail::CloseModule>;
using UniqueRegistryKey = UniqueResource<HKEY, detail::CloseRegistryKey>;
template <typename T>
using UniqueTaskMemory = UniqueResource<T*, detail::FreeTaskMemory>;

// A function of a loaded module by its name, or null. `Function` is its pointer type.
template <typename Function>
Function FindFunction(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace tavrix
