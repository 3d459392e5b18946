"""Server pages and their Server, Request and Response objects."""

import gzip
import http.client
import random
import urllib.parse
import zlib
from datetime import timedelta
from email.utils import parsedate_to_datetime

import pytest

from components import write_component
from harness import DEADLINE, wait_until, windows_path
from web import Site, curl, js_component, js_page, short_name

FORM = "application/x-www-form-urlencoded"


@pytest.fixture(scope="module")
def site(wine, new_app):
    setup = r"""
        host.EnableSession = false;
        var js = host.AddFolder("js", "web");
        js.EnableScript = true;
        js.Language = "JScript";
        js.ErrorMessage = "Sorry.";
    """
    with new_app(wine) as app:
        app.write("browscap.ini", "[Base]\nbrowser=Kite\nFrames=true\nCSS=2\n[Kite/#*]\nparent=Base\nMajorVer=7")
        yield Site(app, setup).start()


def check(site, expected, query="", **options):
    assert site.values(list(expected), query, **options) == expected


def test_text_code_and_includes(site):
    site.write("lib/top.inc", '[top<!-- #include file="inner.inc" -->]')
    site.write("lib/inner.inc", "<%= n %>")
    site.write(
        "deep/page.asp",
        '<% For n = 1 To 2 %>\r\n <% If n > 0 Then %>\xe9"<!--#include virtual="/lib/top.inc"--><% End If\r\nNext %>.',
    )
    answer = site.request("/deep/page.asp")
    assert answer.text == '\xe9"[top1]\xe9"[top2].'
    assert (answer.headers["Content-Type"], answer.headers["Cache-control"]) == ("text/html", "private")
    assert site.page("\ufeff\xe9<%= 1 %>".encode("utf-16-le")).text == "\xe91"


def test_languages_and_plain_scripts(site):
    site.write("plain.kiv", 'Response.Write("a" + "b")\r\nResponse.Write(1 & 3)')
    site.write("vb.asp", '<%@ LANGUAGE="VBScript" %><%= 1 & 3 %>')
    assert [site.request(p).text for p in ("/plain.kiv", "/js/plain.kiv", "/js/vb.asp")] == ["ab13", "ab1", "13"]


def test_errors_name_their_place_and_escape_their_text(site):
    site.write("bad.inc", 'one\r\n<% x = 1\r\nErr.Raise 1234, "Mine", Request("why") %>')
    site.write("self.inc", '<!-- #include file="self.inc" -->')
    for source, text in [
        ('<!-- #include file="bad.inc" -->', "<p>&lt;script&gt;\r\n<p>\\web\\bad.inc, line 3</font>"),
        ("a\nb\n<% x = 1", "lacks the close of script tag (%&gt;)."),
        ('<!-- #include file="x.kiv" -->', "Cannot include file &quot;x.kiv&quot;"),
        ('<!-- #include file="none.inc" -->', "not found."),
        ('<!-- #include file="self.inc" -->', "Cyclic Include"),
        ("<%@ Language=Nonesuch %>x", "Unknown scripting language."),
    ]:
        answer = site.page(source, "?why=<script>")
        assert answer.status == 500 and text in answer.text, answer.text
    answer = site.request("/js" + site.add_page("<% throw 1 %>"))
    assert (answer.status, answer.text) == (500, "Sorry.")


def test_debug_directive_only_turns_debugging_on(app):
    # Wine has no script debugger. A component under its class id stands in, and tells when a page asks for one.
    head = '<registration progid="Stand.In" classid="{78A51822-51F4-11D0-8F20-00805F2CD064}"/>'
    write_component(app, "debugger.wsc", '<method name="A"/>', 'print("asked"); function A() {}', head=head)
    site = Site(app, """
        Tavrix.RegisterClass("debugger.wsc");
        var on = host.AddFolder("on", "web");
        on.EnableScript = on.EnableDebug = true;
    """).start()
    debugged = {("", ""): False, ("", "on"): True, ("", "Step"): True, ("", "off"): False}
    debugged |= {("on/", ""): True, ("on/", "off"): True, ("on/", "maybe"): True}
    asked = {}
    for folder, value in debugged:
        before = len(app.lines)
        page = site.add_page(f"<%@ DEBUG={value} %>x" if value else "x")
        assert site.request(f"/{folder}{page[1:]}").text == "x"
        asked[folder, value] = app.lines[before:] == ["asked"]
    assert asked == debugged


