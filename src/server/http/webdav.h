// The methods with which a web-folder client changes a site's files on disk.
#pragma once

#include "server/http/http_exchange.h"

namespace tavrix {

HttpStatus AnswerOptions(HttpExchange& exchange);

// PUT, DELETE, MKCOL, COPY and MOVE, which need the site's EnableWrite. `hosts` are those of the server, whose events
// files no request may reach.
HttpStatus ChangeResource(HttpExchange& exchange, const CKivDictionary& hosts);

}  // namespace tavrix
