#pragma once

#include "storage/streams/base_stream.h"

namespace tavrix {

struct IConsole : IDispatch {
    static constexpr IID kIid = InterfaceId("IConsole");
    static CKivTypeInfo type_info;

    STDMETHOD(get_Caption)(BSTR* title) = 0;
    STDMETHOD(put_Caption)(BSTR title) = 0;
};

// The stream over the process's console, which must exist before this does. It can't tell where its data ends.
class CKivConsole : public Scriptable<IConsole, CKivBaseStream> {
public:
    STDMETHODIMP get_Caption(BSTR* title) override;
    STDMETHODIMP put_Caption(BSTR title) override;

private:
    HRESULT DeviceRead(void* buffer, ULONG count, ULONG* read) override {
        return StatusOf(ReadConsoleA(input_, buffer, count, read, nullptr));
    }
    HRESULT DeviceWrite(const void* buffer, ULONG count, ULONG* written) override {
        return StatusOf(WriteConsoleA(output_, buffer, count, written, nullptr));
    }
    HRESULT DeviceEndOfStream(bool*) override { return E_NOTIMPL; }

    const HANDLE input_ = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output_ = GetStdHandle(STD_OUTPUT_HANDLE);
};

}  // namespace tavrix
