#pragma once

#include "core/thread_context.h"
#include "server/http/http_exchange.h"

namespace tavrix {

// How a page object reaches its request. A script can keep the object for longer, or hand it to another thread; the
// link then leads nowhere.
class ExchangeLink {
public:
    static constexpr wchar_t kEndedText[] = L"The request has ended.";

    ExchangeLink() = default;
    explicit ExchangeLink(const HttpExchange& exchange) : serial_(exchange.serial) {}

    HttpExchange* Find() const {
        HttpExchange* current = CurrentThread().http_exchange;
        return current && current->serial == serial_ ? current : nullptr;
    }

    // Throws DispatchError in place of null.
    HttpExchange& Get() const {
        HttpExchange* exchange = Find();
        if (!exchange) throw DispatchError(kEndedText);
        return *exchange;
    }

    // Null for a link made for no request; throws DispatchError when its request has ended.
    HttpExchange* FindUnlessEnded() const {
        HttpExchange* exchange = Find();
        if (!exchange && serial_ != 0) throw DispatchError(kEndedText);
        return exchange;
    }

private:
    uint64_t serial_ = 0;
};

}  // namespace tavrix
