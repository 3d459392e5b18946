#pragma once

#include "server/http/http_exchange.h"

namespace tavrix {

// Finds what the request names among the hosts, carries out its method, and answers the status of the response.
HttpStatus HandleRequest(HttpExchange& exchange, const CKivDictionary& hosts);

}  // namespace tavrix
