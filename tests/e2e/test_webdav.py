"""The methods of a web-folder client."""

import os
import random
import re
import subprocess
from pathlib import Path
from xml.etree import ElementTree

import pytest

from harness import DEADLINE, wait_until
from web import Site, curl, short_name


@pytest.fixture
def site(app):
    setup = 'var dav = host.AddFolder("dav", "store"); dav.EnableWrite = dav.EnableBrowse = true;'
    (app.path / "store").mkdir()
    return Site(app, setup).start()


def files_in(folder):
    return {str(path.relative_to(folder)): path.read_bytes() for path in folder.rglob("*") if path.is_file()}


def test_a_round_of_changes(site):
    data = random.Random(4).randbytes(70_000)
    curl("--fail", "-H", "Expect:", "--upload-file", site.app.write("up.bin", data), site.url + "/dav/a.bin")
    for method, path, destination, status in [
        ("MKCOL", "/dav/sub", "", 201),
        ("MKCOL", "/dav/sub", "", 409),
        ("PUT", "/dav/none/a", "", 409),
        ("PUT", "/dav/sub", "", 501),
        ("PUT", "/dav/b", "", 201),
        ("COPY", "/dav/a.bin", "https://any.test/DAV/b", 201),
        ("MOVE", "/dav/a.bin", "/dav/b", 412),
        ("COPY", "/dav/b", "/DAV/./B", 403),
        ("MOVE", "/dav/b", "/dav/b", 403),
        ("MOVE", "/dav/sub", "/dav/sub/in", 409),
        ("COPY", "/dav/sub/", "/dav/SUB/in/deeper", 409),
        ("COPY", "/dav/none", "/dav/c", 404),
        ("MOVE", "/dav/a.bin", site.url + "/dav/sub/c%20d", 201),
        ("DELETE", "/dav/sub/", "", 423),
        ("DELETE", "/dav/b", "", 204),
        ("DELETE", "/dav/b", "", 423),
    ]:
        assert site.request(path, method, Destination=destination).status == status, (method, path)
    site.request("/dav/%C3%A9", "PUT", b"named", Content_Language="fr")
    assert files_in(site.app.path / "store") == {"sub/c d": data, "\xe9": b"named"}


def test_nothing_changes_without_permission_or_outside_the_root(site):
    site.write("a", "web")
    assert site.request("/dav/", "DELETE").status == 423
    site.app.write("store/a", "store")
    before = files_in(site.app.path)
    for method in ("PUT", "DELETE", "MKCOL", "COPY", "MOVE", "PROPFIND"):
        assert site.request("/a", method, Destination="/b").status == 403
    for destination in ["/dav2/x", "/davx", "/dav", "/dav/../x", "/dav/..%5Cx", "/dav/x:y", "/dav/nul", "Z:/tmp/x", ""]:
        assert site.request("/dav/a", "MOVE", Destination=destination).status == 409, destination
    for path in ["/dav/../x", "/dav/a::$DATA", "/dav/a%00", "/dav/CON", "/dav"]:
        assert site.request(path, "PUT", b"x").status in (403, 404, 501), path
    assert files_in(site.app.path) == before
    assert site.request("/", "OPTIONS").headers["Allow"] == "OPTIONS, GET, HEAD"
    assert "PROPFIND, DELETE, PUT" in site.request("/dav/", "OPTIONS").headers["Allow"]


def test_a_put_that_fails_leaves_the_old_file(site):
    site.app.write("store/a", "old")
    answer = site.raw("PUT /dav/a HTTP/1.1\r\nContent-Length: 5000\r\n\r\n" + "x" * 3000, half_close=True)
    assert answer.startswith("HTTP/1.1 400") and "Connection: Close" in answer
    assert " 411 " in site.raw("PUT /dav/a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n")
    assert os.listdir(site.app.path / "store") == ["a"]
    assert site.request("/dav/a").text == "old"


def test_a_put_onto_a_file_that_a_download_holds_leaves_it_and_says_so(site):
    data = random.Random(5).randbytes(8 << 20)
    site.app.write("store/big.bin", data)
    with site.connect() as download:
        download.sendall(b"GET /dav/big.bin HTTP/1.1\r\n\r\n")
        assert download.recv(4096).startswith(b"HTTP/1.1 200")
        assert site.request("/dav/big.bin", "PUT", b"new").status == 423
    assert (site.app.path / "store/big.bin").read_bytes() == data
    wait_until(lambda: site.request("/dav/big.bin", "PUT", b"new").status == 201, "the file to be let go")


