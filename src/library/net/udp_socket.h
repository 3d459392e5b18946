#pragma once

#include <memory>

#include "core/object_base.h"
#include "platform/lock.h"
#include "platform/sockets.h"

namespace tavrix {

struct IUDPSocket : IDispatch {
    static constexpr IID kIid = InterfaceId("IUDPSocket");
    static CKivTypeInfo type_info;

    STDMETHOD(Bind)(BSTR address, LONG port) = 0;
    STDMETHOD(SendTo)(BSTR address, LONG port, VARIANT data) = 0;
    STDMETHOD(RecvFrom)(IDispatch** packet) = 0;
    STDMETHOD(Close)() = 0;
    STDMETHOD(get_LocalAddress)(BSTR* address) = 0;
    STDMETHOD(get_LocalPort)(LONG* port) = 0;
    STDMETHOD(get_PacketSize)(LONG* size) = 0;
    STDMETHOD(put_PacketSize)(LONG size) = 0;
    STDMETHOD(get_ReceiveTimeout)(LONG* milliseconds) = 0;
    STDMETHOD(put_ReceiveTimeout)(LONG milliseconds) = 0;
    STDMETHOD(get_BroadCast)(VariantBool* allowed) = 0;
    STDMETHOD(put_BroadCast)(VariantBool allowed) = 0;
};

// "Tavrix.UDPSocket": IPv4 datagrams. Any thread may call, also while another waits in RecvFrom, which Close then ends.
class CKivUDPSocket : public Scriptable<IUDPSocket> {
public:
    static constexpr CLSID kClassId = {
        kClassIdPrefix, 0x0043, 0x4255, {0x44, 0x50, 0x53, 0x6F, 0x63, 0x6B, 0x65, 0x74}};

    CLSID class_id() const override { return kClassId; }

    STDMETHODIMP Bind(BSTR address, LONG port) override;
    STDMETHODIMP SendTo(BSTR address, LONG port, VARIANT data) override;
    STDMETHODIMP RecvFrom(IDispatch** packet) override;
    STDMETHODIMP Close() override;
    STDMETHODIMP get_LocalAddress(BSTR* address) override;
    STDMETHODIMP get_LocalPort(LONG* port) override;
    STDMETHODIMP get_PacketSize(LONG* size) override;
    STDMETHODIMP put_PacketSize(LONG size) override;
    STDMETHODIMP get_ReceiveTimeout(LONG* milliseconds) override;
    STDMETHODIMP put_ReceiveTimeout(LONG milliseconds) override;
    STDMETHODIMP get_BroadCast(VariantBool* allowed) override;
    STDMETHODIMP put_BroadCast(VariantBool allowed) override;

private:
    // Runs a socket function, which answers SOCKET_ERROR for a failure, with the handle kept open meanwhile.
    HRESULT WithSocket(const std::function<int(SOCKET)>& call) const;
    HRESULT GetOption(int option, LONG* value) const;
    HRESULT SetOption(int option, LONG value) const;

    static std::shared_ptr<UniqueSocket> OpenDatagramSocket();

    // Null once closed.
    Guarded<std::shared_ptr<UniqueSocket>> socket_{OpenDatagramSocket()};
    Guarded<Endpoint> local_;  // Port 0 until bound.
    std::atomic<LONG> packet_size_ = 4096;
};

}  // namespace tavrix
