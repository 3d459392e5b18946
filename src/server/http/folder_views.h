// The answers that show what a folder on disk holds. Both need the site's EnableBrowse.
#pragma once

#include "server/http/http_exchange.h"

namespace tavrix {

// The listing for people.
Outcome ListFolder(HttpExchange& exchange);

// PROPFIND: the resource itself, or with a depth the folder and its entries.
Outcome DescribeResource(HttpExchange& exchange);

}  // namespace tavrix
