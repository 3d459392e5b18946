#include "storage/streams/comm_stream.h"

#include "platform/windows_family.h"

namespace tavrix {
namespace {

constexpr short kMaxDataBits = 8;
constexpr short kSoftwareHandshake = 1;
constexpr short kHardwareHandshake = 2;

HRESULT SettingsText(const VARIANT& settings, std::wstring* text) {
    return IsMissing(settings) ? S_OK : VariantToWideString(settings, text);
}

HRESULT TransferStatus(HRESULT status, ULONG wanted, ULONG moved) {
    return SUCCEEDED(status) && wanted > 0 && moved == 0 ? Win32Status(ERROR_TIMEOUT) : status;
}

}  // namespace

const InterfaceRow kCommStreamMembers[] = {
    Get<&ICommStream::get_BaudRate>(L"BaudRate", 0x65),
    Put<&ICommStream::put_BaudRate>(L"BaudRate", 0x65),
    Get<&ICommStream::get_DataBits>(L"DataBits", 0x66),
    Put<&ICommStream::put_DataBits>(L"DataBits", 0x66),
    Get<&ICommStream::get_Handshaking>(L"Handshaking", 0x67),
    Put<&ICommStream::put_Handshaking>(L"Handshaking", 0x67),
    Get<&ICommStream::get_Parity>(L"Parity", 0x68),
    Put<&ICommStream::put_Parity>(L"Parity", 0x68),
    Get<&ICommStream::get_ReadTimeout>(L"ReadTimeout", 0x69),
    Put<&ICommStream::put_ReadTimeout>(L"ReadTimeout", 0x69),
    Get<&ICommStream::get_StopBits>(L"StopBits", 0x6A),
    Put<&ICommStream::put_StopBits>(L"StopBits", 0x6A),
    Get<&ICommStream::get_WriteTimeout>(L"WriteTimeout", 0x6B),
    Put<&ICommStream::put_WriteTimeout>(L"WriteTimeout", 0x6B),
    Method<&ICommStream::Config>(L"Config", 0x6C, Optional()),
    Method<&ICommStream::Open>(L"Open", 0x6D, Optional()),
};

CKivTypeInfo ICommStream::type_info(kIid, L"ICommStream", kCommStreamMembers, &IBaseStream::type_info);

HRESULT CKivCommStream::get_BaudRate(LONG* rate) {
    *rate = static_cast<LONG>(line_.Get().BaudRate);
    return S_OK;
}

HRESULT CKivCommStream::put_BaudRate(LONG rate) {
    return ChangeLine([&](DCB& line) { line.BaudRate = rate; });
}

HRESULT CKivCommStream::get_DataBits(short* bits) {
    *bits = line_.Get().ByteSize;
    return S_OK;
}

HRESULT CKivCommStream::put_DataBits(short bits) {
    if (bits < 0 || bits > kMaxDataBits) return E_INVALIDARG;
    return ChangeLine([&](DCB& line) { line.ByteSize = static_cast<BYTE>(bits); });
}

HRESULT CKivCommStream::get_Handshaking(short* kinds) {
    const DCB line = line_.Get();
    *kinds = (line.fOutX || line.fInX ? kSoftwareHandshake : 0) | (line.fOutxCtsFlow ? kHardwareHandshake : 0);
    return S_OK;
}

HRESULT CKivCommStream::put_Handshaking(short kinds) {
    if (kinds & ~(kSoftwareHandshake | kHardwareHandshake)) return E_INVALIDARG;
    return ChangeLine([&](DCB& line) {
        line.fOutX = line.fInX = (kinds & kSoftwareHandshake) != 0;
        line.fOutxCtsFlow = (kinds & kHardwareHandshake) != 0;
        line.fRtsControl = line.fOutxCtsFlow ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_DISABLE;
    });
}

HRESULT CKivCommStream::get_Parity(short* parity) {
    const DCB line = line_.Get();
    *parity = line.fParity ? line.Parity : NOPARITY;
    return S_OK;
}

HRESULT CKivCommStream::put_Parity(short parity) {
    if (parity < NOPARITY || parity > SPACEPARITY) return E_INVALIDARG;
    return ChangeLine([&](DCB& line) {
        line.Parity = static_cast<BYTE>(parity);
        line.fParity = parity != NOPARITY;
    });
}

HRESULT CKivCommStream::get_ReadTimeout(LONG* milliseconds) {
    return GetTimeout(&COMMTIMEOUTS::ReadTotalTimeoutConstant, milliseconds);
}

HRESULT CKivCommStream::put_ReadTimeout(LONG milliseconds) {
    return SetTimeout(&COMMTIMEOUTS::ReadTotalTimeoutConstant, milliseconds);
}

HRESULT CKivCommStream::get_StopBits(short* bits) {
    *bits = line_.Get().StopBits;
    return S_OK;
}

HRESULT CKivCommStream::put_StopBits(short bits) {
    if (bits < ONESTOPBIT || bits > TWOSTOPBITS) return E_INVALIDARG;
    return ChangeLine([&](DCB& line) { line.StopBits = static_cast<BYTE>(bits); });
}

HRESULT CKivCommStream::get_WriteTimeout(LONG* milliseconds) {
    return GetTimeout(&COMMTIMEOUTS::WriteTotalTimeoutConstant, milliseconds);
}

HRESULT CKivCommStream::put_WriteTimeout(LONG milliseconds) {
    return SetTimeout(&COMMTIMEOUTS::WriteTotalTimeoutConstant, milliseconds);
}

HRESULT CKivCommStream::Config(VARIANT settings) {
    if (!device().handle) return E_HANDLE;
    std::wstring text;
    RETURN_IF_FAILED(SettingsText(settings, &text));
    return text.empty() ? ShowDialog() : ApplySettings(text);
}

HRESULT CKivCommStream::Open(short port, VARIANT settings) {
    RETURN_IF_FAILED(Close());
    const std::string name = "COM" + std::to_string(port);
    // Only the first nine ports are known by their bare names.
    const std::string path = port > 9 ? R"(\\.\)" + name : name;
    UniqueHandle handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) return LastErrorStatus();
    const auto stream = MakeObject<HandleStream>(std::move(handle));
    RETURN_IF_FAILED(SetDevice({stream, StreamType::kOther, stream->handle()}));
    port_name_.Set(name);

