"""The System object: contents, facts, configuration and virtual folders."""

from harness import windows_path


def test_contents_and_singletons(app):
    assert app.vbs("""
        Tavrix("a") = 1
        Tavrix(0) = "zero"
        Set Tavrix("shell") = CreateObject("Shell")
        For Each key In Tavrix : Print key : Next
        Print CreateObject("TAVRIX")("A") & Tavrix.Contents(0) & Tavrix("shell").Arguments.Count
    """).lines == ["a", "0", "shell", "1zero1"]
    assert app.js('Tavrix("a") = 2; print(new ActiveXObject("tavrix").Item("a"));').lines == ["2"]


def test_facts(app):
    root = windows_path(app.path) + "\\"
    assert app.vbs(r"""
        Print Tavrix.Version : Print Tavrix.ApplicationName : Print Tavrix.ApplicationPath
        Print Tavrix.MapPath("") : Print Tavrix.MapPath("a/../../b/.\c") : Print Tavrix.MapPath("..")
        On Error Resume Next
        Print Tavrix.MapPath(Space(300) & "x") : Print Hex(Err.Number)
    """).lines == ["Tavrix Version 1.0 Build 1", root + "main.kiv", root, root, root + r"b\c", root, "8007007B"]


def test_config(app):
    app.write("main.ini", "[one]\r\nkey=value\r\nbare\r\n[two]\r\n")
    assert app.vbs(r"""
        Print Tavrix.Config("ONE", "key") & "|" & Tavrix.Config("one", "gone") & "|" & UBound(Tavrix.Config("gone"))
        Tavrix.Config("two", "n") = 42
        For Each section In Tavrix.Config
            For Each key In Tavrix.Config(section) : Print section & "." & key : Next
        Next
        On Error Resume Next
        Tavrix.Config("two", "n") = "1" & vbCrLf & "admin=yes" : Print Err.Number <> 0 : Err.Clear
        Tavrix.Config("two", "n") = Array(1) : Print Hex(Err.Number) : Err.Clear
        Tavrix.ConfigFile = Tavrix.MapPath("gone\other.ini")
        Tavrix.Config("two", "n") = 1 : Print Hex(Err.Number)
    """).lines == ["value||-1", "one.key", "one.bare", "two.n", "True", "D", "80070003"]
    assert "n=42" in (app.path / "main.ini").read_text()


def test_virtual_folders(app):
    app.write_vbs("store/x/y.kiv", 'Print "outer"')
    app.write_vbs("inner/y.kiv", 'Print "inner"')
    assert app.vbs(r"""
        Set s = CreateObject("Tavrix.Script")
        Tavrix.AddFolder "data/", Tavrix.MapPath("store")
        Tavrix.AddFolder "\data\x", Tavrix.MapPath("inner")
        s.Load "\DATA\x\y.kiv" : s.Run
        Print Tavrix.Folders.Count & Tavrix.Folders.Key(1) & Right(Tavrix.Folders("\Data"), 7) & Tavrix.Folders.Exists(3)
        Tavrix.RemoveFolder "data\x"
        s.Load "\data\x\y.kiv" : s.Run
        Tavrix.RemoveFolder "data"
        Print s.Load("\data\x\y.kiv")
    """).lines == ["inner", "2\\data\\store\\False", "outer", "404"]
