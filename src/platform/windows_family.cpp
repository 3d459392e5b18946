#include "platform/windows_family.h"

namespace tavrix {

bool IsWindows9x() {
    constexpr DWORD kNotNtBit = 0x80000000;
    static const bool is_9x = (GetVersion() & kNotNtBit) != 0;
    return is_9x;
}

bool IsInteractiveSession() {
    static const bool interactive = FindWindowA("progman", nullptr) != nullptr;
    return interactive;
}

}  // namespace tavrix
