#include "library/text/html_formatter.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

using namespace std::string_view_literals;

void ExpectFormats(std::initializer_list<std::pair<std::string_view, std::string_view>> cases) {
    for (const auto& [input, output] : cases) EXPECT_EQ(FormatHtml(input), output) << input;
}

std::string Repeat(std::string_view text, size_t count) {
    std::string repeated;
    while (count-- > 0) repeated += text;
    return repeated;
}

TEST(HtmlFormatter, ReflowsText) {
    ExpectFormats({
        {"", ""},
        {" \r\n a \t\n b &amp; > ", "a b &amp; >"},
        {"a < b <= c<3", "a < b <= c<3"},
        {"<p> a<P>b</p><br> c<hr>d", "<p>a\r\n<p>b<br>\r\nc\r\n<hr>\r\nd"},
        {"a<div> b </div> c", "a\r\n<div>b</div>\r\nc"},
        {"<ul><li>a<li>b</ul>", "<ul>\r\n<li>a\r\n<li>b\r\n</ul>"},
        {"a<pre> b\n  <div> c</div></pre>d", "a\r\n<pre> b\n  <div> c</div></pre>\r\nd"},
    });
    EXPECT_EQ(FormatHtml(Repeat("x", 77) + " a b"), Repeat("x", 77) + " a\r\nb");
    EXPECT_EQ(FormatHtml("<b>" + Repeat("\xC3\xA9", 37) + "x a"), "<b>" + Repeat("\xC3\xA9", 37) + "x\r\na</b>");
}

TEST(HtmlFormatter, DropsScriptsCommentsAndUnknownTags) {
    ExpectFormats({
        {"a<SCRIPT src=x>'<b>'</scripty></script\n>b", "ab"},
        {"a<script>never closed", "a"},
        {"a<!-- <b> -->b<!---->c<!--x y>d", "abcd"},
        {"<title>t t</title><style>p {}</style>a", "a"},
        {"<iframe src='>'>a</iframe>", "a"},
        {"a<b title='x", "a<b title=\"x\"></b>"},
    });
}

TEST(HtmlFormatter, KeepsOnlyListedAttributesAndProperties) {
    ExpectFormats({
        {"<IMG SRC=a/b.gif onerror=x nowrap Alt = 'say \"hi\"'>", R"(<img src="a/b.gif" alt='say "hi"'>)"},
        {"<img alt==x width=''>", R"(<img width="">)"},
        {"<img alt='a\nb'>", R"(<img alt="a">)"},
        {"<img STYLE = 'Color: Red ; position:fixed;float;width :1px'>", R"(<img style="color: Red ;width:1px;">)"},
        {"<img style='position:fixed' alt=a><img style=color:red>", R"(<img alt="a"><img>)"},
    });
}

TEST(HtmlFormatter, RepairsNesting) {
    ExpectFormats({
        {"<b><i>a</b>c</u></b>", "<b><i>a</b>c</i>"},
        {"<td>a</td><b><td>b", "a<b>b</b>"},
        {"<table><tr><td><b>a<td>c</table>d",
         "<table>\r\n<tr>\r\n<td><b>a</b></td>\r\n<td>c</td>\r\n</tr>\r\n</table>\r\nd"},
        {"<div><table></div>a</table>", "<div>\r\n<table>\r\na\r\n</table>\r\n</div>"},
        {"<select><b>a<option>c", "<select>\r\na\r\n<option>c</option>\r\n</select>"},
    });
}

TEST(HtmlFormatter, TextNeverBecomesMarkup) {
    ExpectFormats({
        {"<<x>script>", "&lt;script>"},
        {"<<!-- -->/b><<x>!-- <?a <%a </ a", "&lt;/b>&lt;!-- &lt;?a &lt;%a &lt;/ a"},
        {"<\0script>"sv, "&lt;\0script>"sv},
        {"<<b>a<", "<<b>a<</b>"},
        {"a <", "a &lt;"},
        {"<img alt='</textarea><script> a < b'>", R"(<img alt="&lt;/textarea>&lt;script> a < b">)"},
        {"<img style='color:</textarea>'>", R"(<img style="color:&lt;/textarea>;">)"},
    });
}

