"""The Shell object, its dialogs, and the console shell. Helper programs play the user."""

import pytest

from harness import windows_path
from packages import Package

CAPTION = "Tavrix Version 1.0 Build 1"
OK, CANCEL, NO = 1, 2, 7


def answer(app, title, button, *typed):
    return app.run("answer", title, button, *typed, exe=app.program("desktop.exe")).stdout.splitlines()


def type_at_console(app, *steps):
    app.run(*steps, exe=app.program("typist.exe"))
    return (app.path / "screen.txt").read_text().splitlines()


def test_without_a_desktop(app):
    app.write("child.kiv", "Shell.Halt 7")
    assert app.vbs(f"""
        child = Chr(34) & "{windows_path(app.exe)}" & Chr(34) & " child.kiv"
        Print Shell.MsgBox("nobody", "sees this", 4) & " " & Shell.Execute(child, &H11) & " " & Shell.Execute("gone.xyz")
        Print Shell.Execute("cmd /c exit 5", 0)
        Shell.Beep : Shell.DoEvents : Shell.SendMessage "nobody", "hears this"
        On Error Resume Next
        Shell.AppActivate "No such window" : PrintError
        Shell.OpenFileDialog Array(1) : Print Err.Number : Err.Clear
        Shell.BrowseForFolder "", "", "", "maybe" : Print Err.Number
    """).lines == ["0 7 -1", "0", "4005 Application not found : No such window", "13", "13"]


def test_register_server_from_the_package(app):
    script = """
        Set fs = Tavrix.FileSystem
        Shell.RegisterServer Tavrix.MapPath("lib/server.dll") : Print fs.FileExists("registered.txt")
        Shell.UnregisterServer Tavrix.MapPath("lib/server.dll") : Print fs.FileExists("registered.txt")
        On Error Resume Next
        Shell.UnregisterServer Tavrix.MapPath("lib/server.dll") : Print Hex(Err.Number) : Err.Clear
        Shell.RegisterServer "gone.dll" : Print Hex(Err.Number) : Err.Clear
        Shell.RegisterServer "kernel32.dll" : Print Hex(Err.Number)
    """ + app.prelude("vbs")
    members = {r"\main.kiv": script, r"\lib\server.dll": app.program("registering_dll.dll").read_bytes()}
    exe = app.write("packaged.exe", Package(members, app.exe.read_bytes()).bytes)
    assert app.run(exe=exe).lines == ["True", "False", "8000FFFF", "8007007E", "8007007F"]


def test_network_message(app):
    app.write("netapi32.dll", app.program("registering_dll.dll").read_bytes())
    exe = app.write("tavrix.exe", app.exe.read_bytes())
    overrides = app.wine.env["WINEDLLOVERRIDES"] + ";netapi32=n"
    app.vbs('Shell.SendMessage "ada", "lunch?"', exe=exe, env={"WINEDLLOVERRIDES": overrides})
    assert (app.path / "message.txt").read_text() == "ada: lunch?"


def test_network_message_on_windows_9x(windows_9x, app):
    listener = app.start("mailslot", "messngr", exe=app.program("desktop.exe"))
    listener.wait_until(lambda: listener.stdout)
    app.vbs('Shell.SendMessage ".", "lunch?"')
    assert listener.wait().stdout.splitlines()[1].endswith("|.|lunch?|")


def test_windows_for_the_user(interactive, app):
    app.write("folder/there.txt", "")
    folder = windows_path(app.path / "folder")
    script = app.start_vbs(f"""
        Print Shell.MsgBox("Go on?", "Question", 4)
        Print Shell.OpenFileDialog("there.txt", "{folder}", "Text" & Chr(0) & "*.txt", "Pick one")
        Print Shell.SaveFileDialog(, "{folder}", , "Name it")
        Print "[" & Shell.SaveFileDialog(, , , "Give up") & "]"
        Print Shell.BrowseForFolder("C:\\windows", "Folders", "Which one?")
        Err.Raise 1000, "Mine", "It broke"
    """)
    app.run("wait", "#32770", exe=app.program("desktop.exe"))
    app.run(app.write("other.kiv", 'Shell.AppActivate "Question"').name)
    assert answer(app, "Question", NO) == ["Go on?"]
    assert "there.txt" in answer(app, "Pick one", OK)
    answer(app, "Name it", OK, "new.txt")
    answer(app, "Give up", CANCEL)
    assert "Which one?" in answer(app, "Folders", OK)
    assert answer(app, CAPTION, OK) == ["Mine", "Error Number: 800A03E8", r"File: \main.kiv", "Line: 6", "It broke"]
    assert script.wait().lines == ["7", folder + r"\there.txt", folder + r"\new.txt", "[]", r"C:\windows"]


