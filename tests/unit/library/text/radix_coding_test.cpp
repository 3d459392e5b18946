#include "library/text/radix_coding.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(RadixCoding, BreaksAfterEveryFullLineCountingThePadding) {
    EXPECT_EQ(EncodeBase64(Bytes("abcdef"), 4), L"YWJj\r\nZGVm\r\n");
    EXPECT_EQ(EncodeBase32(Bytes("f"), 3), L"MY=\r\n===\r\n==");
    EXPECT_EQ(EncodeBase64({}, 4), L"");
    EXPECT_EQ(EncodeHex(Bytes("ab"), 3), L"61\r\n62\r\n");
    EXPECT_EQ(EncodeHex(Bytes("ab"), 1), L"6162");
}

TEST(RadixCoding, ClampsTheLineLength) {
    const std::vector<uint8_t> bytes(100);
    EXPECT_EQ(EncodeBase64(bytes, -5).find(L'\r'), std::wstring::npos);
    EXPECT_EQ(EncodeBase64(bytes, 100).find(L'\r'), 76u);
    EXPECT_EQ(EncodeHex(bytes, 75).find(L'\r'), 74u);
    EXPECT_EQ(EncodeHex(bytes, 79).find(L'\r'), 76u);
}

TEST(RadixCoding, DecodersSkipWhatIsNoDigit) {
    EXPECT_EQ(DecodeBase64(L"Y W=\r\nJ\x0141j!"), Bytes("abc"));
    EXPECT_EQ(DecodeBase64(L"YW"), Bytes("a"));
    EXPECT_EQ(DecodeBase64(L"-_+/"), Bytes("\xFB\xFF\xBF"));
    EXPECT_EQ(DecodeBase32(L"mz 018xW6==="), Bytes("foo"));
    EXPECT_EQ(DecodeHex(L"0a-0B"), Bytes("\x0A\x0B"));
    EXPECT_EQ(DecodeHex(L"A-B"), Bytes("\x0A\x0B"));
    EXPECT_EQ(DecodeHex(L"zz123"), Bytes("\x12\x03"));
}

}  // namespace
}  // namespace tavrix