@pytest.mark.parametrize("ending", ["Response.End()", 'Response.Redirect("/to")', 'Server.Transfer("last.txt")'])
def test_nothing_happens_after_the_end(site, ending):
    site.write("last.txt", "")
    site.write("guard.asp", js_page(f"try {{ {ending} }} catch (e) {{}} Response.Write('after')"))
    site.write("guard.wsc", js_component(f"function Check() {{ {ending} }}"))
    after = '\nApplication("after") = 1\nResponse.AddHeader("X-After", "1")\nResponse.Write("after")\n'
    vbs_after = after.replace('("X-After", "1")', ' "X-After", "1"')
    terminator = 'Class C\nSub Class_Terminate\nResponse.Write "after"\nEnd Sub\nEnd Class\nSet o = New C'
    for call in (ending, 'Server.Execute("guard.asp")', 'Tavrix.LoadObject("guard.wsc").Check()'):
        for source in (
            f"<% Call {call}{vbs_after}%>after",
            f"<% On Error Resume Next\nCall {call}{vbs_after}%>after",
            f"<% {terminator}\nCall {call} %>",
            js_page(f"try {{ {call} }} catch (e) {{{after}}} finally {{{after}}}") + "after",
        ):
            answer = site.page(source)
            status = 302 if "Redirect" in ending else 200
            assert (answer.status, answer.text, answer.headers["X-After"]) == (status, "", None), source
    assert site.page('<%= IsEmpty(Application("after")) %>').text == "True"


def test_server(site):
    root = windows_path(site.app.path) + "\\web\\"
    check(
        site,
        {
            "Server.HtmlEncode('<a b=\"c\">&\\'')": "&lt;a b=&quot;c&quot;&gt;&amp;'",
            "Server.UrlEncode('a b+c/\\xe9')": "a%20b%2Bc/%E9",
            "Server.UrlEncode('\\u4f60\\u0141')": "%3F%3F",
            "Server.UrlEncode(Tavrix.Encoding.BinToStr(Tavrix.Encoding.StrToBin('\\u4f60', 65001), 1252))": "%E4%BD%A0",
            "(Server.ScriptTimeout = 300, Server.ScriptTimeout)": "-1",
            "Server.CreateObject('Tavrix.Dictionary').Count": "0",
            "Server.GetLastError.Line": "0",
            "Server.Execute('none.asp')": "The call to Server.Execute failed while loading the page.",
            "Server.Transfer('none.txt')": "The call to Server.Execute failed while loading the page.",
        },
    )
    site.write("shop/map.asp", '<%= Server.MapPath("a/../b.txt") %>|<%= Server.MapPath("/c") %>')
    assert site.request("/shop/map.asp").text == f"{root}shop\\b.txt|{root}c"
    # The page's own folder, however it is named.
    site.write("shop/here.asp", '<%= Server.MapPath("") %>|<%= Server.MapPath(".") %>|<%= Server.MapPath("a/..") %>')
    assert site.request("/shop/here.asp").text == "|".join([f"{root}shop\\"] * 3)


