// Replaces platform functions in the import tables of every module of the process, its own included.
#pragma once

#include "platform/scope.h"
#include "platform/win32.h"

namespace tavrix {

// One replaced function. Every hook is a static object, and so known before the tables are first patched.
class ApiHook : NonCopyable {
public:
    // Installs every replacement, or puts every real function back, in all loaded modules. While they are installed, a
    // module that is loaded later is patched before its loader returns. Any thread may call.
    static void PatchImports(bool on);

    // The replacement when the address is that of a hooked function, else the address.
    static void* Redirect(void* address);

protected:
    // A function that this Windows lacks is never hooked.
    ApiHook(const char* module, const char* name, void* replacement);

    void* real_;

private:
    static void* Restore(void* address);

    void* replacement_;
    const ApiHook* next_;
};

//     const Hook create_file_hook("kernel32.dll", "CreateFileA", HookedCreateFileA);
template <typename Function>
class Hook : public ApiHook {
public:
    Hook(const char* module, const char* name, Function replacement)
        : ApiHook(module, name, reinterpret_cast<void*>(replacement)) {}

    // The platform's function, whatever the import tables hold.
    Function real() const { return reinterpret_cast<Function>(real_); }
};

}  // namespace tavrix
