"""Starting a main script, its directives, its errors and its end."""

import re

import pytest

from harness import windows_path

SHOW_ARGUMENTS = {
    "vbs": 'For Each word In Shell.Arguments : Print word : Next : Print Tavrix.ScriptName',
    "js": "for (var i = 1; i <= Shell.Arguments.Count; i++) print(Shell.Arguments(i)); print(Tavrix.ScriptName);",
}


@pytest.mark.parametrize("language", ["vbs", "js"])
@pytest.mark.parametrize("mode", [[], ["-RUN"], ["-debug"]])
def test_command_line_modes(app, language, mode):
    getattr(app, f"write_{language}")("my folder/x.kiv", SHOW_ARGUMENTS[language])
    run = app.run(*mode, r"my folder\x.kiv", "a", "b c")
    assert (run.lines, run.exit_code) == ([r"my folder\x.kiv", "a", "b c", r"\x.kiv"], 0)


@pytest.mark.parametrize("arguments, name", [(["gone.kiv"], r"\gone.kiv"), (["-debug"], r"\-debug"), ([], "")])
def test_missing_main_script(app, arguments, name):
    assert app.run(*arguments, allow_events=True).events == f'File "{name}" not found.'


def test_includes_are_relative_and_come_first(app):
    app.write("lib/first.kiv", '#include second.kiv\n#include "empty.kiv"  \nPrint "first"')
    app.write("lib/second.kiv", '\ufeff#INCLUDE\t\\top.kiv\r\nPrint "second \u4e2d"', "utf-16-le")
    app.write("lib/empty.kiv", "")
    app.write("top.kiv", 'Print "top"')
    run = app.vbs('#include "LIB\\First.kiv"\n#include ..\\..\\top.kiv\nPrint "main"')
    assert run.lines == ["top", "second \u4e2d", "first", "top", "main"]


@pytest.mark.parametrize(
    "files, report",
    [
        (
            {"main.kiv": "#include a.kiv\nx = 1", "a.kiv": '\n\nErr.Raise 1000, "Mine", "It broke"'},
            "Mine\nError Number: 800A03E8\nFile: \\a.kiv\nLine: 3\nIt broke",
        ),
        (
            {"main.kiv": "#include a.kiv\n\nErr.Raise 1000, \"S\", \"D\"", "a.kiv": "x = 1\n" * 70000},
            "S\nError Number: 800A03E8\nFile: \\main.kiv\nLine: 3\nD",
        ),
        (
            {"main.kiv": "\n#include gone.kiv"},
            'Tavrix script parser error\nFile: \\main.kiv\nLine: 2\nInclude File "\\gone.kiv" not found.',
        ),
        (
            {"main.kiv": "#include a.kiv", "a.kiv": "#include MAIN.kiv"},
            'Tavrix script parser error\nFile: \\a.kiv\nLine: 1\nCyclic Include "\\main.kiv"',
        ),
        ({"main.kiv": "#language Klingon\nx"}, "Tavrix\nFile: \nLine: 0\nUnknown scripting language."),
        ({"main.kiv": "#transaction Required\nx = 1"}, "Tavrix\nFile: \nLine: 0\nTransaction not supported."),
    ],
)
def test_failures_reach_the_event_log(app, files, report):
    for name, text in files.items():
        app.write(name, text)
    run = app.run("main.kiv", allow_events=True)
    assert (run.events, run.exit_code) == (report, 0)


@pytest.mark.parametrize("main, included", [("", "x = 1\nIf Then"), ("#language JScript\n", "x = 1;\nif (;")])
def test_syntax_error_runs_nothing(app, main, included):
    app.write("a.kiv", included)
    app.write("main.kiv", main + "#include a.kiv\nShell.Halt(9)")
    run = app.run("main.kiv", allow_events=True)
    assert "File: \\a.kiv\nLine: 2" in run.events and run.exit_code == 0


@pytest.mark.parametrize(
    "language, body",
    [
        ("VBScript", 'Shell.Quit 0 : Tavrix("after") = 1'),
        ("VBScript", 'On Error Resume Next : Shell.Quit 0 : Do While True : Tavrix("after") = 1 : Loop'),
        ("VBScript", 'On Error Resume Next : Set c = Tavrix.Contents : Shell.Quit 0 : c.Add "after", 1'),
        ("JScript", 'try { Shell.Quit(0); } catch (e) {} for (;;) try { Tavrix("after") = 1; } catch (e) {}'),
    ],
)
def test_quit_stops_only_its_script(app, language, body):
    app.write("inner.kiv", f"#language {language}\n{body}")
    run = app.vbs("""
        Set s = CreateObject("Tavrix.Script")
        s.Load "inner.kiv" : s.SetGlobalObjects
        Print s.Run & " " & Tavrix.Contents.Count
        s.Close
    """)
    assert run.lines == ["0 0"]