def test_html_encode_keeps_what_the_code_page_lacks(site):
    # The UTF-8 recipe of the reference, which sees every character of the name through HtmlEncode.
    page = site.add_page("""<%
        Set encoding = Tavrix.Encoding
        name = encoding.BinToStr(encoding.StrToBin(Request.QueryString("name"), 1252), 65001)
        Response.ContentType = "text/html; charset=utf-8"
        Response.BinaryWrite encoding.StrToBin("Hello, " & Server.HtmlEncode(name), 65001)
    %>""")
    for name, encoded in [("你好", "你好"), ("Łódź ✓", "Łódź ✓"), ('<é & "ü">', "&lt;é &amp; &quot;ü&quot;&gt;")]:
        answer = site.request(page + "?name=" + urllib.parse.quote(name))
        assert answer.body.decode("utf-8") == "Hello, " + encoded, name


def test_map_path_never_leaves_the_application(site):
    # A page that maps what a visitor names, to open it, opens nothing outside the application's folder.
    application = windows_path(site.app.path) + "\\"
    page = site.add_page('<%= Server.MapPath(Request("p")) %>')
    for asked, mapped in [
        ("../x", "x"),
        ("../../../../../../x", "x"),
        ("/../../x", "x"),
        ("..\\..\\..\\windows\\win.ini", "windows\\win.ini"),
        ("/..//..\\../", ""),
        ("sub/../../../x", "x"),
    ]:
        answer = site.request(page + "?p=" + urllib.parse.quote(asked))
        assert answer.text == application + mapped, asked


def test_execute(site):
    site.write("in/page.ASP", 'page <%= Request("q") %><% Server.Execute "text.htm" : Err.Raise 5 %>')
    site.write("in/text.htm", " <% text %>")
    answer = site.page('a <% Server.Execute "in/page.ASP" %> b <% Server.Transfer "in/text.htm" %> c', "?q=1")
    assert (answer.status, answer.text) == (200, "a page 1 <% text %> b  <% text %>")
    site.write("endless.asp", '<% On Error Resume Next\nServer.Execute "endless.asp" %><%= Err.Description %>')
    assert site.request("/endless.asp").text == "The call to Server.Execute failed while loading the page."


def test_a_file_named_by_a_page_keeps_its_own_folders_settings(app):
    # Uploads land in a folder that runs nothing; a page that runs or shows what a visitor names must not run them
    # either, nor show any events file, however the name is spelled.
    setup = 'host.AddFolder("uploads", "web/up").EnableWrite = true; host.AddFolder("plain", "web/plain");'
    site = Site(app, setup).start()
    site.write("up/x.asp", '<% Response.Write "ran" %>')
    site.write("up/longer-name.asp", '<% Response.Write "ran" %>')
    site.write("plain/global.wsc", js_component("// SECRET"))
    site.write("global.wsc", js_component("// SECRET"))
    site.write("page.asp", "<%= 6 * 7 %>")
    run = site.add_page('<% On Error Resume Next : Server.Execute Request("p") : Response.Write "|" & Err.Description %>')
    move = site.add_page('<% On Error Resume Next : Server.Transfer Request("p") : Response.Write "|" & Err.Description %>')
    mapped = site.add_page('<% Response.MapToFile Request("p") %>')
    failed = "|The call to Server.Execute failed while loading the page."
    short = short_name(app, app.path / "web/up/longer-name.asp")
    for name in ("up/x.asp", "UP/X.ASP", "\\web\\up\\x.asp", "up/x.asp.", f"up/{short}"):
        for page, after in ((run, "|"), (move, "")):
            answer = site.request(page + "?p=" + urllib.parse.quote(name))
            assert (answer.status, answer.text) == (200, '<% Response.Write "ran" %>' + after), (page, name)
    for name in ("global.wsc", "plain/global.wsc", "/plain/GLOBAL.WSC", "up/x.asp::$DATA"):
        answer = site.request(run + "?p=" + urllib.parse.quote(name))
        assert answer.text == failed, name
    assert site.request(run + "?p=page.asp").text == "42|"
    # What the folder runs is never sent as a file; what it doesn't run is.
    for name, status in [("/web/page.asp", 403), ("/web/global.wsc", 403), ("/web/plain/global.wsc", 403)]:
        assert site.request(mapped + "?p=" + name).status == status, name
    assert site.request(mapped + "?p=/web/up/x.asp").text == '<% Response.Write "ran" %>'


