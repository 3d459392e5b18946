/*
 * Checks the formatting of a response head within its size limit, and the text for unknown status
 * codes.
 */
#include "server/http/response_head.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

TEST(ResponseHead, LeavesOutALineThatDoesNotFit) {
    ResponseHead head("S", "D", true);
    head.Set("Gone", "1");
    head.Set("Named", "1");
    head.Add("Long", std::string(4096, 'x'));
    head.Add("Short", "1");
    // Setting a name again drops the old line and appends the new one, so Named ends up behind
    // Short.
    head.Set("Named", "2");
    // An empty value removes the line.
    head.Set("Gone", "");
    head.CloseConnection();
    EXPECT_EQ(head.Format(),
              "HTTP/1.1 200 OK\r\nServer: S\r\nDate: D\r\nConnection: Close\r\nShort: 1\r\nNamed: 2\r\n");
}

TEST(ResponseHead, ACodeWithoutATextIsAnInternalError) {
    for (const int code : {-1, 5, 226, 499, 600}) EXPECT_EQ(StatusText(HttpStatus(code)), "500 Internal Server Error");
}

}  // namespace
}  // namespace tavrix
