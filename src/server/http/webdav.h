// The methods with which a web-folder client changes a site's files on disk.
#pragma once

#include "server/http/http_exchange.h"

namespace tavrix {

HttpStatus AnswerOptions(HttpExchange& exchange);

// PUT, DELETE, MKCOL, COPY and MOVE, which need the site's EnableWrite.
HttpStatus ChangeResource(HttpExchange& exchange);

}  // namespace tavrix