def test_collections(site):
    check(
        site,
        {
            "Request.QueryString": "a=1&b=%E9+%u0041&A=3&=5&flag",
            "Request.QueryString('a')": "1, 3",
            "Request.QueryString('a')(2)": "3",
            "Request.QueryString(2)": "\xe9 A",
            "Request.QueryString.Count": "3",
            "Request.QueryString.Key('B')": "b",
            "Request.QueryString.Key(4)": "8002000b",
            "Request.QueryString.Exists('flag')": "True",
            "new VBArray(Request.QueryString.Keys).toArray().join()": "a,b,flag",
            "new VBArray(Request.Form.Items).toArray()[1]": "posted",
            "Request('a') + '|' + Request('f') + '|' + Request('c') + '|' + Request('URL').Count": "1, 3|posted|x y|1",
            "Request('nowhere').Count": "0",
            "Request.TotalBytes": "15",
            "Request.ContentType": FORM + "; charset=utf-8",
            "Request.ClientCertificate.Count": "0",
        },
        "?a=1&b=%E9+%u0041&A=3&=5&flag",
        method="POST",
        body="a=form&f=posted",
        Content_Type=FORM + "; charset=utf-8",
        Cookie="f=cookie; c=x%20y",
    )


def test_server_variables(site):
    site.write("v ars.asp", '<% For Each n In Request.ServerVariables %>|<%= n & "=" & Request(n) %><% Next %>')
    request = "get /v%20ars.asp?q HTTP/1.0\r\nHost: a.test:81\r\nx-Two: 1\r\nX-two: 2\r\n\r\n"
    variables = dict(pair.split("=", 1) for pair in site.raw(request).split("|")[1:])
    assert variables.pop("REMOTE_PORT").isdigit() and variables.pop("SERVER_SOFTWARE").startswith("Tavrix")
    assert variables == {
        "ALL_HTTP": "HTTP_HOST: a.test:81\nHTTP_X_TWO: 1\nHTTP_X_TWO: 2\n",
        "ALL_RAW": "Host: a.test:81\r\nx-Two: 1\r\nX-two: 2\r\n",
        "APPL_PHYSICAL_PATH": "\\web",
        "CONTENT_LENGTH": "0",
        "CONTENT_TYPE": "",
        "GATEWAY_INTERFACE": "CGI/1.1",
        "PATH_TRANSLATED": "\\web\\v ars.asp",
        "QUERY_STRING": "q",
        "REQUEST_METHOD": "get",
        "LOCAL_PORT": str(site.port),
        "SERVER_NAME": "a.test",
        "SERVER_PORT": "81",
        "SERVER_PROTOCOL": "HTTP/1.0",
        "HTTP_HOST": "a.test:81",
        "HTTP_X_TWO": "1, 2",
        **dict.fromkeys(["PATH_INFO", "SCRIPT_NAME", "URL"], "/v ars.asp"),
        **dict.fromkeys(["REMOTE_ADDR", "REMOTE_HOST", "LOCAL_ADDR"], "127.0.0.1"),
    }


def test_a_body_is_read_only_to_its_own_end(site):
    echo = site.add_page(
        "<% Response.BinaryWrite Request.BinaryRead(2) %>|<%= Request.Form.Count %>|"
        "<% Response.BinaryWrite Request.BinaryRead(2000000000) %>|"
    )
    count = site.add_page("[<%= Request.Form.Count %>]")
    post = "POST %s HTTP/1.1\r\nContent-Type: " + FORM + "\r\nContent-Length: %d\r\n\r\na=1&b"
    received = site.raw(post % (echo, 5) + post % (count, 5) + post % (count, 2_000_000_000), half_close=True)
    assert "\r\n\r\na=|0|1&b|HTTP" in received and "[2]" in received and received.endswith("[0]")