def test_a_put_whose_body_is_still_coming_shows_nowhere_and_leaves_nothing_if_the_process_dies(site):
    store = site.app.write("store/a", "old").parent
    with site.connect() as uploader:
        uploader.sendall(b"PUT /dav/a HTTP/1.1\r\nContent-Length: 10\r\n\r\n12345")
        listed = ElementTree.fromstring(site.request("/dav/", "PROPFIND", Depth="1").body)
        assert [href.text for href in listed.iter("{DAV:}href")] == [site.url + "/dav/", site.url + "/dav/a"]
        assert b"a</a>" in (listing := site.request("/dav/").body) and b"~" not in listing
        assert os.listdir(store) == ["a"] and site.request("/dav/a").text == "old"
        site.process.stop()
    assert os.listdir(store) == ["a"] and (store / "a").read_text() == "old"


def test_a_large_put_drafts_as_it_comes_where_no_request_sees_it_and_leaves_nothing_if_the_process_dies(site):
    # Only the first 64 KB of a body are taken in before its request is served; the rest goes to the draft as it comes.
    store = site.app.write("store/a", "old").parent
    with site.connect() as uploader:
        uploader.sendall(b"PUT /dav/a HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + b"x" * 70000)
        draft = wait_until(lambda: next((path for path in store.iterdir() if path.name != "a"), None), "the draft")
        listed = ElementTree.fromstring(site.request("/dav/", "PROPFIND", Depth="1").body)
        assert [href.text for href in listed.iter("{DAV:}href")] == [site.url + "/dav/", site.url + "/dav/a"]
        assert [site.request(f"/dav/{name}").status for name in (draft.name, short_name(site.app, draft))] == [404] * 2
        site.process.stop()
    wait_until(lambda: os.listdir(store) == ["a"], "the draft's removal")
    assert (store / "a").read_text() == "old"


def test_propfind(site):
    os.utime(site.app.write("store/d/\xe9&.txt", "12345"), (0, 784111777.25))
    site.app.write("store/d/sub/x", "")

    def describe(path, **headers):
        answer = site.request(path, "PROPFIND", **headers)
        assert answer.status == 207
        return {
            response.findtext("{DAV:}href"): {p.tag[6:]: p.text for p in response.find(".//{DAV:}prop")}
            for response in ElementTree.fromstring(answer.body)
        }

    base = site.url + "/dav/d/"
    file = base + "%C3%A9%26.txt"
    listed = describe("/dav/d", Depth="1")
    is_folder = {href: "iscollection" in found for href, found in listed.items()}
    assert is_folder == {base: True, base + "sub": True, file: False}
    assert (listed[file]["getcontentlength"], listed[file]["getlastmodified"]) == ("5", "1994-11-06T08:49:37.250Z")
    assert list(describe("/dav/d/%C3%A9%26.txt")) == [file]
    assert list(describe("/dav/d/", Host="<a>&")) == ["http://%3Ca%3E%26/dav/d/"]
    assert site.request("/dav/none", "PROPFIND").status == 404
    # An answer far longer than what is written of it at once.
    for i in range(3000):
        site.app.write(f"store/wide/entry{i:04d}.txt", "")
    assert len(describe("/dav/wide/", Depth="infinity")) == 3001


def test_describing_a_wide_folder_takes_little_memory(site):
    wide = site.app.path / "store/wide"
    wide.mkdir()
    for i in range(100_000):
        (wide / f"entry{i:06d}.txt").touch()

    def peak_kb():
        return int(re.search(r"VmHWM:\s+(\d+)", Path(f"/proc/{site.process.id}/status").read_text())[1])

    assert site.request("/dav/", "PROPFIND", Depth="1").status == 207
    before = peak_kb()
    answer = site.request("/dav/wide/", "PROPFIND", Depth="1")
    assert answer.status == 207 and answer.body.endswith(b"</a:multistatus>")
    # Held whole, the answer alone would take more than its 45 MB.
    assert peak_kb() - before < 30 * 1024 < len(answer.body) / 1024


def test_listings_of_large_folders_share_the_bound_on_memory_of_bodies(app):
    """Past 1 MB in all, here, the entries of a listing are turned away as uploads are, whatever their folder's size."""
    setup = 'host.EnableSession = false; host.EnableBrowse = true;'
    site = Site(app, setup).start(env={"TAVRIX_TEST_BODY_MEMORY_KB": "1024"})
    for count, name in ((1000, "some"), (10_000, "many")):
        (app.path / "web" / name).mkdir(parents=True)
        for i in range(count):
            (app.path / "web" / name / f"entry{i:06d}.txt").touch()
    hold = site.add_page(
        '<% b = Request.BinaryRead(Request.TotalBytes) : Application("held") = True\r\n'
        'Do While Not Application("go") : Tavrix.Sleep 20 : Loop %>held'
    )
    assert site.request("/some/").body.count(b"entry") == 2000
    with site.connect() as held:
        held.sendall(b"POST %s HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n" % hold.encode() + bytes(1_000_000))
        wait_until(lambda: site.page('<%= Application("held") %>').text == "True", "the body")
        refused = site.request("/some/")
        assert (refused.status, refused.headers["Retry-After"]) == (503, "5")
        site.page('<% Application("go") = True %>')
        assert held.recv(12) == b"HTTP/1.1 200"
    assert site.request("/some/").status == 200
    # However much is free, one that alone would take more than all may have.
    assert site.request("/many/").status == 503


# The server has no Overwrite header, copies no folders and ignores the body of MKCOL.
@pytest.mark.parametrize(
    "group, total, failing",
    [
        ("basic", 16, {"mkcol_with_body"}),
        ("copymove", 13, {"copy_overwrite", "copy_coll", "copy_shallow", "move", "move_coll"}),
    ],
)
def test_litmus(site, tmp_path, group, total, failing):
    options = {"env": {"PATH": os.environ["PATH"], "TESTS": group}, "cwd": tmp_path, "timeout": DEADLINE}
    report = subprocess.run(["litmus", site.url + "/dav/"], capture_output=True, text=True, **options).stdout
    assert set(re.findall(r"(\w+)\.+ FAIL", report)) == failing, report
    assert f"of {total} tests run: {total - len(failing)} passed" in report


def test_no_new_name_shows_a_script(app):
    site = Site(app, "host.EnableWrite = true;").start()
    site.write("a.asp", "")
    for method, name, status in [("COPY", "a.txt", 403), ("MOVE", "a.txt", 403), ("MOVE", "b.asp", 201)]:
        assert site.request("/a.asp", method, Destination=f"/{name}").status == status


def test_no_request_reaches_an_events_file(app):
    setup = """
        host.EnableScript = false;
        host.EnableWrite = true;
        var own = host.AddFolder("f", "web/sub");
        own.EnableWrite = true;
        own.EventSink = "web/sub/Folder Events.wsc";
        host.AddFolder("g", "web/new").EnableWrite = true;
    """
    site = Site(app, setup)
    site.write("global.wsc", "host")
    events = site.write("sub/Folder Events.wsc", "folder")
    site.write("a.txt", "a")
    (app.path / "web/new").mkdir()
    site.start()
    short = short_name(app, events)
    spellings = ["/global.wsc", "/GLOBAL.WSC", "/glob%61l.wsc", "/global.wsc.", "/global.wsc%20"]
    spellings += ["/sub/..%2Fglobal.wsc", "/sub%5C..%5Cglobal.wsc", "/sub/Folder%20Events.wsc"]
    spellings += ["/f/folder%20events.WSC", f"/f/{short}", f"/sub/{short.lower()}", "/g/global.wsc", "/new/GLOBAL.wsc"]
    for method, path, destination, status in [
        *(("PUT", spelling, "", 403) for spelling in spellings),
        ("DELETE", "/global.wsc", "", 403),
        ("DELETE", f"/f/{short}", "", 403),
        ("MKCOL", "/g/Global.wsc", "", 403),
        ("COPY", "/global.wsc", "/b.txt", 403),
        ("COPY", "/a.txt", "/GLOBAL.WSC", 403),
        ("COPY", "/a.txt", "/new/global.wsc", 403),
        ("MOVE", f"/f/{short}", "/f/b.txt", 403),
        ("MOVE", "/a.txt", "/sub/Folder%20Events.wsc", 403),
        ("MOVE", "/sub", "/moved", 403),
        # Only what EventSink names counts, whatever the name.
        ("PUT", "/f/global.wsc", "", 201),
        ("MKCOL", "/pack", "", 201),
        ("PUT", "/pack/global.wsc", "", 201),
        ("DELETE", "/new", "", 204),
        ("MOVE", "/pack", "/new", 403),
    ]:
        body = b"x" if method == "PUT" else None
        assert site.request(path, method, body, Destination=destination).status == status, (method, path, destination)
    expected = {"global.wsc": b"host", "sub/Folder Events.wsc": b"folder", "sub/global.wsc": b"x", "a.txt": b"a"}
    assert files_in(app.path / "web") == expected | {"pack/global.wsc": b"x"}
    assert not (app.path / "web/new").exists()