    COMMTIMEOUTS wait_for_ever{};
    RETURN_IF_FAILED(StatusOf(SetCommTimeouts(stream->handle(), &wait_for_ever)));
    std::wstring text;
    RETURN_IF_FAILED(SettingsText(settings, &text));
    DCB line{};
    line.DCBlength = sizeof line;
    RETURN_IF_FAILED(StatusOf(GetCommState(stream->handle(), &line)));
    line_.Set(line);
    return text.empty() ? S_OK : ApplySettings(text);
}

HRESULT CKivCommStream::DeviceRead(void* buffer, ULONG count, ULONG* read) {
    const HRESULT status = CKivBaseStream::DeviceRead(buffer, count, read);
    return TransferStatus(status, count, *read);
}

HRESULT CKivCommStream::DeviceWrite(const void* buffer, ULONG count, ULONG* written) {
    const HRESULT status = CKivBaseStream::DeviceWrite(buffer, count, written);
    return TransferStatus(status, count, *written);
}

HRESULT CKivCommStream::ChangeLine(const std::function<void(DCB&)>& change) {
    DCB line = line_.Get();
    change(line);
    line_.Set(line);
    const Device port = device();
    return port.handle ? StatusOf(SetCommState(port.handle, &line)) : E_HANDLE;
}

HRESULT CKivCommStream::ApplySettings(const std::wstring& settings) {
    DCB built = line_.Get();
    RETURN_IF_FAILED(StatusOf(CallNarrowOrWide(BuildCommDCBA, BuildCommDCBW, settings.c_str(), &built)));
    return ChangeLine([&](DCB& line) {
        line = built;
        // The platform sets the kind of parity but leaves its check as it was, and Parity would read as none.
        line.fParity = line.Parity != NOPARITY;
    });
}

HRESULT CKivCommStream::ShowDialog() {
    COMMCONFIG config{};
    config.dwSize = sizeof config;
    config.wVersion = 1;
    config.dcb = line_.Get();
    config.dwProviderSubType = PST_RS232;
    if (!CommConfigDialogA(port_name_.Get().c_str(), GetForegroundWindow(), &config)) return S_OK;
    return ChangeLine([&](DCB& line) { line = config.dcb; });
}

HRESULT CKivCommStream::GetTimeout(Timeout timeout, LONG* milliseconds) {
    const Device port = device();
    COMMTIMEOUTS timeouts;
    RETURN_IF_FAILED(StatusOf(GetCommTimeouts(port.handle, &timeouts)));
    *milliseconds = static_cast<LONG>(timeouts.*timeout);
    return S_OK;
}

HRESULT CKivCommStream::SetTimeout(Timeout timeout, LONG milliseconds) {
    const Device port = device();
    COMMTIMEOUTS timeouts;
    RETURN_IF_FAILED(StatusOf(GetCommTimeouts(port.handle, &timeouts)));
    timeouts.*timeout = milliseconds;
    return StatusOf(SetCommTimeouts(port.handle, &timeouts));
}

}  // namespace tavrix