def test_max_request_entity(app):
    site = Site(app, "server.MaxRequestEntity = 3;").start()
    counts = [site.page("<%= Request.Form.Count %>", method="POST", body=b, Content_Type=FORM) for b in ("a=1", "a=12")]
    assert [answer.text for answer in counts] == ["1", "0"]


def test_bodies_read_whole_share_a_bound_on_memory(app):
    """Uploads to pages can't make the process run short of memory: past 1 MB in all, here, they are turned away."""
    site = Site(app, "host.EnableSession = false;").start(env={"TAVRIX_TEST_BODY_MEMORY_KB": "1024"})
    hold = site.add_page(
        '<% b = Request.BinaryRead(Request.TotalBytes) : Application("held") = True\r\n'
        'Do While Not Application("go") : Tavrix.Sleep 20 : Loop %>held'
    )
    read = site.add_page("<% b = Request.BinaryRead(100000000) %>read")
    form = site.add_page("<%= Request.Form.Count %>")
    cookies = site.add_page("<%= Request.Cookies.Count %>")

    def post(connection, path, body, length=None, content_type=FORM):
        head = "POST %s HTTP/1.1\r\nContent-Type: %s\r\nContent-Length: %d\r\n\r\n"
        connection.sendall((head % (path, content_type, length or len(body))).encode() + body)
        answer = http.client.HTTPResponse(connection)
        return lambda: answer.begin() or (answer.status, answer.getheader("Retry-After"), answer.read())

    def ask_with_cookies(count):
        names = "; ".join(f"c{number}=1" for number in range(count))
        with site.connect() as connection:
            connection.sendall(f"GET {cookies} HTTP/1.1\r\nCookie: {names}\r\n\r\n".encode())
            answer = http.client.HTTPResponse(connection)
            answer.begin()
            return answer.status, answer.getheader("Retry-After"), answer.read()

    with site.connect() as held, site.connect() as refused:
        holding = post(held, hold, bytes(1_000_000))
        wait_until(lambda: site.page('<%= Application("held") %>').text == "True", "the first body")
        assert post(refused, read, bytes(70_000), 200_000)()[:2] == (503, "5")
        # The places of many cookies take memory as a form's fields do.
        assert ask_with_cookies(20) == (200, None, b"20")
        assert ask_with_cookies(200)[:2] == (503, "5")
        site.page('<% Application("go") = True %>')
        assert holding() == (200, None, b"held")
    # One byte more than all may have is too much for any one request, and so are fields that would take more than
    # that, however short the body.
    part = b"--b\r\nContent-Disposition: form-data; name=a\r\n\r\n\r\n"
    for path, body, content_type in [
        (read, bytes(1_048_577), FORM),
        (form, bytes(1_048_577), FORM),
        (form, b"a&" * 50_000, FORM),
        (form, part * 10_000 + b"--b--\r\n", "multipart/form-data; boundary=b"),
    ]:
        with site.connect() as too_large:
            assert post(too_large, path, body, content_type=content_type)()[0] == 413, body[:20]
    assert ask_with_cookies(5000)[0] == 413
    with site.connect() as again:
        assert post(again, read, bytes(1_048_576))() == (200, None, b"read")
        assert post(again, form, b"a&b=2")() == (200, None, b"2")
        assert post(again, form, part * 3 + b"--b--\r\n", content_type="multipart/form-data; boundary=b")()[2] == b"1"
    assert ask_with_cookies(1000) == (200, None, b"1000")


def test_request_and_response_are_streams(site):
    data = random.Random(2).randbytes(5000)
    page = """<% Set s = Server.CreateObject("Tavrix.File")
        s.Create "body.bin" : s.CopyFrom Request : s.Position = 0 : s.CopyTo Response %>"""
    assert site.page(page, method="POST", body=data).body == data


