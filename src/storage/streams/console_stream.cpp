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

// A terminal's line discipline turns a line feed into CR LF by itself.
std::string WithoutReturnsBeforeLineFeeds(std::string_view bytes) {
    std::string lines;
    lines.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n') lines += bytes[i];
    }
    return lines;
}

}  // namespace

CKivConsole::CKivConsole(const Terminal& terminal, std::wstring caption)
    : input_(terminal.input), output_(terminal.output), terminal_caption_(std::move(caption)) {
    if (terminal.code_page) put_CodePage(static_cast<LONG>(terminal.code_page));
}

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
    if (!on_terminal()) return StatusOf(WriteConsoleA(output_, buffer, count, written, nullptr));
    const std::string lines = WithoutReturnsBeforeLineFeeds(std::string_view(static_cast<const char*>(buffer), count));
    DWORD sent = 0;
    RETURN_IF_FAILED(StatusOf(WriteFile(output_, lines.data(), static_cast<DWORD>(lines.size()), &sent, nullptr)));
    // The caller counts its own bytes.
    *written = sent == lines.size() ? count : sent;
    return S_OK;
}

}  // namespace tavrix
