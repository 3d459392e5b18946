/*
 * Checks that a decoded URL path becomes a backslash path below the root, or is refused.
 */
#include "server/http/url_path.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

using namespace std::string_view_literals;

TEST(UrlPath, KeepsPathsBelowTheRoot) {
    // Climbing stops at the root. A name of only dots and spaces, other than a plain "..", is
    // dropped without climbing, so a stays in the fifth case.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"/", L"\\"},
        {L"a/b/", L"\\a\\b\\"},
        {L"/../../x", L"\\x"},
        {L"/a\\..\\..\\x", L"\\x"},
        {L"/a/.. /.../x", L"\\a\\x"},
        {L"/page.asp. .", L"\\page.asp"},
        {L"/console/com10.txt", L"\\console\\com10.txt"},
    };
    for (const auto& [decoded, path] : cases) EXPECT_EQ(ConfineUrlPath(decoded), path);
}

TEST(UrlPath, RefusesWhatIsNoPlainName) {
    // The sv suffix keeps the length, so the text after the embedded null character is tested too.
    for (const std::wstring_view decoded :
         {L"c:/x"sv, L"/c:/x"sv, L"//server/share"sv, L" \\\\server"sv, L"//"sv, L"http://host/"sv, L"/a.asp::$DATA"sv,
          L"/a.asp\0.txt"sv, L"/a\n"sv, L"/a.as?"sv, L"/a.as<"sv, L"/*"sv, L"/nul"sv, L"/a/Con .txt"sv, L"/.aux./b"sv,
          L"/COM1"sv, L"/lpt\u00B9.x"sv}) {
        EXPECT_FALSE(ConfineUrlPath(decoded)) << std::wstring(decoded);
    }
}

}  // namespace
}  // namespace tavrix