def test_uploads(site):
    data = random.Random(3).randbytes(300_000) + b"\r\n--\r\n"
    file = site.app.write("up.bin", data)
    fields = [f"-Fone=@{file};type=image/png", "-Ftext=a%20b", f"-Ftwo=@{file}", f"-Ftwo=@{file};filename=2"]
    assert curl(*fields, site.url + site.add_page('<% Response.BinaryWrite Request.Form("one").Item %>')) == data
    page = js_page("""
        var f = Request.Form;
        Response.Write([f("one").FileName, f("one").Size, f("one").ContentType, f("text").Item, f("text").Size,
                        f("two").Count, f("two").FileName, f("two")(2).FileName, f("no").Count,
                        f("no").FileName].join());
        try { f("two").Item } catch (e) { Response.Write(",several") }
    """)
    assert curl(*fields, site.url + site.add_page(page)) == b"up.bin,300006,image/png,a%20b,0,2,,2,0,,several"


def test_browser(site):
    names = ["Name", "Type", "Platform", "CSSVersion", "Frames", "Tables", "Cookies", "UserAgent"]
    page = "<%= " + ' & "," & '.join(f"Request.Browser.{name}" for name in names) + " %>"
    assert site.page(page, User_Agent="Kite/7.1").text == "Kite,Kite 7,Unknown,2,True,True,False,Kite/7.1"
    assert site.page(page, User_Agent="Kite/x").text.startswith("Unknown Browser,Unknown Browser,Unknown,0,False")


def test_cookies(site):
    check(
        site,
        {
            "Request.Cookies.Count": "2",
            "Request.Cookies('d')": "ka=one&kb=t%77o",
            "Request.Cookies('d')('KB')": "two",
            "Request.Cookies('d').Key(1) + Request.Cookies('d').Count": "ka2",
            "Request.Cookies('d')(3)": "8002000b",
            "Request.Cookies('a').HasKeys": "False",
            "Request.Cookies('no').Item": "",
            "(Response.Cookies('new'), Request.Cookies.Count)": "3",
        },
        Cookie="a=1; d=ka=one&kb=t%77o; bare",
    )
    page = """<%
        Response.Cookies("n;") = "a b" & vbCrLf
        Response.Cookies("d").Item("y") = "2&"
        With Response.Cookies("full")
            .Expires = DateSerial(2030, 1, 2) + 0.5
            .Domain = "a.test"
            .Path = "/p"
            .Secure = 1
        End With
    %><%= Request.Cookies("read") %>"""
    assert site.page(page, Cookie="read=1; d=x=1").cookies == [
        "d=x=1&y=2%26; path=/",
        "n%3B=a%20b%0D%0A; path=/",
        "full=; expires=Wed, 02 Jan 2030 12:00:00 GMT; domain=a.test; path=/p; secure",
    ]


def test_writing(site):
    page = """dropped<% Response.Clear : Response.Flush : Response.AppendToLog "x" : Response.WriteBlock -1
        For Each v In Array(True, Null, Empty, 1.5, Array(1), Response.IsClientConnected, Response.Socket.LocalPort)
            Response.Write v
        Next
        Response.BinaryWrite "AB" %>"""
    assert site.page(page).text == f"True1.5[Array]True{site.port}A\0B\0"


def test_headers(site):
    answer = site.page(f"""<%
        Response.Status = "404 Gone Fishing"
        Response.ContentType = ""
        Response.CacheControl = "no-cache"
        Response.PICS "label"
        Response.Expires = -90
        Response.AddHeader "X-Long", "{"x" * 4096}"
        Response.AddHeader "X-Two", "1"
        Response.AddHeader "X-Two", "2"
    %>body""")
    headers = answer.headers
    assert (answer.status, answer.reason, answer.text) == (404, "Gone Fishing", "body")
    assert (headers["Cache-control"], headers["PICS-label"]) == ("no-cache", "label")
    assert "Content-Type" not in headers and "X-Long" not in headers
    assert headers.get_all("X-Two") == ["1", "2"]
    age = parsedate_to_datetime(headers["Date"]) - parsedate_to_datetime(headers["Expires"])
    assert timedelta(minutes=89) < age <= timedelta(minutes=90)
    absolute = site.page("<% Response.ExpiresAbsolute = DateSerial(2001, 2, 3) %>")
    assert absolute.headers["Expires"] == "Sat, 03 Feb 2001 00:00:00 GMT"
    for buffer in ("True", "False"):
        page = site.add_page(f'<% Response.Buffer = {buffer} : Response.Status = "204 None" %>body')
        assert site.raw(f"GET {page} HTTP/1.0\r\n\r\n").endswith("\r\n\r\n")


