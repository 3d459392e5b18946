/*
 * Checks how the character set in a locale name becomes a Windows code page, and which environment
 * variable supplies that name.
 */
#include "platform/locale_code_page.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace tavrix {
namespace {

TEST(LocaleCodePage, NamesOfCharacterSetsInAnySpelling) {
    // The character set stands between the dot and an optional @ part, and neither case nor
    // hyphens matter: UTF-8 and utf8 both give 65001.
    const std::pair<std::string_view, uint32_t> cases[] = {
        {"en_US.UTF-8", 65001},    {"C.utf8", 65001},       {"de_DE.ISO-8859-15@euro", 28605},
        {"fr_FR.iso88591", 28591}, {"ru_RU.KOI8-R", 20866}, {"zh_CN.GB18030", 54936},
        {"ja_JP.eucJP", 20932},    {"pl_PL.CP1250", 1250},  {"en_US.UTF-8@latin", 65001},
    };
    for (const auto& [locale, code_page] : cases) EXPECT_EQ(CodePageOfLocale(locale), code_page) << locale;
}

TEST(LocaleCodePage, NoneWithoutAKnownCharacterSet) {
    // Zero means that no code page was found; a near miss such as CP12500 must not pass for
    // CP1250.
    for (const std::string_view locale :
         {"", "C", "POSIX", "en_US", "en_US.", "x.ISO-8859-17", "x.ISO-8859-", "x.CP437", "x.CP12500", "x.klingon"}) {
        EXPECT_EQ(CodePageOfLocale(locale), 0u) << locale;
    }
}

TEST(LocaleCodePage, TheFirstOfTheVariablesThatIsSetDecides) {
    const auto from = [](std::map<std::string, std::string> variables) {
        // Indexing the map adds an empty string for a missing name, so an unset variable and an
        // empty one look alike here.
        return std::string(CharacterLocale([&](const char* name) { return std::string_view(variables[name]); }));
    };
    EXPECT_EQ(from({{"LANG", "a.UTF-8"}, {"LC_CTYPE", "b.KOI8-R"}, {"LC_ALL", "c.CP1251"}}), "c.CP1251");
    EXPECT_EQ(from({{"LANG", "a.UTF-8"}, {"LC_CTYPE", "b.KOI8-R"}, {"LC_ALL", ""}}), "b.KOI8-R");
    EXPECT_EQ(from({{"LANG", "a.UTF-8"}}), "a.UTF-8");
    EXPECT_EQ(from({}), "");
}

}  // namespace
}  // namespace tavrix