@pytest.mark.parametrize(
    "body, lines",
    [("", ["end", "0"]), ("Shell.Quit 0", ["end", "0"]), ("Shell.Quit 5", ["error", "5"]), ("x = 1 / 0", ["error", "-1"])],
)
def test_end_events(app, body, lines):
    app.write_vbs("inner.kiv", f'{body}\nSub OnScriptEnd : Print "end" : End Sub\nSub OnScriptError : Print "error" : End Sub')
    run = app.js('var s = new ActiveXObject("Tavrix.Script"); s.Load("inner.kiv"); s.SetGlobalObjects(); print(s.Run());')
    assert run.lines == lines


@pytest.mark.parametrize("code", [3, -1])
def test_quit_of_the_main_script_is_no_error(app, code):
    # The run fails on any entry in the event log.
    assert app.vbs(f'Print "before" : Shell.Quit {code} : Print "after"').lines == ["before"]


def test_halt_ends_the_process_at_once(app):
    run = app.vbs('Shell.Halt 3 : Print "after"\nSub OnScriptEnd : Print "end" : End Sub')
    assert (run.lines, run.exit_code) == ([], 3)


def test_script_object_and_traces(app):
    app.write("sub/bad.kiv", '#debug step\n#transaction Supported\nErr.Raise 1000, "Mine", "It broke"')
    run = app.vbs(r"""
        Set s = Tavrix.CreateObject("tavrix.SCRIPT")
        Print s.Load("gone.kiv") & " " & s.Load("sub\bad.kiv") & " " & s.Run
        Print s.StepDebug & " " & s.EnableDebug & " " & s.Transaction & " " & s.Language
        With s.GetLastError
            Print .Category & "|" & Hex(.Number) & "|" & .File & "|" & .Line & "|" & .Column & "|" & .Description
        End With
        For Each running In Tavrix.Scripts : Print running.Name : Next
        text = Tavrix.Scripts(2).ReadAll : Print Mid(text, 16, Len(text) - 17)
        s.Close
        Print s.StepDebug & " " & Tavrix.Scripts.Count
        s.Language = "JScript"
        s.Source = "var response = 2; Box('sum') = response + 3;"
        s.AddNameItem "Box", Tavrix
        s.AddNameItem "Response", Shell
        Print s.Run & " " & Tavrix("sum") & " " & (Year(Trace.StartTime) > 2000)
        Trace.Clear : Trace.Write ""
        Print Trace.ReadAll
    """)
    assert run.lines[:8] == [
        "404 0 -1",
        "True False 1 VBScript",
        r"Mine|800A03E8|\sub\bad.kiv|3|-1|It broke",
        r"\main.kiv",
        r"\sub\bad.kiv",
        r"\sub\bad.kiv(3): It broke",
        "False 1",
        "0 5 True",
    ]
    stamp = r"\d\d-\d\d \d\d:\d\d:\d\d "
    assert re.fullmatch(f"{stamp}The log was cleared.\n{stamp}\n", "\n".join(run.lines[8:]))


@pytest.mark.parametrize("language", ["vbs", "js"])
def test_script_closes_its_own_script_object(app, language):
    getattr(app, f"write_{language}")("inner.kiv", 'Owner.Close()\nOwner.Load("never.kiv")')
    assert app.vbs("""
        Set s = CreateObject("Tavrix.Script")
        For i = 1 To 2
            s.Load "inner.kiv" : s.AddNameItem "Owner", s
            Print s.Run()
        Next
    """).lines == ["0", "0"]


def test_raised_errors_have_numbers(app):
    assert app.vbs("""
        On Error Resume Next
        Tavrix.Version = "x" : PrintError
        Tavrix.CreateObject "No.Such" : Print Err.Number
    """).lines == ["F18D Unable to write read-only property.", "429"]


def test_library_loaded_later_is_patched(app):
    app.write("probe.dll", app.program("creating_dll.dll").read_bytes())
    key = r"HKCR\CLSID\{6B0E7C51-3F0A-4D5B-9C55-7A1D2E4F8A10}\InprocServer32"
    app.reg("add", key, "/d", windows_path(app.path / "probe.dll"), "/f")
    app.reg("add", key, "/v", "ThreadingModel", "/d", "Both", "/f")
    # The library's class is whatever its own calls of CLSIDFromProgID and CoCreateInstance make of "Tavrix.Queue".
    source = 'Set q = Tavrix.CreateObject("{6B0E7C51-3F0A-4D5B-9C55-7A1D2E4F8A10}") : q.AddTail 7 : Print q.GetHead'
    assert app.vbs(source).lines == ["7"]


@pytest.mark.parametrize(
    "key, report",
    [
        (r"HKLM\Software\Microsoft\Internet Explorer", "Program cannot run at this machine."),
        (r"HKCR\VBScript", "Cannot initializes the scripting engine !!!"),
    ],
)
def test_refusal_to_start(private_wine, app, key, report):
    app.reg("delete", key, "/f")
    run = app.vbs('Print "ran"', allow_events=True)
    assert (run.lines, run.events, run.exit_code) == ([], report, 1)