def test_no_text_can_split_a_header(site):
    attempts = """
        Response.AddHeader(@,'v') Response.AddHeader('n',@) Response.Status=@ Response.Redirect(@) Response.PICS(@)
        Response.ContentType=@ Response.Cookies('c').Path=@ Response.Cookies('c').Domain=@
        Tavrix('server')('').AddHeader('n',@)
    """.split()
    check(site, {a.replace("@", text): "Header Error" for a in attempts for text in (r"'a\rb'", r"'a\nb'")})
    # Nor can a cookie's path or domain carry attributes of their own.
    attributes = [f"Response.Cookies('c').{name}='/; domain=.other.test'" for name in ("Path", "Domain")]
    check(site, dict.fromkeys(attributes, "Header Error"))
    # A name is one word: with a colon or a blank in it, a name from the query would write a header of its own.
    names = ["Set-Cookie: admin=1; x", "X-A :", "X A", "", "X\x00"]
    page = site.add_page('<% Response.AddHeader Request("n"), "v" %>')
    for name in names:
        answer = site.request(page + "?n=" + urllib.parse.quote(name))
        assert (answer.status, answer.headers.get_all("Set-Cookie")) == (500, None), name
        assert "Header Error" in answer.text, name
    assert site.request(page + "?n=" + urllib.parse.quote("X-Tchars!#$%&'*+.^_`|~9")).headers["X-Tchars!#$%&'*+.^_`|~9"] == "v"
    # A host's own lines follow every response of the host: the same names are refused there.
    check(site, {f"Tavrix('server')('').AddHeader('{name}', '1')": "Header Error" for name in names[:4]})
    head = site.raw(f"GET {page}?n=X HTTP/1.0\r\n\r\n").partition("\r\n\r\n")[0]
    assert "admin" not in head and "X A" not in head and "X-A " not in head


def test_unbuffered_output(site):
    page = site.add_page('<% Response.Buffer = False : Response.ContentType = "text/plain" %>streamed')
    head, body = site.raw(f"GET {page} HTTP/1.1\r\n\r\n").split("\r\n\r\n")
    assert body == "streamed" and "Connection: Close" in head and "Content-Length" not in head
    assert site.raw(f"HEAD {page} HTTP/1.1\r\n\r\n").endswith("\r\n\r\n")
    late = ["Response.Status = '500 x'", "Response.Expires = 1", "Response.Buffer = true", "Response.Redirect('/')"]
    buffered = ["Response.Clear()", "Response.Flush()", "Response.MapToFile('x')", "Response.ContentEncoding = 'gzip'"]
    expected = {"Response.Buffer = false": "False"} | dict.fromkeys(late, "Header Error")
    check(site, expected | dict.fromkeys(buffered, "Buffering Off"), Accept_Encoding="gzip")


def test_content_encodings(site):
    def encoded(name, accepted, then=""):
        page = f'<% Response.ContentEncoding = "{name}"\nFor i = 1 To 20000\nResponse.Write i\nNext\n{then} %>!'
        answer = site.page(page, Accept_Encoding=accepted)
        return answer.headers["Content-Encoding"], answer.body

    text = "".join(map(str, range(1, 20001))).encode() + b"!"
    assert gzip.decompress(encoded("GZip", "deflate, gzip")[1]) == text
    name, body = encoded("deflate", "deflate")
    assert (name, zlib.decompress(body, -15)) == ("deflate", text)
    assert encoded("gzip", "deflate") == (None, text)
    assert encoded("gzip", "gzip", "Response.Clear") == (None, b"!")
    expected = {
        "Response.ContentEncoding = 'br'": "Not Support",
        "Response.ContentEncoding = 'gzip'": "Buffer Not Empty",
        "Response.Buffer = false": "Buffering On",
    }
    check(site, expected, Accept_Encoding="gzip")


