#include "storage/streams/console_stream.h"

#include <algorithm>
#include <array>

#include "platform/bstr.h"
#include "platform/text.h"
#include "platform/windows_family.h"

namespace tavrix {
namespace {

constexpr DWORD kConsoleReadUnits = 1024;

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

// A console takes and gives wide text, which the stream's bytes are made from and into in the thread's code page, the
// stream's own while it converts; its narrow calls would use the console's code page instead.
HRESULT CKivConsole::DeviceRead(void* buffer, ULONG count, ULONG* read) {
    if (on_terminal()) return StatusOf(ReadFile(input_, buffer, count, read, nullptr));
    if (IsWindows9x()) return StatusOf(ReadConsoleA(input_, buffer, count, read, nullptr));
    ScopedLock lock(input_lock_);
    if (console_input_.empty()) {
        std::array<wchar_t, kConsoleReadUnits> units;
        DWORD got = 0;
        RETURN_IF_FAILED(StatusOf(ReadConsoleW(input_, units.data(), units.size(), &got, nullptr)));
        console_input_ = Narrow(std::wstring_view(units.data(), got));
    }
    *read = static_cast<ULONG>(std::min<size_t>(count, console_input_.size()));
    std::copy_n(console_input_.begin(), *read, static_cast<char*>(buffer));
    console_input_.erase(0, *read);
    return S_OK;
}

HRESULT CKivConsole::DeviceWrite(const void* buffer, ULONG count, ULONG* written) {
    const std::string_view bytes(static_cast<const char*>(buffer), count);
    if (!on_terminal()) {
        if (IsWindows9x()) return StatusOf(WriteConsoleA(output_, buffer, count, written, nullptr));
        const std::wstring text = Widen(bytes);
        DWORD sent = 0;
        RETURN_IF_FAILED(
            StatusOf(WriteConsoleW(output_, text.data(), static_cast<DWORD>(text.size()), &sent, nullptr)));
        *written =
            sent == text.size() ? count : static_cast<ULONG>(Narrow(std::wstring_view(text).substr(0, sent)).size());
        return S_OK;
    }
    const std::string lines = WithoutReturnsBeforeLineFeeds(bytes);
    DWORD sent = 0;
    RETURN_IF_FAILED(StatusOf(WriteFile(output_, lines.data(), static_cast<DWORD>(lines.size()), &sent, nullptr)));
    // The caller counts its own bytes.
    *written = sent == lines.size() ? count : sent;
    return S_OK;
}

}  // namespace tavrix
