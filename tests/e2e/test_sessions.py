"""Hosts as applications: their settings, events and sessions."""

import re
from concurrent.futures import ThreadPoolExecutor

import pytest

from harness import wait_until
from web import Site, js_component

EVENTS = """
    function OnApplicationStart() { print("start " + Host.Root); Application("visits") = 0; }
    function OnApplicationEnd() { print("end " + Application("visits") + " " + Server.MapPath("x").slice(-5)); }
    function OnSessionStart() {
        Application("visits") = Application("visits") + 1;
        Session("n") = Application("visits");
        if (Request("deny") == "1") Response.Redirect("/denied");
    }
    function OnSessionEnd() { print("session end " + Session("n")); }
"""


def start_site(app, setup=""):
    site = Site(app, 'host.ApplicationID = "ID";' + setup)
    site.write("global.wsc", js_component(EVENTS + app.prelude("js")))
    site.write("n.asp", '<%= Session("n") %>')
    return site.start()


def cookie_of(answer):
    return answer.cookies[-1].split(";")[0]


def test_host_settings(app):
    source = r"""
        var server = Tavrix.CreateObject("Tavrix.HttpServer");
        var h = server.AddHost("a", "x/../web/");
        print([h.Root, h.EventSink, h.SessionTimeout, h.EnableSession, h.EnableScript, h.EnableWrite, h.EnableBrowse]);
        print(/^[A-Z]{20}$/.test(h.ApplicationID) && h.ApplicationID != server.AddHost("b", "").ApplicationID);
        h.SessionTimeout = -5;
        h.EventSink = "sub/ev.wsc";
        h.Application("k") = 1;
        h.ApplicationID = "mine";
        h.AddFolder("docs/", "web\\docs\\");
        print([h.SessionTimeout, h.EventSink, h.Application("k"), h.Application.ApplicationID, h("\\docs").Root]);
        server.Item("c") = h;
        print([server.Contents.Count, server.MaxRequestEntity, server.totalBytes]);
        attempt(function () { server.AttachHost("c", server) });
        attempt(function () { h.AttachFolder("c", Tavrix) });
    """
    lines = app.js(source).lines
    assert lines[:4] == [
        r"\web,\web\global.wsc,20,true,false,false,false",
        "true",
        r"0,\sub\ev.wsc,1,mine,\web\docs",
        "2,0,0",
    ]
    assert [line[:8] for line in lines[4:]] == ["80028CA0"] * 2


def test_no_setting_can_split_the_session_cookie(app):
    setup = r"""
        host.SessionDomain = "a.test";
        var texts = ["a\rb", "a\nSet-Cookie: x=1", "a\0b"];
        for (var i = 0; i < texts.length; ++i) {
            attempt(function () { host.SessionDomain = texts[i] });
            attempt(function () { host.ApplicationID = texts[i] });
        }
    """
    site = start_site(app, setup)
    assert [line.partition(" ")[2] for line in site.process.lines[:6]] == ["Header Error"] * 6
    answer = site.request("/n.asp")
    assert (answer.status, answer.text) == (200, "1")
    assert re.fullmatch("ID=[A-Z]{40}; domain=a.test; path=/", *answer.cookies)


def test_a_session_follows_its_cookie_until_the_server_closes(app):
    site = start_site(app, "server.Start();")
    first = site.page('<% Session("a") = 1 : Set Session("o") = Server.CreateObject("Tavrix.List") %>')
    assert re.fullmatch("ID=[A-Z]{40}; path=/", *first.cookies)
    key = cookie_of(first)[3:]
    expected = {
        "Session('a') + Session('o').Count + Session.Contents.Count": "4",
        "Session.SessionKey": key,
        "(Session.Timeout = 5, Session.Timeout)": "20",
        "Session.StaticObjects === null": "True",
        "Request.Cookies": "x=1; ",
    }
    assert site.values(list(expected), Cookie=f"x=1; ID={key.lower()}") == expected
    again = site.page(
        "<% For Each k In Session %><%= k %><% Next %>,<%= Abs(Now - Session.LastAccessTime) < 0.01 %>",
        Cookie=f"ID={key}",
    )
    assert (again.text, again.cookies) == ("nao,True", [])

    invented = site.request("/n.asp", Cookie="ID=" + "A" * 40)
    assert invented.text == "2" and cookie_of(invented) != "ID=" + "A" * 40
    assert site.page("<%@ EnableSessionState=False %><%= IsEmpty(Session) %>").cookies == []
    denied = site.page("secret", "?deny=1")
    assert (denied.status, denied.text, len(denied.cookies)) == (302, "", 1)
    site.request("/n.asp", Cookie=f"ID={key}")
    ends = [f"session end {n}" for n in (2, 3, 1, 4)]
    assert site.close().lines == ["start \\web", "ready", *ends, "end 4 web\\x", "closed"]


def test_abandon_and_reset(app):
    site = start_site(app, 'host.SessionDomain = "a.test";')
    old = cookie_of(site.request("/n.asp"))
    reset = site.page('<% Session("a") = 1 : Session.Reset %><%= Session("n") & Session("a") %>', Cookie=old)
    new = cookie_of(reset)
    assert (reset.text, site.process.lines[-1]) == ("2", "session end 1")
    assert [site.request("/n.asp", Cookie=cookie).text for cookie in (new, old)] == ["2", "3"]

    abandoned = site.page('<% Session.Abandon : Session.Abandon : Session.Reset %><%= Session("n") %>', Cookie=new)
    assert (abandoned.text, abandoned.cookies) == ("2", ["ID=; domain=a.test; path=/"])
    assert site.request("/n.asp", Cookie=new).text == "4"
    assert "session end 2" not in site.close().lines


