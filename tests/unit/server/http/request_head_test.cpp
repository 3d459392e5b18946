/*
 * Checks the parser that turns the bytes of a request into a head, or refuses them. Bytes go in
 * through Add in pieces of any size, the state moves from the request line through the fields to
 * an end, and TakeHead then hands out the result. Feed plays the connection, while Parse builds a
 * text from lines and feeds it in one piece. Most tests are tables of input and expected state.
 */
#include "server/http/request_head.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

using State = RequestHeadParser::State;

// Brings the text in pieces of `piece_size` bytes, as a connection might, and answers how many were the head's.
size_t Feed(RequestHeadParser& parser, std::string_view text, size_t piece_size) {
    size_t taken = 0;
    // Stops once the parser has come to an end, so bytes after the head are neither offered again
    // nor counted.
    for (size_t at = 0; at < text.size() && parser.WantsMore(); at += piece_size) {
        taken += parser.Add(text.substr(at, piece_size));
    }
    return taken;
}

// Each line gets its CR LF here, so an empty string at the end of the list is the blank line that
// ends a head.
RequestHeadParser Parse(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    RequestHeadParser parser;
    Feed(parser, text, text.size());
    return parser;
}

TEST(RequestHead, ReadsTheLineAndTheFields) {
    // The blank line in front is skipped, the method is read in any case, and runs of spaces
    // separate like one. Content-Length may come twice because both say 12.
    const RequestHead head = Parse({"", "post  /a%20b?x=1?y  HTTP/1.1", "host: example.org:81", "X-Empty:", "no colon",
                                    "Content-Length: 12 ", "Content-Length: 12", "Accept-Encoding: GZIP",
                                    "Content-Type: text/plain ; charset=x", "Depth: 1", ""})
                                 .TakeHead();
    EXPECT_EQ(head.method, HttpMethod::kPost);
    EXPECT_EQ(head.url_path, "/a%20b");
    // The path ends at the first question mark; a later one belongs to the query.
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

// As a proxy sends it. The target's host counts, whatever the Host header says.
TEST(RequestHead, TakesATargetInAbsoluteForm) {
    // Without a port in the target, 80 is expected. The last target begins with a slash, so it is
    // a plain path, and the Host header decides.
    const std::tuple<std::string, std::string, std::string, int32_t> cases[] = {
        {"GET http://site.test/o.asp?x=1 HTTP/1.1", "/o.asp", "site.test", 80},
        {"GET HTTPS://site.test:8443 HTTP/1.1", "/", "site.test", 8443},
        {"GET http://site.test:81/a/b HTTP/1.1", "/a/b", "site.test", 81},
        {"GET /http://site.test/ HTTP/1.1", "/http://site.test/", "other", 80},
    };
    for (const auto& [line, path, host, port] : cases) {
        const RequestHead head = Parse({line, "Host: other", ""}).TakeHead();
        EXPECT_EQ(std::tie(head.url_path, head.host_name, head.host_port), std::tie(path, host, port)) << line;
    }
}

// Puts the request line first, then the field repeated count times, then the lines of after. No
// blank line is added, so a head that should be complete needs one in after.
std::vector<std::string> WithFieldLines(const std::string& request_line, size_t count, const std::string& field,
                                        std::vector<std::string> after = {}) {
    std::vector<std::string> lines(count, field);
    lines.insert(lines.begin(), request_line);
    lines.insert(lines.end(), after.begin(), after.end());
    return lines;
}

TEST(RequestHead, KnowsWhereARequestEndsOrRefusesIt) {
    const std::string put = "PUT / HTTP/1.1";
    // A request line without a version is complete by itself, with no blank line. The largest body
    // length is 2147483647, the limit of a signed 32-bit number. A head of 65,023 bytes passes and
    // one of 65,626 is refused. Empty lines before the request count towards a limit too, or a
    // client could send them without end. A thousand field lines pass, and one more is refused
    // even if the lines have no colon. Host may not be repeated even with the same value, unlike
    // Content-Length.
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
        {{put, "Host: a", "Host: a"}, State::kMalformed},
        {{put, "Host: a", "host : b"}, State::kMalformed},
        {{put, "A: " + std::string(65000, 'a'), ""}, State::kComplete},
        {{put, "A: " + std::string(65000, 'a'), "B: " + std::string(600, 'b')}, State::kMalformed},
        {std::vector<std::string>(40000), State::kMalformed},
        {WithFieldLines(put, 1000, "a:b", {""}), State::kComplete},
        {WithFieldLines(put, 1001, "a"), State::kMalformed},
    };
    for (const auto& [lines, state] : cases) EXPECT_EQ(Parse(lines).state(), state) << lines.back().substr(0, 40);
}

