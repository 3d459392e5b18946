// Status codes and the texts of their status lines. Free of Windows headers.
#pragma once

#include <string_view>

namespace tavrix {

// The codes that the server gives by itself. A script's result code may be any other number.
enum class HttpStatus : int {
    kOk = 200,
    kCreated = 201,
    kNoContent = 204,
    kPartialContent = 206,
    kMultiStatus = 207,
    kObjectMoved = 302,
    kNotModified = 304,
    kBadRequest = 400,
    kForbidden = 403,
    kNotFound = 404,
    kConflict = 409,
    kLengthRequired = 411,
    kPreconditionFailed = 412,
    kEntityTooLarge = 413,
    kRangeNotSatisfiable = 416,
    kHostNotFound = 418,
    kLocked = 423,
    kInternalError = 500,
    kNotImplemented = 501,
    kServiceUnavailable = 503,
};

// "404 File Not Found". A code that has no text is reported as an internal error.
std::string_view StatusText(HttpStatus status);

// False for the statuses whose responses end with their head: 1xx, 204 and 304.
bool StatusAllowsBody(std::string_view status_text);

}  // namespace tavrix
