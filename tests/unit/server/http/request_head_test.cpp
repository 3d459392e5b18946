#include "server/http/request_head.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

using State = RequestHeadParser::State;

RequestHeadParser Parse(const std::vector<std::string>& lines) {
    RequestHeadParser parser;
    for (const std::string& line : lines) {
        if (parser.WantsMore()) parser.AddLine(line);
    }
    return parser;
}

TEST(RequestHead, ReadsTheLineAndTheFields) {
    const RequestHead head = Parse({"", "post  /a%20b?x=1?y  HTTP/1.1", "host: example.org:81", "X-Empty:", "no colon",
                                    "Content-Length: 12 ", "Content-Length: 12", "Accept-Encoding: GZIP",
                                    "Content-Type: text/plain ; charset=x", "Depth: 1", ""})
                                 .TakeHead();
    EXPECT_EQ(head.method, HttpMethod::kPost);
    EXPECT_EQ(head.url_path, "/a%20b");
    EXPECT_EQ(head.query, "x=1?y");
    EXPECT_EQ(head.host_name, "example.org");
    EXPECT_EQ(head.host_port, 81);
    EXPECT_EQ(head.content_length, 12);
    EXPECT_EQ(head.MediaType(), "text/plain");
    EXPECT_TRUE(head.Accepts("gzip"));
    EXPECT_FALSE(head.has_depth);
    EXPECT_EQ(head.fields.size(), 6u);
    EXPECT_EQ(head.Field("HOST"), "example.org:81");
}

TEST(RequestHead, KnowsWhereARequestEndsOrRefusesIt) {
    const std::string put = "PUT / HTTP/1.1";
    const std::pair<std::vector<std::string>, State> cases[] = {
        {{"", ""}, State::kRequestLine},
        {{"GET /"}, State::kComplete},
        {{"GET"}, State::kMalformed},
        {{"GET ?x HTTP/1.1"}, State::kMalformed},
        {{"GET / HTTP/11"}, State::kMalformed},
        {{"GET /a b HTTP/1.1"}, State::kMalformed},
        {{put, "Content-Length: 2147483647", ""}, State::kComplete},
        {{put, "Content-Length: 2147483648"}, State::kMalformed},
        {{put, "Content-Length: -1"}, State::kMalformed},
        {{put, "Content-Length: 1x"}, State::kMalformed},
        {{put, "Content-Length:"}, State::kMalformed},
        {{put, "Content-Length : 1"}, State::kMalformed},
        {{put, "Content-Length: 0", "Content-Length: 1"}, State::kMalformed},
        {{put, "transfer-encoding : chunked"}, State::kLengthRequired},
        {{put, "A: " + std::string(65000, 'a'), ""}, State::kComplete},
        {{put, "A: " + std::string(65000, 'a'), "B: " + std::string(600, 'b')}, State::kMalformed},
        {std::vector<std::string>(40000), State::kMalformed},
    };
    for (const auto& [lines, state] : cases) EXPECT_EQ(Parse(lines).state(), state) << lines.back().substr(0, 40);
}

TEST(RequestHead, NegotiatesKeepAlive) {
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"GET /"}, false},
        {{"GET / HTTP/1.0"}, false},
        {{"GET / HTTP/1.0", "Connection: keep-alive"}, true},
        {{"GET / HTTP/1.1"}, true},
        {{"GET / HTTP/1.1", "Connection: close"}, false},
    };
    for (const auto& [lines, keep] : cases) EXPECT_EQ(Parse(lines).TakeHead().keep_alive, keep) << lines.back();
}

TEST(RequestHead, CutsALongUrl) {
    const std::string part(5000, 'a');
    const RequestHead head = Parse({"GET " + part + "?" + part}).TakeHead();
    EXPECT_EQ(head.url_path.size(), 4096u);
    EXPECT_EQ(head.query.size(), 4096u);
}

}  // namespace
}  // namespace tavrix
