"""Tavrix.MessageManager and its file format."""

from library_script import TYPE_MISMATCH, check, data, text
from harness import windows_path

SETUP = 'var catalog = make("MessageManager");'


def test_members(app):
    check(app, [
        ("[catalog.Count, catalog.GetLanguage('en'), list(catalog.Languages)]", [0, None, []]),
        ("(en = catalog.AddLanguage('en', 1252), [en.Language, en.CodePage, en.Count])", ["en", 1252, 0]),
        ("(en.AddMessage('b', 'old'), en.AddMessage('B', '%2 %1'), en.AddMessage('a', 'x'), en.Count)", 2),
        ("[list(en.Names), list(en.Messages)]", [["a", "b"], ["x", "%2 %1"]]),
        ("[catalog('EN')('A'), catalog.GetLanguage('EN', 'A'), en('missing'), en.FormatMessage('b', 1, 'two')]",
         ["x", "x", "", "two 1"]),
        ("catalog.GetLanguage('missing', 'A')", "error 80004003"),
        ("(en.RemoveMessage('A'), en.RemoveMessage('missing'), list(en.Names))", ["b"]),
        ("(catalog.AddLanguage('De'), catalog.AddLanguage('EN'), [catalog('en').Count, en.Count])", [0, 1]),
        ("[list(catalog.Languages)[0].Language, catalog('de').CodePage, catalog.Count]", ["De", 0, 2]),
        ("(catalog.RemoveLanguage('dE'), catalog.RemoveLanguage('missing'), catalog.Count)", 1),
        ("catalog.Save(5)", TYPE_MISMATCH),
        ("catalog.Load('missing.txt')", "error 80070002"),
        ("catalog.Count", 1),
    ], SETUP + "var en;")


def test_saves_the_documented_bytes_and_loads_them_again(app):
    path = app.path / "catalog.txt"
    message = "表\r\n\\n\t=" + "é" * 3000
    check(app, [("[copy.Count, copy('b')('name'), copy('a').CodePage]", [2, message, -1])], SETUP + f"""
        catalog.AddLanguage("b", 936).AddMessage("name", {text(message)});
        catalog.AddLanguage("A", -1);
        catalog.Save({text(windows_path(path))});
        var copy = make("MessageManager");
        copy.Load({text(windows_path(path))});
    """)
    assert path.read_bytes() == ("[A:-1]\r\n\r\n[b:936]\r\nname=表\\r\\n\\\\n\t=" + "é" * 3000 + "\r\n\r\n").encode()


def test_loads_a_file_written_by_hand(app):
    file = "\ufeff[en:1]\nlost=1\r[de:2]\n\r a = 1 \r\n[fr]\nb=2\n[EN:3]\n\ufeffc=\\t3".encode()
    check(app, [
        (f"(catalog.AddLanguage('old'), catalog.Load({data(file)}), catalog.Count)", 2),
        ("[list(catalog('de').Names), list(catalog('de').Messages)]", [["a", "b"], ["1", "2"]]),
        ("[catalog('en').Language, list(catalog('en').Names), catalog('en')('\\ufeffc')]", ["EN", ["\ufeffc"], "\t3"]),
        (f"(catalog.Load({data(b'a=1')}), catalog.Count)", 0),
    ], SETUP)
