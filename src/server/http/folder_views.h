// The answers that show what a folder on disk holds. Both need the site's EnableBrowse, and leave out the events files
// of `hosts`, which no request reads.
#pragma once

#include "server/http/http_exchange.h"

namespace tavrix {

// The listing for people.
Outcome ListFolder(HttpExchange& exchange, const CKivDictionary& hosts);

// PROPFIND: the resource itself, or with a depth the folder and its entries.
Outcome DescribeResource(HttpExchange& exchange, const CKivDictionary& hosts);

}  // namespace tavrix
