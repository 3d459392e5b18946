"""Applications and libraries in packages, and the "tavrix:" scheme. test_http_files.py serves a package over HTTP."""

import contextlib
import hashlib
import sqlite3
import struct

from library_script import check
from packages import FOLDER, Damaged, Package

READERS = """
    function read(path, mode) {
        var file = new ActiveXObject("Tavrix.File");
        file.Open(path, mode || 1);
        return file.ReadText();
    }
    function foreign(path) {
        return new ActiveXObject("Scripting.FileSystemObject").OpenTextFile(Tavrix.ApplicationPath + path).ReadAll();
    }
    function moniker(url) {
        var document = new ActiveXObject("Msxml2.DOMDocument");
        document.async = false;
        if (!document.load(url)) throw new Error(1, "not loaded");
        return document.documentElement.text;
    }
"""


def run_packed(app, source, members, **options):
    """Runs the executable with this package, alone in its folder."""
    package = Package({"\\main.kiv": f"#language JScript\r\n{READERS}{source}\n{app.prelude('js')}", **members}, app.exe.read_bytes())
    return package, app.run(exe=app.write("packed.exe", package.bytes), **options).lines


def test_members_are_files_to_everyone(app, tmp_path):
    with contextlib.closing(sqlite3.connect(tmp_path / "shop.db")) as database:
        database.executescript("create table t (a); insert into t values ('packed')")
    members = {"\\data": FOLDER, "\\data\\a.xml": "<a>member</a>", "\\data\\shop.db": (tmp_path / "shop.db").read_bytes()}
    source = """
        print([read("/Data/A.xml"), read("tavrix:/data/a.xml"), read("data/a.xml"), foreign("data\\\\a.xml")].join(""));
        print(moniker("tavrix:/Data/A.XML?x=1#top"));
        print(Tavrix.FileSystem.FileExists("data"));
        var db = new ActiveXObject("Tavrix.Database");
        db.Open(Tavrix.MapPath("data/shop.db"));
        print(db.Execute("select a from t; insert into t values ('new')").Value(0));
        print(Tavrix.SysInfo.Item("PROG_Info"));
    """
    package, lines = run_packed(app, source, members)
    assert lines[:-1] == ["<a>member</a>" * 4, "member", "false", "packed"]
    assert lines[-1].lower().replace("-", "") == hashlib.md5(package.directory).hexdigest()
    with contextlib.closing(sqlite3.connect(app.path / "data/shop.db")) as database:
        assert database.execute("select count(*) from t").fetchone() == (2,)
    assert not (app.path / "data/a.xml").exists()


def test_relative_names_start_from_the_application(app):
    main = 'Set db = CreateObject("Tavrix.Database") : db.Open "made.db" : db.Execute "create table t (a)" : db.Close'
    app.run(exe=app.write("bin/packed.exe", Package({"\\main.kiv": main}, app.exe.read_bytes()).bytes))
    assert (app.path / "bin/made.db").exists() and not (app.path / "made.db").exists()


def test_no_way_leads_to_a_source_or_to_half_a_member(app):
    members = {"\\part.wsc": "<a>SECRET</a>", "\\cut.xml": Damaged(b"<a>SECRET</a>")}
    ways = ['read("/%s")', 'read("tavrix:/%s")', 'read("%s")', 'read("%s", 3)', 'foreign("%s")', 'moniker("tavrix:/%s")']
    aliases = ["PART.WSC.", "x/../part.wsc ", "part.wsc::$DATA", "part.wsc/", "part.ws%63", r"part.wsc\0.txt"]
    calls = [way % name for way in ways for name in ("part.wsc", *aliases, "cut.xml")]
    _, lines = run_packed(app, "".join(f"attempt(function () {{ print({call}) }});\n" for call in calls), members)
    assert len(lines) == len(calls) and "no error" not in lines, dict(zip(calls, lines))
    assert lines[0].startswith("80070005")
    assert [file.name for file in app.path.iterdir()] == ["packed.exe"]


def digest_item(library):
    """How SysInfo shows the digest of a library, of all its bytes after the key block."""
    digest = hashlib.md5(library[len(b"library") + 16 :]).hexdigest().upper()
    return "-".join(digest[a:b] for a, b in [(0, 10), (10, 14), (14, 18), (18, 22), (22, 32)])


def test_libraries(app):
    good = Package({"\\main.kiv": 'Tavrix("ran") = Tavrix.ScriptName', "\\a.txt": "from the library"})
    opening, directory = struct.unpack("<II", good.bytes[-12:-4])
    libraries = {
        "good": good.bytes,
        "failing": Package({"\\main.kiv": '\r\nErr.Raise 5, "", "no"'}).bytes,
        # Mounted, but its set-up never ran: the caller is told, as of any failure of the main script.
        "unparsed": Package({"\\main.kiv": '#language JScript\r\n\r\nvar = ;'}).bytes,
        "cut": Package({"\\b.txt": "whole", "\\c.txt": Damaged(b"half")}).bytes,
        "far_key": good.bytes[:-12] + struct.pack("<II4s", 0xFFFFFFF8, directory, b"9465"),
        "far_directory": good.bytes[:-12] + struct.pack("<II4s", opening, 0x7FFFFFFF, b"9465"),
        "no_directory": good.bytes[:directory] + good.bytes[-12:],
    }
    for name, content in libraries.items():
        app.write(name, content)
    check(app, [
        ("Tavrix.LoadLibrary('good', 'lib/'), [Tavrix.Item('ran'), read('/lib/a.txt')]", [r"\lib\main.kiv", "from the library"]),
        ("read('/lib/main.kiv')", "error 80070005"),
        ("Tavrix.LoadLibrary('failing', 'bad')", r"error \bad\main.kiv[2]: no"),
        ("Tavrix.LoadLibrary('unparsed', 'u')", r"error \u\main.kiv[3]: Syntax error"),
        # Numbered in the order of mounting, whether the main script ran or not.
        ("[Tavrix.SysInfo.Item('LIB_0'), Tavrix.SysInfo.Item('LIB_1'), Tavrix.SysInfo.Item('LIB_2')]", [digest_item(libraries[n]) for n in ("good", "failing", "unparsed")]),
        ("Tavrix.LoadLibrary('cut')", "error 8007000D"),
        ("Tavrix.LoadLibrary('no_directory')", "error 8007000D"),
        ("read('/b.txt')", "error 80070002"),
        *((f"Tavrix.LoadLibrary('{name}')", "error 80040154") for name in ["missing", "main.kiv", "far_key", "far_directory"]),
    ], READERS)  # fmt: skip


def test_a_directory_cut_anywhere_is_refused(app):
    package = Package({"\\a.txt": "a", "\\b.txt": "b"})
    body, trailer = package.bytes[:-12], package.bytes[-12:]
    ends = range(package.directory_offset, len(body))
    for end in ends:
        app.write(f"{end}.lib", body[:end] + trailer)
    check(app, [(f"Tavrix.LoadLibrary('{end}.lib')", "error 8007000D") for end in ends])