def test_console_shell(interactive, app):
    app.write("greet.kiv", 'Shell.Console.WriteLine Shell.Arguments(1) & "+" & Shell.Arguments(3) & Tavrix.ApplicationName')
    app.write("fail.kiv", '\nErr.Raise 1000, "Mine", "It broke"')
    app.write("spin.kiv", 'Shell.Console.WriteText "spinning"\nOn Error Resume Next : Do : Tavrix.Sleep 5 : Loop')
    shell = app.start("gone.kiv")
    steps = ["?#", 'greet a "b c"', "?.kiv\n#", "", "?#\n#", "nothing", "?Command\n#", "FAIL.KIV", "?broke\n\n#"]
    screen = type_at_console(app, *steps, "spin", "?spinning", "^C", "?:\n\n#", "EXIT")
    assert screen[:15] == [
        *[CAPTION, ""],
        *['#greet a "b c"', "greet+b cgreet.kiv", "#", "#nothing", "Bad Command"],
        *["#FAIL.KIV", "", "Mine", "Error Number: 800A03E8", r"File: \FAIL.KIV", "Line: 2", "Description: It broke", ""],
    ]
    assert "Error Number: 80004004" in screen[15:]
    assert shell.wait().exit_code == 0


def test_console_of_a_script(private_wine, app):
    app.write("hello.kiv", 'Shell.Console.WriteLine "said hello"')
    script = app.start_vbs("""
        Set console = Shell.Console
        Print console.Caption : console.Caption = "Mine" : Print console.Caption & " " & console.Handle & console.Type
        console.WriteText "name:" : Print console.ReadLine
        Shell.Command : Print "back " & Tavrix.ApplicationName
        On Error Resume Next
        x = console.EOS : Print Err.Number
    """)
    type_at_console(app, "?name:", "Ada", "?#", "hello", "?said hello\n#", "exit")
    # The last command stays the application.
    assert script.wait().lines == [CAPTION, "Mine 02", "Ada", "back hello.kiv", "445"]


def test_shell_ends_when_the_console_cannot_be_read(app):
    app.write_vbs("main.kiv", 'Shell.Command : Print "back"')
    assert app.run(app.exe, "main.kiv", exe=app.program("redirected.exe")).lines == ["back"]


def test_console_at_a_terminal(app):
    app.write("greet.kiv", 'Shell.Console.WriteLine "hi " & Shell.Arguments(2)')
    script = app.start_vbs("""
        Set console = Shell.Console
        console.WriteText console.Caption & "|" & console.Handle & "|name: "
        name = console.ReadLine
        console.WriteLine "Hello, " & name & " (" & Len(name) & ")."
        console.Caption = "Mine" : console.WriteLine console.Caption
        Shell.Command
        console.WriteLine "back"
    """, terminal=True)
    script.wait_for_screen("name:")
    script.type("Ada  Lovelace")
    script.wait_for_screen("#")
    script.type("greet you")
    script.wait_for_screen("hi you\n#")
    script.type("exit")
    assert script.wait().exit_code == 0
    # What is typed is echoed.
    assert script.screen.split("\n") == [
        f"{CAPTION}|0|name: Ada  Lovelace",
        *["Hello, Ada  Lovelace (13).", "Mine", CAPTION, ""],
        *["#greet you", "hi you", "#exit", "back", ""],
    ]


@pytest.mark.parametrize("variables", [{"LANG": "C.UTF-8"}, {"LANG": "C", "LC_ALL": "C.utf8"}])
def test_console_speaks_the_character_set_of_the_terminal(app, variables):
    script = app.start_vbs("""
        Set console = Shell.Console
        console.WriteLine "café € " & ChrW(20320)
        name = console.ReadLine
        console.WriteLine name & " " & Len(name)
        console.CodePage = 1252 : console.WriteLine "é"
    """, terminal=True, env=variables)
    script.wait_for_screen("你")
    script.type("Zoë")
    assert script.wait().exit_code == 0
    assert script.screen.split("\n")[:3] == ["café € 你", "Zoë", "Zoë 3"]
    if app.arch == "x64" or app.wine.env["WINEARCH"] == "win32":
        # The terminal itself, rather than the console that 64-bit Wine's launcher makes over it for a 32-bit program.
        assert script.terminal_bytes == "café € 你\r\nZoë\r\nZoë 3\r\n".encode() + b"\xe9\r\n"


def test_console_shell_at_a_terminal(interactive, app):
    app.write("greet.kiv", 'Shell.Console.WriteLine "hi " & Shell.Arguments(2)')
    app.write("spin.kiv", 'Shell.Console.WriteText "spinning"\nOn Error Resume Next : Do : Tavrix.Sleep 5 : Loop')
    # Without a script, the application is the executable's folder.
    shell = app.start(exe=app.write("tavrix.exe", app.exe.read_bytes()), terminal=True)
    shell.wait_for_screen("#")
    shell.type("greet you")
    shell.wait_for_screen("hi you\n#")
    shell.type("spin")
    shell.wait_for_screen("spinning")
    shell.type("^C")
    shell.wait_until(lambda: "80004004" in shell.screen and shell.screen.endswith("\n\n#"), "the prompt again")
    interrupted = shell.screen
    shell.type("EXIT")
    assert shell.wait().exit_code == 0
    assert interrupted.startswith(f"{CAPTION}\n\n#greet you\nhi you\n#spin\nspinning")
    assert "\nError Number: 80004004\nFile: \\spin.kiv\n" in interrupted
    assert shell.screen == interrupted + "EXIT\n"
