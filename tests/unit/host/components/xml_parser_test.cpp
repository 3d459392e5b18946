#include "host/components/xml_parser.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

TEST(XmlParser, BuildsTheTree) {
    const XmlDocument document = ParseXml(
        L"<?xml version='1.0'?>\n<a x='1' x = 'say \"&amp;\"'><?p q=\"r\"?><!-- <b/>\n-->first\n"
        L"<![CDATA[1 < 2]]> last <B/></a><open>");
    ASSERT_FALSE(document.error);
    EXPECT_TRUE(document.root().FindInstruction(L"xml"));
    EXPECT_TRUE(document.root().FindChild(L"open"));
    const XmlNode* a = document.root().FindChild(L"a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetAttribute(L"x"), L"say \"&amp;\"");
    EXPECT_EQ(a->text, L"last ");
    EXPECT_EQ(a->value, L"1 < 2");
    EXPECT_EQ(a->line, 4u);
    EXPECT_TRUE(a->FindInstruction(L"p"));
    EXPECT_TRUE(a->FindChild(L"B"));
    EXPECT_FALSE(a->FindChild(L"b"));
}

TEST(XmlParser, SaysWhatIsWrongAndWhere) {
    constexpr wchar_t kName[] = L"Expecting a valid name";
    const std::tuple<const wchar_t*, const wchar_t*, uint32_t> cases[] = {
        {L"\n<!DOCTYPE a>", L"Unrecognized markup", 2},
        {L"<a><![CDATA[\n]>", L"Unterminated CDATA section - matching ']]>' not found", 2},
        {L"<!-- ->", L"Unterminated comment - matching '-->' not found", 1},
        {L"<a>\n\n</A>", L"The end tag does not match the start tag : a", 3},
        {L"</a>", L"The end tag does not match the start tag : ", 1},
        {L"<a></a", L"Unterminated end tag - matching '>' not found", 1},
        {L"<a b=c>", L"Expecting an attribute value enclosed in quotes", 1},
        {L"<?a>", L"Unterminated processing instruction - matching '?>' not found", 1},
        {L"</>", kName, 1},
        {L"<a/>\n<", kName, 2},
        {L"<a b>", kName, 1},
        {L"<a b='\n'>", kName, 1},
        {L"<a/", kName, 1},
    };
    for (const auto& [text, message, line] : cases) {
        const XmlError error = ParseXml(text).error.value_or(XmlError{});
        EXPECT_EQ(error.message, message) << text;
        EXPECT_EQ(error.line, line) << text;
    }
}

TEST(XmlParser, TakesAnyDepth) {
    std::wstring text;
    for (int i = 0; i < 100'000; ++i) text += L"<a>";
    EXPECT_FALSE(ParseXml(text).error);
}

}  // namespace
}  // namespace tavrix
