// Which Windows this is, and the choice between a function's narrow and wide forms that follows from it.
#pragma once

#include <string>
#include <type_traits>

#include "platform/text.h"
#include "platform/win32.h"

namespace tavrix {

// The process-wide flag that tells the 9x family from NT.
bool IsWindows9x();

// Whether the desktop shell's window existed when this was first asked, which start-up does at once. Without it nobody
// is there to answer a window.
bool IsInteractiveSession();

// Whether the library is one of Wine's own, some of whose exports do nothing but end the process.
bool IsWineLibrary(HMODULE library);

namespace detail {

// A wide text argument in narrow form, for the length of one call.
class NarrowArgument {
public:
    explicit NarrowArgument(const wchar_t* text) : present_(text != nullptr), text_(text ? Narrow(text) : "") {}
    operator const char*() const { return present_ ? text_.c_str() : nullptr; }

private:
    bool present_;
    std::string text_;
};

template <typename T>
auto ToNarrowArgument(T argument) {
    if constexpr (std::is_same_v<T, const wchar_t*> || std::is_same_v<T, wchar_t*>) {
        return NarrowArgument(argument);
    } else {
        return argument;
    }
}

}  // namespace detail

// Calls `wide` with the arguments, or on Windows 9x `narrow` with each wide text among them converted:
//     CallNarrowOrWide(DeleteFileA, DeleteFileW, path.c_str())
// For functions that only read their texts.
template <typename NarrowFunction, typename WideFunction, typename... Arguments>
auto CallNarrowOrWide(NarrowFunction narrow, WideFunction wide, Arguments... arguments) {
    return IsWindows9x() ? narrow(detail::ToNarrowArgument(arguments)...) : wide(arguments...);
}

}  // namespace tavrix
