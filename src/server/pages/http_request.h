#pragma once

#include "server/net/stream.h"
#include "server/pages/browser_cap.h"
#include "server/pages/exchange_link.h"
#include "server/pages/request_dictionary.h"

namespace tavrix {

// "Request": what the client sent. Each collection is built when a script first asks for it.
class CKivHttpRequest : public CKivStream {
public:
    using Collection = ComPtr<CKivRequestDictionary>;

    explicit CKivHttpRequest(ExchangeLink link) : link_(link) {}

    // Adds a Set-Cookie line to the response for each cookie that a script has changed.
    void SendChangedCookies() const;

    Variant Item(const VARIANT& name);
    Collection QueryString();
    Collection Form();
    Collection Cookies();
    Collection ServerVariables();
    Collection ClientCertificate();
    ComPtr<CKivBrowserCap> Browser();
    LONG TotalBytes() const { return link_.Get().request.content_length; }
    std::string ContentType() const { return link_.Get().request.content_type; }
    Variant BinaryRead(LONG count);

private:
    static const DispatchMap kMembers;
    const DispatchMap& members() const override { return kMembers; }

    HRESULT OnRead(std::span<uint8_t> buffer, ULONG* read) override;

    template <typename Object, typename Build>
    ComPtr<Object> BuildOnce(ComPtr<Object>& object, Build build) {
        HttpExchange& exchange = link_.Get();
        if (!object) object = build(exchange);
        return object;
    }

    const ExchangeLink link_;
    Collection query_string_;
    Collection form_;
    Collection cookies_;
    Collection server_variables_;
    Collection client_certificate_;
    ComPtr<CKivBrowserCap> browser_;
};

}  // namespace tavrix
