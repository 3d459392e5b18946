#include "storage/streams/console_stream.h"

#include <array>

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
    return ReturnString(IsWindows9x() ? Widen(ReadTitle(GetConsoleTitleA)) : ReadTitle(GetConsoleTitleW), title);
}

HRESULT CKivConsole::put_Caption(BSTR title) {
    return StatusOf(CallNarrowOrWide(SetConsoleTitleA, SetConsoleTitleW, title));
}

}  // namespace tavrix
