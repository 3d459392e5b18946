"""Encoding.HtmlFormat, judged by what an HTML5 parser makes of its output."""

import random
import re

import html5lib

from library_script import check, evaluate, text

TAGS = """a acronym address b bdo big blockquote br button caption center cite code colgroup dd del dfn dir div dl dt em
    embed font h1 h2 h3 h4 h5 h6 hr i img input ins kbd label li marquee menu ol optgroup option p pre q select small
    span strong sub sup table tbody td textarea tfoot th thead tr tt ul""".split()
ATTRIBUTES = """align alt background bgcolor border bordercolor bordercolordark bordercolorlight cellpadding cellspacing
    clear color cols colspan dir direction disabled face frame galleryimg headers height href loop lowsrc rows rowspan
    rules scope scrollamount scrolldelay size span src start summary target text title truespeed type units
    unselectable urn valign value volume vspace width wrap style""".split()

ATTACKS = [
    "<<x>script>alert(1)<<x>/script>",
    "<<script></script>img src=x onerror=alert(1)>",
    "<<title></title>svg onload=alert(1)>",
    "<b><textarea><i title='</textarea><img src=x onerror=alert(1)>'>",
    "<b><textarea><i style='color:</textarea><svg onload=alert(1)>'>",
    "<? <a title='><img src=x onerror=alert(1)>'>",
    "<<x>!--<a title='--><img src=x onerror=alert(1)>'>",
    "<a href=' &#14;java&#x09;script&colon;alert(1)'>",
    "<a href=data:text/html,x>",
    "<embed src=\"data:text/html,<script>alert(1)</script>\"><img lowsrc=&#100;ata:,x src=' DATA:image/png,x'>",
    "<embed src='VBScript:x'><table background=&#106avascript:x>",
    "<a title=style='x' onclick=x '>",
    "<b\fonclick=x><b/onclick=x><b title=a\fonclick=x>",
    "<b style='width:e\\78pression(x);background:url(javascript&colon;color:x)'>",
]
PIECES = [
    *"<>/='\" \n\0:;", "<x>", "<!--", "-->", "<?", "</", "<a ", "<b>", "<img ", "<pre>", "<textarea>", "</textarea>",
    "<select>", "<table>", "<td ", "<script>", "</script>", "script", "svg ", "href=", "src=", "title=", "onload=",
    "style='", "color:", "java", "script:", "data:", "image/", "&#58", "&#x6a;avascript:", "expression(", "/**/",
]


def dangers(markup):
    """What a browser would find in the markup that must not be there."""
    for element in html5lib.parseFragment(markup, namespaceHTMLElements=False).iterfind(".//*"):
        if element.tag not in TAGS:
            yield element.tag
        for name, value in element.attrib.items():
            # Browsers skip control characters and blanks in addresses, and escapes and comments too in style.
            squeezed = re.sub(r"[\0- ]", "", value).lower()
            if name in ("href", "src", "lowsrc", "background"):
                picture = element.tag == "img" and name == "src" and squeezed.startswith("data:image/")
                harmful = re.match("(java|vb)script:|data:", squeezed) and not picture
            elif name == "style":
                harmful = re.search(r"(java|vb)script:|expression\(", re.sub(r"\\|/\*.*?\*/", "", squeezed))
            else:
                harmful = name not in ATTRIBUTES
            if harmful:
                yield name, value


def test_nothing_dangerous_survives(app):
    assert all(list(dangers(attack)) for attack in ATTACKS[3:6]), "the judge must know danger when it sees it"
    chooser = random.Random(7)
    inputs = ATTACKS + ["".join(chooser.choices(PIECES, k=25)) for _ in range(1500)]
    (outputs,) = evaluate(app, ["outputs"], f"""
        var outputs = {text(inputs)};
        for (var i = 0; i < outputs.length; i++) outputs[i] = encoding.HtmlFormat(outputs[i]);
    """)
    for source, output in zip(inputs, outputs, strict=True):
        # A page may well print more of the stranger's text right after.
        assert not list(dangers(output + "svg onload=x>")), (source, output)


def test_everything_listed_survives(app):
    attributes = "".join(f' {name}="color:red;"' for name in ATTRIBUTES)
    expressions = [f"encoding.HtmlFormat('<button><{tag}{attributes}>')" for tag in TAGS]
    for tag, output in zip(TAGS, evaluate(app, expressions), strict=True):
        assert f"<{tag}{attributes}>" in output


def test_takes_any_language_and_any_depth(app):
    check(app, [
        (f"encoding.HtmlFormat({text(' <B>é 表😀')})", "<b>é 表😀</b>"),
        ('encoding.HtmlFormat("")', ""),
        ('encoding.HtmlFormat(new Array(100001).join("<i>")).length', 700_000),
    ])
