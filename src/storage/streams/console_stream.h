#pragma once

#include <optional>

#include "platform/lock.h"
#include "platform/terminal.h"
#include "storage/streams/base_stream.h"

namespace tavrix {

struct IConsole : IDispatch {
    static constexpr IID kIid = InterfaceId("IConsole");
    static CKivTypeInfo type_info;

    STDMETHOD(get_Caption)(BSTR* title) = 0;
    STDMETHOD(put_Caption)(BSTR title) = 0;
};

// The stream over the process's console, which must exist before this does; or over the terminal that the program was
// started from, which then serves as its console. It can't tell where its data ends.
class CKivConsole : public Scriptable<IConsole, CKivBaseStream> {
public:
    CKivConsole() = default;
    // A terminal has no title to change, so the caption is kept here and starts as `caption`.
    CKivConsole(const Terminal& terminal, std::wstring caption)
        : input_(terminal.input), output_(terminal.output), terminal_caption_(std::move(caption)) {}

    STDMETHODIMP get_Caption(BSTR* title) override;
    STDMETHODIMP put_Caption(BSTR title) override;

private:
    HRESULT DeviceRead(void* buffer, ULONG count, ULONG* read) override;
    HRESULT DeviceWrite(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT DeviceEndOfStream(bool*) override { return E_NOTIMPL; }
    bool on_terminal() const { return terminal_caption_.has_value(); }

    // What a console gave beyond the bytes that a read asked for.
    CriticalSection input_lock_;
    std::string console_input_;
    const HANDLE input_ = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output_ = GetStdHandle(STD_OUTPUT_HANDLE);
    // Present for a terminal only.
    CriticalSection caption_lock_;
    std::optional<std::wstring> terminal_caption_;
};

}  // namespace tavrix
