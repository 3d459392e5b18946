#include "core/url_coding.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

using namespace std::string_view_literals;

// Shows where each run of bytes begins and ends.
std::wstring BracketRun(std::string_view run) {
    std::wstring wide = L"[";
    for (const unsigned char byte : run) wide += byte;
    return wide + L"]";
}

TEST(UrlCoding, EncodesAllButLettersDigitsAndSevenMarks) {
    EXPECT_EQ(UrlEncodeBytes("aZ09*-./:@_"), "aZ09*-./:@_");
    EXPECT_EQ(UrlEncodeBytes("a b+c&~%\0\r\xE9"sv), "a%20b%2Bc%26%7E%25%00%0D%E9");
}

TEST(UrlCoding, KeepsDoubleByteCharactersWhole) {
    const auto is_lead_byte = [](char c) { return c == '\x95'; };
    EXPECT_EQ(UrlEncodeBytes("\x95\\\\\x95", is_lead_byte), "\x95\\%5C\x95");
}

TEST(UrlCoding, DecodesEscapesAndKeepsStrayPercentSigns) {
    const std::pair<std::string_view, std::wstring_view> cases[] = {
        {"", L""},           {"a+b%41%e9%2B", L"[a bA\xE9+]"},  {"a%u4E2Db%U00e9", L"[a]\x4E2D[b]\xE9"},
        {"%2541", L"[%41]"}, {"%%4g%u12%4%", L"[%%4g%u12%4%]"}, {"%00", L"[\0]"sv},
    };
    for (const auto& [encoded, decoded] : cases) EXPECT_EQ(UrlDecodeBytes(encoded, BracketRun), decoded) << encoded;
}

}  // namespace
}  // namespace tavrix
