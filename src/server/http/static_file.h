#pragma once

#include "server/http/http_exchange.h"

namespace tavrix {

// Answers with the route's file, or the part of it that is asked for. A folder is redirected to its own address.
Outcome ServeStaticFile(HttpExchange& exchange);

// The same for a file that a page chose. There a folder is forbidden, and so is a script that its own folder runs.
HttpStatus ServeMappedFile(HttpExchange& exchange, std::string_view path);

}  // namespace tavrix
