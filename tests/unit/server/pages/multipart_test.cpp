/*
 * Checks that a multipart form body is split into its parts with names, file names, types and
 * content. The body's own first line gives the boundary, so ParseMultipart needs no other input.
 * When a later part is faulty, the parts before it are still returned.
 */
#include "server/pages/multipart.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrix {
namespace {

using Parts = std::vector<FormPart>;

const std::string kField = "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n";

TEST(Multipart, KeepsContentByteForByte) {
    for (const std::string eol : {"\r\n", "\n"}) {
        // Each content resembles a line end or a boundary without being one. The line end before a
        // boundary is not content: with LF lines, a content of CR puts CR LF there, and the CR
        // must survive.
        for (const std::string content : {"", "\r", "\n\r", "\r\n\r\n", "x--b\r\n--\r\n--bc\n", "-"}) {
            const std::string body = "--b" + eol + "content-disposition:form-data; name = f; filename=\"c:\\a;b\"" +
                                     eol + "Content-Type: x/y" + eol + eol + content + eol + "--b--";
            EXPECT_EQ(ParseMultipart(body), (Parts{{"f", "c:\\a;b", "x/y", content}})) << body;
        }
    }
}

TEST(Multipart, KeepsWhatCameBeforeAFault) {
    // The second part is missing, unfinished, nameless or badly formed in each case, so only the
    // first one remains.
    for (const char* rest : {"--b--", "--b\r\n", "--b\r\nContent-Disposition: attachment\r\n\r\ny\r\n--b--",
                             "--b\r\nContent-Disposition: form-data; name=c\r\n\r\ny--b--",
                             "--b\r\nContent-Disposition: form-data; name=c\r\n\r\ny\r\n--b",
                             "--b\r\nContent-Disposition: form-data; name=c; filename\r\n\r\ny\r\n--b--",
                             "--b\r\nX: nameless\r\n\r\ny\r\n--b--"}) {
        const std::string body = kField + rest;
        EXPECT_EQ(ParseMultipart(body), (Parts{{"a", "", "", "x"}})) << rest;
    }
    for (const char* body : {"", "-", "--", "--b", "x\r\n"}) EXPECT_TRUE(ParseMultipart(body).empty());
}

TEST(Multipart, ReadsEveryNameAsSentUpToAControlCharacter) {
    // A backslash escapes only a quote; before other characters it stays, as in a Windows path. In
    // the last case the escape takes in the d as a hex digit, so it is the single character 0x1D,
    // and the name ends before it.
    const std::pair<std::string, FormPart> cases[] = {
        {R"(name="f"; filename="a\"b.txt")", {"f", "a\"b.txt", "", "x"}},
        {R"(name="f"; filename="c:\dir\x.txt")", {"f", "c:\\dir\\x.txt", "", "x"}},
        {R"(name="q\"uote" ; filename = "" )", {"q\"uote", "", "", "x"}},
        {std::string("name=\"a\0b\"; filename=\"c\""), {"a", "", "", "x"}},
        {std::string("name=\"a\"; filename=\"c\x01d.txt\""), {"a", "c", "", "x"}},
    };
    for (const auto& [disposition, part] : cases) {
        const std::string body =
            "--b\r\nContent-Disposition: form-data; " + disposition + "\r\n\r\nx\r\n" + kField + "--b--";
        EXPECT_EQ(ParseMultipart(body), (Parts{part, {"a", "", "", "x"}})) << disposition;
    }
}

// Comparing the boundary at every dash would take some 10^12 steps.
TEST(Multipart, ALongBoundaryOfDashesCostsNothing) {
    const std::string dashes(1'000'000, '-');
    // The boundary is a million dashes and an x, and the three million dashes later on match all
    // of it but the x.
    EXPECT_TRUE(ParseMultipart(dashes + "x\r\n\r\n" + dashes + dashes + dashes).empty());
}

}  // namespace
}  // namespace tavrix
