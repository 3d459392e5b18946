/*
 * Answers questions about the system; the two without an argument are settled on their first call.
 */
#include "platform/windows_family.h"

namespace tavrix {

bool IsWindows9x() {
    constexpr DWORD kNotNtBit = 0x80000000;
    static const bool is_9x = (GetVersion() & kNotNtBit) != 0;
    return is_9x;
}

bool IsWineLibrary(HMODULE library) {
    constexpr std::string_view kSignature = "Wine builtin DLL";
    // A module handle is its image's address. The bytes there are read only after the null test
    // below.
    const char* const behind_header = reinterpret_cast<const char*>(library) + sizeof(IMAGE_DOS_HEADER);
    return library && std::string_view(behind_header, kSignature.size()) == kSignature;
}

bool IsInteractiveSession() {
    static const bool interactive = FindWindowA("progman", nullptr) != nullptr;
    return interactive;
}

}  // namespace tavrix
