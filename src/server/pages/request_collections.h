// Builds the collections of a request. Narrow text is in the thread's code page.
#pragma once

#include "server/http/http_exchange.h"
#include "server/pages/request_dictionary.h"

namespace tavrix {

// From a query string, or a form in the same encoding. The values are string lists.
ComPtr<CKivRequestDictionary> ParseUrlEncoded(std::string_view text);

// Consumes the body. The collection stays empty for one that is no form, too large, partly read or cut short.
ComPtr<CKivRequestDictionary> ReadForm(HttpExchange& exchange);

// The values are cookies.
ComPtr<CKivRequestDictionary> ParseCookies(std::string_view header);
// The request's cookies, whose places are counted as memory that its body holds. The collection stays empty when they
// would take more than is left.
ComPtr<CKivRequestDictionary> ReadCookies(HttpExchange& exchange);

ComPtr<CKivRequestDictionary> BuildServerVariables(const HttpExchange& exchange);

}  // namespace tavrix