def test_a_kept_session_never_reaches_another_visitor(app):
    site = Site(app).start()
    site.js('Tavrix("kept") = Session')
    own = cookie_of(site.js(""))
    assert site.js('Tavrix("kept").Reset(); Tavrix("kept").Abandon()', Cookie=own).cookies == []


def test_reset_neither_recurses_nor_deadlocks_with_the_events(app):
    site = Site(app, "host.SessionTimeout = 0;")
    events = """
        function OnSessionStart() { Session.Reset() }
        function OnSessionEnd() { if (Session("idle")) { Tavrix("ending") = true; Application.Lock() } }
    """
    site.write("global.wsc", js_component(events))
    site.start().js('Session("idle") = true')
    page = 'Application.Lock(); while (!Tavrix("ending")) Tavrix.Sleep(5); Session.Reset(); Response.Write("done")'
    assert site.js(page).text == "done"


@pytest.mark.parametrize(
    "page",
    [
        "<% Tavrix.Sleep 2200 %>",
        '<% On Error Resume Next\nSet s = Session\nWith Session\nResponse.End\n.Item("a") = 1\nEnd With %>',
        "<%@ Language=JScript %><% (function (s) { try { Response.End() } catch (e) { s.Item('a') = 1 } })(Session) %>",
        "<%@ Language=JScript %><% (function (s) { var o = {f: function () { return s }}; o.o = o })(Session) %>",
        "<%@ Language=JScript %><% var s = Session; function f() { return s } %>",
        "<% Class C\nPublic s\nPublic other\nEnd Class\nSet o = New C\nSet o.s = Session\nSet o.other = o %>",
    ],
    ids=["slow", "ended VBScript", "ended JScript", "JScript cycle", "JScript global", "VBScript cycle"],
)
def test_a_session_expires_once_its_page_is_over(app, page):
    site = start_site(app, "host.SessionTimeout = 0;")
    assert site.page(page + '<%= Session("n") %>').text == ("" if "Response.End" in page else "1")
    wait_until(lambda: "session end 1" in site.process.lines, "the session's end", timeout=20)


def test_folders_are_applications_unless_global(app):
    setup = """
        host.AddFolder("own", "web").EnableScript = true;
        var part = host.AddFolder("part", "web");
        part.EnableScript = part.GlobalApplication = true;
    """
    site = start_site(app, setup)
    cookie = cookie_of(site.request("/n.asp"))
    assert site.request("/part/n.asp", Cookie=cookie).cookies == []
    own = site.request("/own/n.asp", Cookie=cookie)
    assert own.text == "1" and re.fullmatch("[A-Z]{20}=[A-Z]{40}", cookie_of(own))


def test_a_session_outlives_its_host(app):
    site = Site(app, 'server.AddHost("gone", "web").EnableScript = true;').start()
    site.js('Tavrix("kept") = Session; Session("a") = "still"', Host="gone")
    site.js('Tavrix("server").AddHost("gone", "web")')
    answer = site.js('var s = Tavrix("kept"); s.Reset(); s.Abandon(); Response.Write(s("a"))')
    assert (answer.text, len(answer.cookies)) == ("still", 1)


def test_the_application_lock_serialises_pages_and_is_released_for_them(app):
    site = Site(app).start()
    page = site.add_page(
        '<% Application.Lock : n = Application("n") : Tavrix.Sleep 2 : Application("n") = n + 1\n'
        "If n Mod 2 Then Application.Unlock %><%= n + 1 %>"
    )
    with ThreadPoolExecutor(8) as pool:
        assert sorted(pool.map(lambda _: int(site.request(page).text), range(40))) == list(range(1, 41))


def test_auto_stop_ends_a_running_page(app):
    site = Site(app, "server.AutoStop = true;").start()
    page = site.add_page("<%" + app.prelude("vbs") + '\nPrint "looping"\nDo\nTavrix.Sleep 5\nLoop %>')
    with site.connect() as client:
        client.sendall(f"GET {page} HTTP/1.1\r\n\r\n".encode())
        site.process.wait_for_line("looping")
        assert site.close().lines[-1] == "closed"


def test_new_sessions_stop_at_the_limit_while_the_rest_goes_on(app):
    site = Site(app, 'host.ApplicationID = "ID";')
    site.write("n.asp", '<%= Session("n") %><% Session("n") = "kept" %>')
    site.write("plain.asp", "<%@ EnableSessionState=False %>plain")
    site.write("file.txt", "file")
    site.start(env={"TAVRIX_TEST_MAX_SESSIONS": "4"}, allow_events=True)
    cookies = [cookie_of(site.request("/n.asp")) for _ in range(4)]
    assert len(set(cookies)) == 4
    # Neither a visitor without a cookie nor one with an invented cookie gets a place.
    for headers in ({}, {"Cookie": "ID=" + "A" * 40}):
        refused = site.request("/n.asp", **headers)
        assert (refused.status, refused.cookies, refused.headers["Retry-After"]) == (503, [], "60"), headers
    assert site.request("/n.asp", Cookie=cookies[0]).text == "kept"
    assert [site.request(path).text for path in ("/plain.asp", "/file.txt")] == ["plain", "file"]
    assert "A new session was refused" in site.process.events

    # A session given up makes room for one, and so do sessions that end.
    assert site.page("<% Session.Abandon %>", Cookie=cookies[1]).status == 200
    assert site.request("/n.asp").status == 200
    assert site.request("/n.asp").status == 503
    site.page('<% Tavrix("server")("").SessionTimeout = 0 %>', Cookie=cookies[0])
    wait_until(lambda: site.request("/n.asp").status == 200, "room for a new session")
