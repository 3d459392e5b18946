#include "library/net/udp_packet.h"

namespace tavrix {

const InterfaceRow kUDPPacketMembers[] = {
    Get<&IUDPPacket::get_Data>(L"Data", DISPID_VALUE),  Get<&IUDPPacket::get_LocalAddress>(L"LocalAddress", 1),
    Get<&IUDPPacket::get_LocalPort>(L"LocalPort", 2),   Get<&IUDPPacket::get_RemoteAddress>(L"RemoteAddress", 3),
    Get<&IUDPPacket::get_RemotePort>(L"RemotePort", 4),
};

CKivTypeInfo IUDPPacket::type_info(kIid, L"IUDPPacket", kUDPPacketMembers);

HRESULT CKivUDPPacket::get_LocalAddress(BSTR* address) {
    return ReturnString(Widen(FormatAddress(local_.address())), address);
}

HRESULT CKivUDPPacket::get_LocalPort(LONG* port) {
    *port = local_.port();
    return S_OK;
}

HRESULT CKivUDPPacket::get_RemoteAddress(BSTR* address) {
    return ReturnString(Widen(FormatAddress(remote_.address())), address);
}

HRESULT CKivUDPPacket::get_RemotePort(LONG* port) {
    *port = remote_.port();
    return S_OK;
}

}  // namespace tavrix
