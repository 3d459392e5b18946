#pragma once

#include "platform/com_ptr.h"
#include "platform/lock.h"

#include <activdbg.h>

namespace tavrix {

inline constexpr CLSID kProcessDebugManagerClass = {
    0x78A51822, 0x51F4, 0x11D0, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};

// The process as the platform's script debugger knows it. It is announced when the first script asks for debugging.
class DebugApplication {
public:
    ~DebugApplication();

    // Null where the platform has no debug manager. Any thread may call.
    ComPtr<IDebugApplication> Get();

    // A document of this application, attached at its root. Null where Get is.
    ComPtr<IDebugDocumentHelper> CreateDocument(const wchar_t* name);

private:
    HRESULT Announce();

    CriticalSection lock_;
    ComPtr<IProcessDebugManager> manager_;
    ComPtr<IDebugApplication> application_;
    DWORD cookie_ = 0;
};

}  // namespace tavrix
