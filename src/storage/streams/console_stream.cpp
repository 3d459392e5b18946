#include "storage/streams/console_stream.h"

#include <array>

#include "platform/bstr.h"
#include "platform/windows_family.h"

namespace tavrix {
namespace {

template <typename Char>
std::basic_string<Char> ReadTitle(DWORD(WINAPI* read)(Char*, DWORD)) {
    std::array<Char, 1024> title{};
    read(title.data(), title.size());
    title.back() = 0;
    return title.data();
}

}  // namespace

const InterfaceRow kConsoleMembers[] = {
    Get<&IConsole::get_Caption>(L"Caption", 0x65),
    Put<&IConsole::put_Caption>(L"Caption", 0x65),
};

CKivTypeInfo IConsole::type_info(kIid, L"IConsole", kConsoleMembers, &IBaseStream::type_info);

HRESULT CKivConsole::get_Caption(BSTR* title) {
    if (on_terminal()) {
        ScopedLock lock(caption_lock_);
        return ReturnString(*terminal_caption_, title);
    }
    return ReturnString(IsWindows9x() ? Widen(ReadTitle(GetConsoleTitleA)) : ReadTitle(GetConsoleTitleW), title);
}

HRESULT CKivConsole::put_Caption(BSTR title) {
    if (on_terminal()) {
        ScopedLock lock(caption_lock_);
        terminal_caption_ = ViewOf(title);
        return S_OK;
    }
    return StatusOf(CallNarrowOrWide(SetConsoleTitleA, SetConsoleTitleW, title));
}

HRESULT CKivConsole::DeviceRead(void* buffer, ULONG count, ULONG* read) {
    if (on_terminal()) return StatusOf(ReadFile(input_, buffer, count, read, nullptr));
    return StatusOf(ReadConsoleA(input_, buffer, count, read, nullptr));
}

HRESULT CKivConsole::DeviceWrite(const void* buffer, ULONG count, ULONG* written) {
    if (on_terminal()) return StatusOf(WriteFile(output_, buffer, count, written, nullptr));
    return StatusOf(WriteConsoleA(output_, buffer, count, written, nullptr));
}

}  // namespace tavrix