TEST(HtmlFormatter, DropsScriptAddressesHoweverTheyAreHidden) {
    const std::string addresses[] = {
        "JavaScript:x",      "vbscript:x",          " \x01javascript:x",         "java\tscript\x7F :x",
        "&#106;avascript:x", "&#x6A&#X61vascript:", "&#0000000000106avascript:", "java&Tab;script&colon;x",
        "vb&#10;script&#58", "\xC2\xA0vbscript:x",
    };
    for (const std::string& address : addresses) {
        for (const std::string name : {"href", "SRC", "lowsrc", "background"}) {
            EXPECT_EQ(FormatHtml("<img " + name + "='" + address + "' alt=a>"), R"(<img alt="a">)") << address;
        }
    }
    ExpectFormats({
        {"<img href=' DATA:image/png,x' src='data:image/png,x' alt=javascript:x>",
         R"(<img src="data:image/png,x" alt="javascript:x">)"},
        {"<img href=/javascript:x src=&amp;#118;bscript:>", R"(<img href="/javascript:x" src="&amp;#118;bscript:">)"},
    });
}

TEST(HtmlFormatter, DropsDataAddressesButNotThePictureOfAnImage) {
    const std::string documents[] = {
        "data:text/html,x", "DaTa:,x",       " \1data:text/html,x", "da\tta\x7F :,x", "&#100;ata:,x",
        "&#x64&#X41ta:,x",  "data&colon;,x", "dat&#97&#58,x",       "\u00A0data:,x",  "data:image,x",
    };
    const std::string pictures[] = {"data:image/png;base64,AA==", " DATA:Image/gif,x",
                                    "&#100;ata&colon;image/svg+xml,x"};
    const std::pair<std::string, std::string> elsewhere[] = {
        {"a", "href"}, {"embed", "SRC"}, {"input", "src"}, {"img", "lowsrc"}, {"table", "background"},
    };
    const auto keeps = [](const std::string& tag, const std::string& attribute, const std::string& address) {
        return FormatHtml("<" + tag + " " + attribute + "='" + address + "' alt=a>") !=
               FormatHtml("<" + tag + " alt=a>");
    };
    const auto expect = [&](const std::string& address, bool is_picture) {
        EXPECT_EQ(keeps("img", "src", address), is_picture) << address;
        for (const auto& [tag, attribute] : elsewhere) EXPECT_FALSE(keeps(tag, attribute, address)) << tag << address;
    };
    for (const std::string& address : documents) expect(address, false);
    for (const std::string& address : pictures) expect(address, true);
}

TEST(HtmlFormatter, DropsStyleValuesThatHoldScript) {
    const std::string values[] = {
        "Expression (x)",           "url(javascript:x)",           "url(&#106;avascript:x)",
        "url(vbscript\\3a x)",      "\\000065x\\pression(x)",      "\\expression(x)",
        "&#92;65 xpression&#40x)",  "ex/* */pression/**/(x)",      "url(/*) ex/**/pression(x)",
        "\xEF\xBD\x85xpression(x)", "0&#59behavior&#58url(x.htc)",
    };
    for (const std::string& value : values) {
        EXPECT_EQ(FormatHtml("<img style='color:red;width:" + value + ";float:left'>"),
                  R"(<img style="color:red;float:left;">)")
            << value;
    }
    ExpectFormats({
        {"<img style='width:expr/*;color:*/ession(x)'>", "<img>"},
        {"<img style='width:expression&lpar'>", "<img>"},
        {"<img style='font-family:expression;background:url(a.gif)'>",
         R"-(<img style="font-family:expression;background:url(a.gif);">)-"},
    });
}

// Each of these would take minutes if any rule walked the open elements or scanned ahead more than once.
TEST(HtmlFormatter, TakesLinearTimeOnHostileInput) {
    constexpr size_t kDepth = 100'000;
    const std::string opened = Repeat("<b>", kDepth);
    const std::string closed = Repeat("</b>", kDepth);
    EXPECT_TRUE(FormatHtml(opened + Repeat("</i><td>", kDepth)) == opened + closed);
    EXPECT_TRUE(FormatHtml(opened + Repeat("<i>", kDepth) + closed) ==
                opened + Repeat("<i>", kDepth) + closed + Repeat("</i>", kDepth));
    EXPECT_EQ(FormatHtml("<script>" + Repeat("</script ", kDepth)), "");
    EXPECT_EQ(FormatHtml("<img style='" + Repeat("color:e/*&#1;", kDepth) + "color:expression('>"), "<img>");
}

}  // namespace
}  // namespace tavrix
