"""Every member of a page's own objects, called with hostile arguments, answers with a script error at worst.

One page walks one object, in each language, and writes "alive" when the walk is over; then a plain page must answer at
once. The walk is the library's (test_hostile_calls.py): each member with each value alone, repeated, beside ordinary
arguments, and put to. Every page is asked for with a query, cookies and a multipart body of a field and a file, so that
each collection has members to walk.
"""

import pytest

from test_hostile_calls import FILLERS, JS_VALUES, JS_WALKER, VBS_VALUES, vbs_member
from web import Site, js_page

BOUNDARY = "b"
BODY = (
    f'--{BOUNDARY}\r\nContent-Disposition: form-data; name="text"\r\n\r\na b\r\n'
    f'--{BOUNDARY}\r\nContent-Disposition: form-data; name="file"; filename="f.png"\r\nContent-Type: image/png\r\n\r\n'
    f"\x89PNG\r\n--{BOUNDARY}--\r\n"
).encode("latin-1")
CONTENT_TYPE = f"multipart/form-data; boundary={BOUNDARY}"
QUERY = "?a=1&a=2&b=x"

DICTIONARY = "Item Count Key Exists Items Keys _NewEnum"
CONTENTS = "Item Key Count _NewEnum Remove RemoveAll Items Keys ArrayMode Add Exists Sort Load Save Join Split"
COOKIE = "Item Count Key Keys Items HasKeys Domain Expires Path Secure _NewEnum"

# The object, the expression that reaches it, the members to call, and the member that empties a collection. Members that end the page (Response.End,
# Redirect and MapToFile, Server.Transfer) have cases of their own below.
OBJECTS = {
    "Request": (
        "Request",
        "Item QueryString Form Cookies ServerVariables ClientCertificate Browser ContentType TotalBytes BinaryRead",
    ),
    "QueryString": ("Request.QueryString", DICTIONARY),
    "Form": ("Request.Form", DICTIONARY),
    "Cookies": ("Request.Cookies", DICTIONARY),
    "Cookie": ('Request.Cookies("d")', COOKIE),
    "ServerVariables": ("Request.ServerVariables", DICTIONARY),
    "ClientCertificate": ("Request.ClientCertificate", DICTIONARY),
    "Upload": ('Request.Form("file")', "Item Count Items _NewEnum FileName Size ContentType"),
    "UploadPart": ('Request.Form("file").Item(1)', "Item FileName Size ContentType"),
    "Response": (
        "Response",
        "Write BinaryWrite WriteBlock AddHeader AppendToLog Buffer CacheControl ContentEncoding ContentType Cookies "
        "Expires ExpiresAbsolute IsClientConnected PICS Status Socket Flush Clear",
    ),
    "ResponseCookies": ("Response.Cookies", DICTIONARY),
    "ResponseCookie": ('Response.Cookies("w")', COOKIE),
    "Server": (
        "Server",
        "Application CreateObject Execute GetLastError HtmlEncode MapPath Request Response Tavrix UrlEncode ScriptTimeout",
    ),
    "Session": ("Session", "Item Contents StaticObjects LastAccessTime SessionID SessionKey Timeout Reset _NewEnum Abandon"),
    "SessionContents": ("Session.Contents", CONTENTS, "RemoveAll"),
    "Application": ("Application", "Item Contents ApplicationID Lock Unlock _NewEnum"),
    "ApplicationContents": ("Application.Contents", CONTENTS, "RemoveAll"),
}


def js_walk(expression, members, reset):
    names = ", ".join(f'"{name}"' for name in members)
    return js_page(
        f"function print(text) {{}}\nvar target = {expression};\n{JS_VALUES}\nvar fillers = [{', '.join(FILLERS)}];\n"
        f'{JS_WALKER}\nwalk([{names}], "{reset}");\nResponse.Write("alive");\n'
    )


def vbs_walk(expression, members, reset):
    members = [name for name in members if not name.startswith("_")]
    subs = "\n".join(vbs_member(index, name, reset) for index, name in enumerate(members))
    calls = "\n".join(f"Walk{index}" for index in range(len(members)))
    return f'<%\nDim target\nSet target = {expression}\n{VBS_VALUES}\n{calls}\nResponse.Write "alive"\n{subs}\n%>'


@pytest.fixture(scope="module")
def site(wine, new_app):
    with new_app(wine) as app:
        site = Site(app, "host.EnableSession = true;").start()
        site.write("plain.asp", "<%= 1 + 1 %>")
        yield site


def answers_at_once(site):
    return site.request("/plain.asp").text == "2"


def post(site, path, cookie="c=1; d=k1=v1&k2=v2"):
    """The whole answer to a POST of the form. A walk of Response adds more headers than http.client reads."""
    head = f"POST {path}{QUERY} HTTP/1.0\r\nContent-Type: {CONTENT_TYPE}\r\nCookie: {cookie}\r\n"
    answer = site.raw(f"{head}Content-Length: {len(BODY)}\r\n\r\n" + BODY.decode("latin-1"))
    return answer.partition("\r\n\r\n")[2]


@pytest.mark.parametrize("language", ["js", "vbs"])
@pytest.mark.parametrize("name", OBJECTS)
def test_hostile_calls_leave_the_server_answering(site, name, language):
    expression, members, *reset = OBJECTS[name]
    source = (js_walk if language == "js" else vbs_walk)(expression, members.split(), "".join(reset))
    body = post(site, site.add_page(source))
    assert body.endswith("alive"), body[-2000:]
    assert answers_at_once(site)


