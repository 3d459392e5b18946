#pragma once

#include <functional>
#include <string>

#include "storage/streams/base_stream.h"

namespace tavrix {

struct ICommStream : IDispatch {
    static constexpr IID kIid = InterfaceId("ICommStream");
    static CKivTypeInfo type_info;

    STDMETHOD(get_BaudRate)(LONG* rate) = 0;
    STDMETHOD(put_BaudRate)(LONG rate) = 0;
    STDMETHOD(get_DataBits)(short* bits) = 0;
    STDMETHOD(put_DataBits)(short bits) = 0;
    STDMETHOD(get_Handshaking)(short* kinds) = 0;
    STDMETHOD(put_Handshaking)(short kinds) = 0;
    STDMETHOD(get_Parity)(short* parity) = 0;
    STDMETHOD(put_Parity)(short parity) = 0;
    STDMETHOD(get_ReadTimeout)(LONG* milliseconds) = 0;
    STDMETHOD(put_ReadTimeout)(LONG milliseconds) = 0;
    STDMETHOD(get_StopBits)(short* bits) = 0;
    STDMETHOD(put_StopBits)(short bits) = 0;
    STDMETHOD(get_WriteTimeout)(LONG* milliseconds) = 0;
    STDMETHOD(put_WriteTimeout)(LONG milliseconds) = 0;
    STDMETHOD(Config)(VARIANT settings) = 0;
    STDMETHOD(Open)(short port, VARIANT settings) = 0;
};

// "Tavrix.Comm": a stream over a serial port. A transfer that moves no byte in its time is ERROR_TIMEOUT.
class CKivCommStream : public Scriptable<ICommStream, CKivBaseStream> {
public:
    static constexpr CLSID kClassId = ClassId("Comm");

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP get_BaudRate(LONG* rate) override;
    STDMETHODIMP put_BaudRate(LONG rate) override;
    STDMETHODIMP get_DataBits(short* bits) override;
    STDMETHODIMP put_DataBits(short bits) override;
    STDMETHODIMP get_Handshaking(short* kinds) override;
    STDMETHODIMP put_Handshaking(short kinds) override;
    STDMETHODIMP get_Parity(short* parity) override;
    STDMETHODIMP put_Parity(short parity) override;
    STDMETHODIMP get_ReadTimeout(LONG* milliseconds) override;
    STDMETHODIMP put_ReadTimeout(LONG milliseconds) override;
    STDMETHODIMP get_StopBits(short* bits) override;
    STDMETHODIMP put_StopBits(short bits) override;
    STDMETHODIMP get_WriteTimeout(LONG* milliseconds) override;
    STDMETHODIMP put_WriteTimeout(LONG milliseconds) override;
    STDMETHODIMP Config(VARIANT settings) override;
    STDMETHODIMP Open(short port, VARIANT settings) override;

protected:
    HRESULT DeviceRead(void* buffer, ULONG count, ULONG* read) override;
    HRESULT DeviceWrite(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT DeviceEndOfStream(bool*) override { return E_NOTIMPL; }

private:
    using Timeout = DWORD COMMTIMEOUTS::*;

    // Changes the copy of the line settings, which keeps the change even if the port refuses it.
    HRESULT ChangeLine(const std::function<void(DCB&)>& change);
    HRESULT ApplySettings(const std::wstring& settings);
    HRESULT ShowDialog();

    HRESULT GetTimeout(Timeout timeout, LONG* milliseconds);
    HRESULT SetTimeout(Timeout timeout, LONG milliseconds);

    Guarded<std::string> port_name_;
    Guarded<DCB> line_;
};

}  // namespace tavrix
