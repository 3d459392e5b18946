"""FileSystem, and its File and Folder objects."""

import os

from harness import windows_path
from library_script import NOT_IMPLEMENTED, check, text

SETUP = "var fs = Tavrix.FileSystem;"
NOT_FOUND = "error 80070002"


def test_names(app):
    home = windows_path(app.path)
    calls = {
        ("MapPath", "data/x.txt"): home + r"\data\x.txt",
        ("MapPath", r"\..\x.txt"): home + r"\x.txt",
        ("MapPath", r"..\x.txt"): windows_path(app.path.parent / "x.txt"),
        ("MapPath", "C:\\a\\"): r"C:\a",
        ("BuildPath", "docs", "a.txt"): r"\docs\a.txt",
        ("BuildPath", "C:\\docs\\", "a.txt"): r"C:\docs\a.txt",
        ("GetBaseName", r"rel1.2\readme"): "readme",
        ("GetBaseName", "archive.tar.gz"): "archive.tar",
        ("GetExtensionName", "archive.tar.gz"): "gz",
        ("GetExtensionName", r"rel1.2\readme"): "",
        ("GetFileName", r"C:\a\b.txt"): "b.txt",
        ("GetFileName", "C:\\a\\"): "",
        ("GetParentFolderName", r"C:\a\b.txt"): r"C:\a",
        ("GetParentFolderName", "x.txt"): "\\",
        ("GetFullPathName", "main.kiv"): home + r"\main.kiv",
        ("GetFullPathName", "missing"): NOT_FOUND,
        ("LoadPackage", "a", "b"): None,
        ("RemovePackage", "a"): NOT_IMPLEMENTED,
    }
    check(app, [(f"fs.{name}({', '.join(map(text, paths))})", value) for (name, *paths), value in calls.items()], SETUP)


def test_changing_the_disk(app):
    app.write("a.txt", "a")
    check(app, [
        ("fs.CreateFolder('x/y')", "error 80070003"),
        ("fs.CreateFolder('x'), fs.CopyFile('a.txt', 'x/b.txt'), [fs.IsFolder('x'), fs.FileExists('x'), fs.IsFolder('a.txt')]", [True, True, False]),
        ("fs.CopyFile('a.txt', 'x/b.txt', false)", "error 80070050"),
        ("fs.DeleteFolder('x')", "error 80070091"),
        ("fs.MoveFile('x/b.txt', 'a.txt')", "error 800700B7"),
        ("fs.MoveFile('x/b.txt', 'c.txt'), fs.SetFileAttributes('c.txt', 1), fs.GetFile('c.txt').Attributes & 1", 1),
        ("fs.DeleteFile('c.txt')", "error 80070005"),
        ("fs.DeleteFile('c.txt', true), fs.DeleteFolder('x'), [fs.FileExists('c.txt'), fs.FileExists('x')]", [False, False]),
        ("made = fs.GetFile(fs.GetTempName()), fs.DeleteFile(made.Path), [made.Name.charAt(0), made.Size]", ["~", 0]),
        ("fs.GetTempName('missing')", "error 8007010B"),
        ("fs.Packages.Count", 0),
    ], SETUP)  # fmt: skip


def test_files_and_folders(app):
    for name in ("b.txt", "A.txt", "c.unknown", ".git/x", "src/x"):
        os.utime(app.write("tree/" + name, ""), (784111777, 784111777))
    os.truncate(app.path / "tree/c.unknown", 5 << 30)
    check(app, [
        ("folder = fs.GetFolder('\\\\tree\\\\'), [folder.Path, folder.Name, folder.Attributes, folder.IsModified]", [r"\tree", "tree", 16, False]),
        ("each(folder.Files).join()", r"\tree\A.txt,\tree\b.txt,\tree\c.unknown"),
        ("[folder.SubFolders.Count, folder.SubFolders(1).Files(1).AbsolutePath]", [1, windows_path(app.path / "tree/src/x")]),
        ("large = folder.Files(3), [large.Size, large.ContentType, folder.Files(1).ContentType]", [5 << 30, "application/octet-stream", "text/plain"]),
        ("when = new Date(folder.Files(1).DateLastModified), [when.getFullYear(), when.getHours(), when.getSeconds()]", [1994, 8, 37]),
        ("fs.CopyFile('tree/b.txt', 'tree/d.txt'), waitFor(folder), folder.Files.Count", 3),
        ("fs.GetFile('tree/missing')", NOT_FOUND),
        ("fs.GetFile('tree/missing', 1)", NOT_FOUND),
        ("fs.GetFolder('tree', 1)", "error 8002000E"),
        ("fs.GetFolder('C:\\\\').Name", ""),
    ], SETUP + "function waitFor(folder) { while (!folder.IsModified) Tavrix.Sleep(5) }")  # fmt: skip


def test_files_on_windows_9x(windows_9x, app):
    check(app, [
        ("f = make('File'), f.Create('a.txt'), f.WriteLine('text'), f.Close(), fs.FileExists('a.txt')", True),
        ("fs.CreateFolder('d'), fs.MoveFile('a.txt', 'd/b.txt'), fs.GetFolder('d').Files.Count", 1),
        ("f.Open('d/b.txt'), f.ReadLine()", "text"),
    ], SETUP)  # fmt: skip