# Pages asked for in turn in one session, and what the last one writes. A page that fails may answer anything, but the
# server must go on.
SEQUENCES = {
    "lock without unlock": (
        ['<% Application.Lock %>', '<% Application.Lock: Err.Raise 5 %>', js_page("Application.Lock(); throw 1;"),
         '<% Application.Lock: Response.End %>', '<% Application.Lock: Server.Transfer "plain.asp" %>',
         '<% Application.Lock: Response.Redirect "/" %>', '<% Application.Lock: Server.Execute "plain.asp" %>',
         '<% Application.Lock %>ok<% Application.Unlock %>'],
        "ok",
    ),
    "lock twice, unlock thrice": (
        ['<% On Error Resume Next: Application.Lock: Application.Lock: Application.Unlock: Application.Unlock: '
         'Application.Unlock %>', '<% Application.Lock %>ok<% Application.Unlock %>'],
        "ok",
    ),
    "abandon then use": (
        ['<% Session("a") = 1: Session.Abandon: Session("b") = 2: Session.Timeout = 5 %><%= Session("a") & Session("b") %>',
         '<%= IsEmpty(Session("a")) %>'],
        "True",
    ),
    "request kept in the session": (
        ['<% Set Session("r") = Request: Set Session("w") = Response: Set Session("s") = Server %>',
         '<% On Error Resume Next: x = Session("r").Form("text"): Session("w").Write "x": '
         'y = Session("s").MapPath("/"): Session("r").BinaryRead 10: Session.Contents.RemoveAll %>ok'],
        "ok",
    ),
    "request kept in the application": (
        ['<% Set Application("r") = Request: Set Application("q") = Request.QueryString: '
         'Set Application("c") = Response.Cookies("w") %>',
         '<% On Error Resume Next: x = Application("r")("a"): y = Application("q").Count: '
         'Application("c") = "v": Application.Contents.RemoveAll %>ok'],
        "ok",
    ),
    "script values of an ended page": (
        [js_page('Session("f") = function () { return Request.Form.Count; }; Session("o") = {a: [1, 2]}; '
                 'Application("f") = Session("f"); Application("o") = Session("o"); Session("s") = Session;'),
         js_page('var got = [];\nfunction attempt(f) { try { got.push(f()); } catch (e) { got.push("error"); } }\n'
                 'attempt(function () { return Session("f")(); }); attempt(function () { return Session("o").a[1]; });\n'
                 'attempt(function () { return Application("f")(); }); attempt(function () { return Application("o").a; });\n'
                 'attempt(function () { return Session("s")("s")("s").Contents.Count; });\n'
                 'Application.Contents.RemoveAll(); Session.Contents.RemoveAll(); Response.Write("ok");')],
        "ok",
    ),
    "server kept in the application": (
        ['<% Set Application("srv") = Server %>',
         '<% On Error Resume Next: Application("srv").Execute "plain.asp": Response.Write Err.Description & "|": '
         'Err.Clear: Application("srv").Transfer "plain.asp" %><%= Err.Description %>'],
        "The request has ended.|The request has ended.",
    ),
    "huge values": (
        ['<% Session("big") = String(8388608, "x"): Application("big") = Session("big") %>',
         '<%= Len(Session("big")) + Len(Application("big")) %>'],
        "16777216",
    ),
    "end, flush and clear out of order": (
        ['<% On Error Resume Next: Response.Buffer = False: Response.Write "a": Response.Flush: Response.Clear: '
         'Response.Buffer = True: Response.Write "b": Response.End: Response.Write "c" %>d'],
        "ab",
    ),
    "headers after a flush, and a redirect": (
        ['<% On Error Resume Next: Response.Write "a": Response.Flush: Response.Buffer = False: Response.Clear: '
         'Response.AddHeader "X", "y": Response.Status = "500 No": Response.Redirect "/": Response.Write "b" %>'],
        "",
    ),
}

# Paths given to Server.Execute, Server.Transfer, Server.MapPath and Response.MapToFile; "self" is the page itself.
ODD_PATHS = [
    "", "/", ".", "..", "../../../../x.asp", "/../..", "\\\\host\\share\\x.asp", "C:\\x.asp", "http://h/x.asp",
    "a" + "\0" + "b.asp", "//x.asp", "*.asp", "<>|?.asp", "/plain.asp/..", "nul", "con.asp", "self",
]


@pytest.mark.parametrize("name", SEQUENCES)
def test_odd_orders_leave_the_server_answering(site, name):
    pages, expected = SEQUENCES[name]
    cookie = site.request("/plain.asp").headers["Set-Cookie"].split(";")[0]
    for source in pages:
        body = post(site, site.add_page(source), cookie)
    assert body == expected
    assert answers_at_once(site)


@pytest.mark.parametrize("call", ["Server.Execute", "Server.Transfer", "Server.MapPath", "Response.MapToFile"])
def test_odd_paths_leave_the_server_answering(site, call):
    for path in ODD_PATHS + ["x" * 1048576]:
        path = path.replace("self", f"page{site._pages + 1}.asp")
        literal = path.replace('"', '""').replace("\0", '" & Chr(0) & "')
        post(site, site.add_page(f'<% On Error Resume Next: x = {call}("{literal}") %>alive'))
        assert answers_at_once(site), path[:80]