def test_map_to_file(site):
    site.app.write("private/report.txt", "0123456789")
    page = site.add_page('dropped<% Response.Cookies("c") = "1" : Response.MapToFile Request("f") %>after')
    answer = site.request(page + "?f=/private/report.txt", Range="bytes=2-4")
    assert (answer.status, answer.text, answer.cookies) == (206, "234", ["c=1; path=/"])
    assert (answer.headers.get_all("Content-Type"), answer.headers["Cache-control"]) == (["text/plain"], None)
    assert [site.request(f"{page}?f={name}").status for name in ("/private", "/none")] == [403, 404]


def test_objects_kept_beyond_their_request_touch_no_other(site):
    site.js(
        """
        Application("response") = Response;
        Application("request") = Request;
        Application("server") = Server;
        Application("query") = Request.QueryString;
        Application("cookie") = Response.Cookies("c");
        """,
        "?q=first",
    )
    expected = {
        "Application('response').Write('x')": "The request has ended.",
        "Application('response').End()": "The request has ended.",
        "Application('request').BinaryRead(1)": "The request has ended.",
        "Application('server').GetLastError": "",
        "Application('query')('q')": "first",
        "Application('cookie').Path = '/x'": "/x",
    }
    check(site, expected, "?q=second", method="POST", body="x")





def test_a_kept_socket_reaches_no_later_request(site):
    keep = """
        Tavrix("socket") = Response.Socket;
        Tavrix("response") = Response;
        Response.Write(Tavrix("socket").RemotePort);
    """
    members = ["Write('x')", "WriteLine('x')", "BinaryWrite('x')", "WriteBlankLines(1)", "Timeout = 1", "RemotePort"]
    refused = [f"Tavrix('socket').{member}" for member in [*members, "Close()", "ReadLine()", "BinaryRead(1)"]]
    # Its stream face fails as that of a kept Response does, and a server takes it no more than a closed socket.
    copy = '(function (f, to) { f.Create("f"); f.Write("x"); f.Position = 0; f.CopyTo(to) })'
    hand = '(function (t, s) { t.Create("", 0, "x.kiv"); try { t.Add(s) } finally { t.Close() } })'
    file, tcp = 'Server.CreateObject("Tavrix.File")', 'Server.CreateObject("Tavrix.TcpServer")'
    pairs = [
        [f"{copy}({file}, {target})" for target in ("Tavrix('socket')", "Tavrix('response')")],
        [f"{hand}({tcp}, {socket})" for socket in ("Response.Socket", 'Server.CreateObject("Tavrix.Socket")')],
    ]
    site.write("x.kiv", "")
    again = """
        Response.Write(Response.Socket.RemotePort);
        try { Tavrix("socket").Write("x") } catch (e) { Response.Write(" " + e.description) }
    """
    visitor = http.client.HTTPConnection("127.0.0.1", site.port, timeout=DEADLINE)
    try:
        visitor.request("GET", site.add_page(js_page(keep)))
        port = visitor.getresponse().read().decode()
        found = site.values(refused + [attempt for pair in pairs for attempt in pair])
        assert {attempt: found[attempt] for attempt in refused} == dict.fromkeys(refused, "The request has ended.")
        assert [found[attempt] == found[like] != "" for attempt, like in pairs] == [True, True]
        # The same visitor's next request has a socket of its own, and gets nothing that the others tried to write.
        visitor.request("GET", site.add_page(js_page(again)))
        assert visitor.getresponse().read().decode() == port + " The request has ended."
    finally:
        visitor.close()
