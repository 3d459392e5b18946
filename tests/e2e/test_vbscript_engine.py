"""What the project's own build of VBScript does where Wine's engine fell short."""

import pytest

from components import UNTIL, write_component
from harness import wait_until
from web import Site


@pytest.fixture(scope="module")
def site(wine, new_app):
    with new_app(wine) as app:
        yield Site(app, "host.EnableSession = false;").start()


def test_an_assignment_to_a_call_of_a_call_puts_on_what_the_inner_call_gives(app):
    assert app.vbs("""
        Set inner = CreateObject("Tavrix.Dictionary")
        Set other = CreateObject("Tavrix.Dictionary")
        Set outer = CreateObject("Tavrix.Dictionary")
        outer.Add "x", inner
        outer("x")("y") = 5
        Set outer("x")("kept") = other
        a = Array(0, Array(0, 1, 2))
        a(1)(2) = "two"
        Set a(1)(0) = other
        Print inner("y") & " " & (inner("kept") Is other) & " " & a(1)(2) & " " & (a(1)(0) Is other) & " " & a(1)(1)
        On Error Resume Next
        outer("none")("y") = 1
        Print Err.Number <> 0
    """).lines == ["5 True two True 1", "True"]


def test_a_cookie_key_set_through_two_calls(site):
    answer = site.page('<% Response.Cookies("pref")("lang") = "en" %>ok')
    assert (answer.status, answer.text, answer.cookies) == (200, "ok", ["pref=lang=en; path=/"])
    assert site.page("<%= 1 + 1 %>").text == "2"


def test_stop_and_close_end_a_job_that_loops_without_a_call_within_a_second(app):
    write_component(app, "loop.wsc", '<method name="OnAccept"/>', """
        Function OnAccept(job, shared)
            If job = "resumes" Then On Error Resume Next
            Tavrix.Item("running") = job
            Do : n = n + 1 : Loop
        End Function
    """, "vbs")
    lines = app.js(UNTIL + """
        var jobs = new ActiveXObject("Tavrix.JobServer");
        function run(job) { jobs.Add(job); until(function () { return Tavrix.Item("running") == job; }); }
        function timed(end) { var start = new Date(); end(); print(new Date() - start < 1000); }
        jobs.MaxWorkers = 1; jobs.Create("loop.wsc");
        run("plain"); timed(function () { jobs.Stop(); });
        run("resumes"); timed(function () { jobs.Stop(); });
        run("plain"); jobs.AutoStop = true; timed(function () { jobs.Close(); });
        print(jobs.Workers);
    """).lines
    assert lines == ["true", "true", "true", "0"]


# Each with the number and the text that VBScript gives for it, and the line it is on, from 0.
SYNTAX_ERRORS = [
    ("x = (", "800a03ff", "Expected expression", 0),
    ("x = 1 +", "800a03ff", "Expected expression", 0),
    ("x = (1", "800a03ee", "Expected ')'", 0),
    ("y = 1\r\nx = a(1, 2", "800a03ee", "Expected ')'", 1),
    ("If x Then\r\ny = 1", "800a03f6", "Expected 'End'", 1),
    ("Class C\r\nDim x", "800a03f6", "Expected 'End'", 1),
    ("Do\r\nx = 1", "800a03fb", "Expected 'Loop'", 1),
    ("While x\r\n", "800a03fa", "Expected 'Wend'", 1),
    ("Dim 5", "800a03f2", "Expected identifier", 0),
    ("x.", "800a03f2", "Expected identifier", 0),
    ("If x y", "800a03f9", "Expected 'Then'", 0),
    ("x = 1 2", "800a0401", "Expected end of statement", 0),
    ("For i 1 To 2\r\nNext", "800a03f3", "Expected '='", 0),
    ("Select x\r\nEnd Select", "800a03fd", "Expected 'Case'", 0),
    ('x = "abc', "800a0409", "Unterminated string constant", 0),
    ("x = 5 @", "800a0408", "Invalid character", 0),
    ("x = 1\r\n@\r\ny = 2", "800a0408", "Invalid character", 1),
    ("Exit Do", "800a040f", "Invalid 'exit' statement", 0),
    ("Dim a\r\nDim a", "800a0411", "Name redefined", 1),
    ("f(1, 2)", "800a0414", "Cannot use parentheses when calling a Sub", 0),
    ("Next", "800a041f", "Unexpected 'Next'", 0),
]


def test_a_syntax_error_has_the_number_text_and_line_of_vbscript(app):
    sources = "[" + ",".join('"%s"' % source.replace('"', '\\"') for source, *_ in SYNTAX_ERRORS) + "]"
    lines = app.js(f"var sources = {sources};" + """
        for (var i in sources) {
            var script = new ActiveXObject("Tavrix.Script");
            script.Source = sources[i];
            var e = script.GetLastError();
            print([(e.Number >>> 0).toString(16), e.Description, e.Line, e.Category].join("|"));
        }
    """).lines
    source = "Microsoft VBScript compilation error"
    assert lines == [f"{number}|{text}|{line}|{source}" for _, number, text, line in SYNTAX_ERRORS]


def test_a_syntax_error_reaches_the_error_page_and_the_event_log(site, app):
    answer = site.page("<%\r\nx = (1\r\n%>")
    assert answer.status == 500
    assert "compilation error '800a03ee'\r\n<p>Expected ')'\r\n<p>" in answer.text and ", line 2<" in answer.text
    events = app.vbs("Print 1\nx = (1 +", allow_events=True).events
    assert "Error Number: 800A03FF\n" in events and "Line: 2\nExpected expression" in events


def test_a_service_stops_while_its_job_loops_without_a_call(private_wine, app):
    write_component(app, "loop.wsc", '<method name="OnAccept"/>', """
        Function OnAccept(job, shared)
            Print "running"
            Do : n = n + 1 : Loop
        End Function
    """, "vbs")
    app.write_vbs("main.kiv", """
        Dim jobs
        Sub OnServiceStart
            Set jobs = CreateObject("Tavrix.JobServer")
            jobs.AutoStop = True
            jobs.Create "loop.wsc"
            jobs.Add 1
        End Sub
        Sub OnServiceStop
            start = Timer
            jobs.Close
            Print "closed " & (Timer - start < 1)
        End Sub
        Shell.Service.RunService "Looping"
    """)
    app.run("main.kiv", "-install")
    wait_until(lambda: "running" in app.lines, "the job")
    app.run("main.kiv", "-remove")
    wait_until(lambda: app.lines[-1:] == ["closed True"], "the service's stop")
