#pragma once

#include "server/http/http_exchange.h"

namespace tavrix {

// Runs the server page, or else the plain script, that the route names. Its output, or the file it chose, becomes the
// body.
Outcome RunPage(HttpExchange& exchange, bool is_page);

}  // namespace tavrix
