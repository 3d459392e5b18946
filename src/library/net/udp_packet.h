#pragma once

#include <string>

#include "core/object_base.h"
#include "platform/sockets.h"

namespace tavrix {

struct IUDPPacket : IDispatch {
    static constexpr IID kIid = InterfaceId("IUDPPacket");
    static CKivTypeInfo type_info;

    STDMETHOD(get_Data)(VARIANT* data) = 0;
    STDMETHOD(get_LocalAddress)(BSTR* address) = 0;
    STDMETHOD(get_LocalPort)(LONG* port) = 0;
    STDMETHOD(get_RemoteAddress)(BSTR* address) = 0;
    STDMETHOD(get_RemotePort)(LONG* port) = 0;
};

// One datagram that was received. It never changes.
class CKivUDPPacket : public Scriptable<IUDPPacket> {
public:
    CKivUDPPacket(Variant data, Endpoint local, Endpoint remote)
        : data_(std::move(data)), local_(local), remote_(remote) {}

    STDMETHODIMP get_Data(VARIANT* data) override { return Variant(data_).MoveTo(data); }
    STDMETHODIMP get_LocalAddress(BSTR* address) override;
    STDMETHODIMP get_LocalPort(LONG* port) override;
    STDMETHODIMP get_RemoteAddress(BSTR* address) override;
    STDMETHODIMP get_RemotePort(LONG* port) override;

private:
    const Variant data_;
    const Endpoint local_;
    const Endpoint remote_;
};

}  // namespace tavrix