// Where the front end and this server disagree about a line's end, one of them sees a request that the other doesn't.
TEST(RequestHead, EndsALineOnlyAtALineFeed) {
    // A line may end with CR LF or with LF alone, even mixed within one head. A CR followed by
    // anything else refuses the request instead of ending a line or becoming part of a value.
    const std::pair<std::string_view, State> cases[] = {
        {"GET / HTTP/1.1\r\nX: a\r\n\r\n", State::kComplete},
        {"\r\n\nGET / HTTP/1.1\nX: a\n\n", State::kComplete},
        {"GET / HTTP/1.1\r\nX-Note: a\rContent-Length: 4\r\n\r\n", State::kMalformed},
        {"GET / HTTP/1.1\rX: a\r\n\r\n", State::kMalformed},
        {"GET / HTTP/1.1\r\nX: a\r\r\n\r\n", State::kMalformed},
        {"GET / HTTP/1.1\n\rX: a\n\r\n", State::kMalformed},
        {"GET / HTTP/1.1\r\n\r\r\n", State::kMalformed},
        {"\rGET / HTTP/1.1\r\n\r\n", State::kMalformed},
        {"\r\r\nGET / HTTP/1.1\r\n\r\n", State::kMalformed},
    };
    for (const auto& [head, state] : cases) {
        // Stands for the start of whatever follows on the connection; a completed head must leave
        // it untouched.
        const std::string text = std::string(head) + "next";
        // Pieces of one byte part every CR from its LF, so the parser has to remember the CR
        // between two calls of Add.
        for (const size_t piece_size : {text.size(), size_t{1}}) {
            RequestHeadParser parser;
            const size_t taken = Feed(parser, text, piece_size);
            EXPECT_EQ(parser.state(), state) << head << " in pieces of " << piece_size;
            if (state == State::kComplete) {
                EXPECT_EQ(text.substr(taken), "next") << head;
            }
        }
    }
}

// A client that ends its lines with CR alone would otherwise wait for a line feed that never comes.
TEST(RequestHead, RefusesALoneCarriageReturnWithoutWaitingForALineFeed) {
    // The byte after the CR decides. While the CR is the last byte received, an LF may still
    // follow, so the state stays where it was.
    const std::pair<std::string_view, State> cases[] = {
        {"GET /a.txt HTTP/1.0\r\r", State::kMalformed},   {"GET /a.txt HTTP/1.0\rHost: x", State::kMalformed},
        {"GET / HTTP/1.1\r\nX: a\rb", State::kMalformed}, {"\r\r", State::kMalformed},
        {"GET / HTTP/1.1\r", State::kRequestLine},        {"GET / HTTP/1.1\r\nX: a\r", State::kFields},
    };
    for (const auto& [text, state] : cases) {
        for (const size_t piece_size : {text.size(), size_t{1}}) {
            RequestHeadParser parser;
            Feed(parser, text, piece_size);
            EXPECT_EQ(parser.state(), state) << text << " in pieces of " << piece_size;
        }
    }
}

TEST(RequestHead, KnowsWhetherARequestHasBegun) {
    // Blank lines alone do not begin a request; its first other byte does.
    const std::pair<std::string_view, bool> cases[] = {
        {"", false},
        {"\r\n\n", false},
        {"\r\nG", true},
        {"GET / HTTP/1.1\r\n", true},
    };
    for (const auto& [text, has_begun] : cases) {
        RequestHeadParser parser;
        parser.Add(text);
        EXPECT_EQ(parser.has_begun(), has_begun) << text;
    }
}

TEST(RequestHead, NegotiatesKeepAlive) {
    // HTTP/1.1 keeps the connection unless told to close it, HTTP/1.0 closes it unless told to
    // keep it, and a request without a version closes it.
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"GET /"}, false},
        {{"GET / HTTP/1.0"}, false},
        {{"GET / HTTP/1.0", "Connection: keep-alive"}, true},
        {{"GET / HTTP/1.1"}, true},
        {{"GET / HTTP/1.1", "Connection: close"}, false},
    };
    // Most of these heads lack the closing blank line, so keep_alive has to be right after each
    // line read so far.
    for (const auto& [lines, keep] : cases) EXPECT_EQ(Parse(lines).TakeHead().keep_alive, keep) << lines.back();
}

TEST(RequestHead, CutsALongUrl) {
    const std::string part(5000, 'a');
    const RequestHead head = Parse({"GET " + part + "?" + part}).TakeHead();
    // Path and query are each cut at 4096 on their own, and the request is not refused for its
    // length.
    EXPECT_EQ(head.url_path.size(), 4096u);
    EXPECT_EQ(head.query.size(), 4096u);
}

}  // namespace
}  // namespace tavrix
