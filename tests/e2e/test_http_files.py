"""The HTTP server without scripts: hosts, files, listings, the wire format and hostile requests."""

import contextlib
import gzip
import http.client
import os
import random
import re
import shutil
import socket
import subprocess
import time

import pytest

from harness import DEADLINE, wait_until
from packages import FOLDER, Package
from web import Site, curl, js_component

DATA = random.Random(1).randbytes(10_000)
# Seconds from the first byte of a request head to its end, and as short as the test setting of the executable makes it.
HEAD_DEADLINE = 30
SHORT_HEAD_DEADLINE = 3


@pytest.fixture(scope="module")
def site(wine, new_app):
    setup = r"""
        host.AddDefault("Index.HTM");
        host.AddDefault("default.asp");
        host.AddHeader("X-Site", "main");
        server.AttachHost("alias.test", server.AddHost("example.test", "other\\"));
        var docs = host.AddFolder("docs/", "shared");
        docs.EnableBrowse = true;
        docs.BrowseHeader = "HEADER";
        docs.BrowseFooter = "FOOTER";
        host.AttachFolder("/docs/deep", server("example.test"));
        host.AttachFolder("/loop", host);
    """
    with new_app(wine) as app:
        site = Site(app, setup)
        site.write("data.bin", DATA)
        site.write("a.txt", "main")
        site.write("page.asp", "<% ' SECRET %>ran")
        site.write("part.wsc", "SECRET")
        app.write("secret.txt", "SECRET")
        app.write("other/a.txt", "other")
        app.write("shared/a.txt", "shared")
        yield site.start()


def test_hosts_and_folders(site):
    for host, path, text in [
        ("unknown.test", "/a.txt", "main"),
        ("WWW.Example.test:81", "/a.txt", "other"),
        ("alias.test", "/a.txt", "other"),
        ("x", "/DOCS/a.txt", "shared"),
        ("x", "/docs/deep/a.txt", "other"),
        ("x", "/docs/../../../a.txt", "main"),
    ]:
        assert site.request(path, Host=host).text == text, (host, path)
    assert site.request("/docsx/a.txt").status == 404
    assert site.request("/missing").headers["X-Site"] == "main"
    assert "X-Site" not in site.request("/docs/a.txt").headers
    # A target in absolute form names the host; two Host headers leave it in doubt.
    absolute = site.raw("GET http://alias.test:81/a.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
    assert absolute.startswith("HTTP/1.1 200") and absolute.endswith("\r\n\r\nother")
    assert site.raw("GET /a.txt HTTP/1.1\r\nHost: a.test\r\nHost: alias.test\r\n\r\n").startswith("HTTP/1.1 400")


def test_unknown_host(app):
    site = Site(app, host_name="only.test").start()
    assert (site.request("/").status, site.request("/").reason) == (418, "Host Not Found")
    assert site.request("/a", "PUT", b"x").status == 404


def test_names_in_either_encoding(site):
    site.app.write("web/caf\xe9 x.txt", "found")
    assert [site.request(path).text for path in ("/caf%E9%20x.txt", "/caf%C3%A9+x.txt", "/caf%u00E9+x.txt")] == [
        "found"
    ] * 3


def test_types_and_conditions(site):
    dated = site.write("dated.HTML", "old")
    os.utime(dated, (784111777, 784111777))
    date = "Sun, 06 Nov 1994 08:49:37 GMT"
    answer = site.request("/dated.HTML")
    assert (answer.headers["Content-Type"], answer.headers["Last-Modified"]) == ("text/html", date)
    unchanged = site.request("/dated.HTML", If_Modified_Since=date)
    assert (unchanged.status, unchanged.headers["Content-Type"]) == (304, "text/html")
    assert site.request("/dated.HTML", If_Modified_Since=date.replace("1994", "1995")).text == "old"
    # A leap second is no second of the file's: 08:49:60 is not 08:50:00.
    os.utime(dated, (784111800, 784111800))
    assert site.request("/dated.HTML", If_Modified_Since=date.replace(":37", ":60")).status == 200
    assert site.request("/dated.HTML", If_Modified_Since=date.replace("49:37", "50:00")).status == 304
    site.write("dated.HTML", "changed")
    assert site.request("/dated.HTML", If_Modified_Since=date).text == "changed"
    site.write("empty.nosuchtype", "")
    answer = site.request("/empty.nosuchtype")
    assert (answer.status, answer.body, answer.headers["Content-Type"]) == (200, b"", "application/octet-stream")


def test_ranges(site):
    ranges = [("100-", 100, 9999), ("-100", 9900, 9999), ("1-4097", 1, 4097), ("9990-20000", 9990, 9999)]
    for asked, first, last in ranges:
        answer = site.request("/data.bin", Range="bytes=" + asked)
        assert (answer.status, answer.headers["Content-Range"]) == (206, f"bytes {first}-{last}/10000")
        assert answer.body == DATA[first : last + 1]
    assert site.request("/data.bin", Range="bytes=0-0").body == DATA
    for unparsed in ("1--2", "1-+2", "1-2;"):
        assert (site.request("/data.bin", Range="bytes=" + unparsed).status) == 200, unparsed
    assert [site.request("/data.bin", Range="bytes=" + r).status for r in ("10000-", "9-5")] == [416, 416]
    assert site.request("/page.asp", Range="bytes=1-1").text == "ran"


def test_a_slow_download_of_a_huge_file_holds_no_worker(app):
    site = Site(app, "server.MaxWorkers = 1;").start()
    size = 5 * 2**30
    with site.write("huge.bin", "").open("r+b") as file:
        file.seek(size - 3)
        file.write(b"end")
    assert site.request("/huge.bin", "HEAD").headers["Content-Length"] == str(size)
    assert site.request("/huge.bin", Range=f"bytes={size - 3}-").body == b"end"

    def downloads():
        return site.js('Response.Write(Tavrix("server").DownloadWorkers)').text

    with site.connect() as slow:
        slow.sendall(b"GET /huge.bin HTTP/1.1\r\n\r\n")
        assert slow.recv(12) == b"HTTP/1.1 200"
        assert downloads() == "1"
    wait_until(lambda: downloads() == "0", "the end of the download")
    with site.connect() as slow:
        slow.sendall(b"GET /huge.bin HTTP/1.1\r\n\r\n")
        slow.recv(1)
        assert site.close().lines[-1] == "closed"


def test_downloads_that_wait_at_once_all_end_whole(site):
    data = random.Random(2).randbytes(3 << 20)
    site.write("big.bin", data)
    clients = []
    for _ in range(4):
        client = socket.socket()
        client.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16384)
        client.settimeout(DEADLINE)
        client.connect(("127.0.0.1", site.port))
        client.sendall(b"GET /big.bin HTTP/1.1\r\n\r\nGET /a.txt HTTP/1.1\r\n\r\n")
        clients.append(client)
    time.sleep(0.5)
    assert site.request("/a.txt").body == b"main"

    # Read by turns, so that each send waits for its peer again and again while the others wait too.
    received = [b""] * len(clients)
    while not all(answer.endswith(b"\r\n\r\nmain") for answer in received):
        for number, client in enumerate(clients):
            if not received[number].endswith(b"\r\n\r\nmain"):
                block = client.recv(8192)
                assert block, "the connection ended"
                received[number] += block
    for client, answer in zip(clients, received):
        client.close()
        head, rest = answer.split(b"\r\n\r\n", 1)
        assert head.startswith(b"HTTP/1.1 200") and f"Content-Length: {len(data)}".encode() in head
        assert rest[: len(data)] == data
        assert rest[len(data) :].startswith(b"HTTP/1.1 200")


def test_connections_kept_alive_for_long_are_all_still_answered(site):
    def answer(client):
        client.sendall(b"GET /a.txt HTTP/1.1\r\n\r\n")
        received = b""
        while not received.endswith(b"\r\n\r\nmain"):
            block = client.recv(4096)
            assert block, "the connection ended"
            received += block
        return received.split(b"\r\n")[0]

    with contextlib.ExitStack() as stack:
        waiting = [stack.enter_context(site.connect()) for _ in range(100)]
        assert {answer(client) for client in waiting} == {b"HTTP/1.1 200 OK"}
        time.sleep(1.5)
        # New connections take the places of those that have waited long.
        assert all(site.request("/a.txt").body == b"main" for _ in range(100))
        assert {answer(client) for client in waiting} == {b"HTTP/1.1 200 OK"}


def test_directories(site):
    site.write("both/index.htm", "first")
    site.write("both/default.asp", "second")
    site.write("second/default.asp", "<%= 1 + 1 %>")
    site.write("no default/x", "")
    assert [site.request(path).text for path in ("/both/", "/second/")] == ["first", "2"]
    assert [site.request(path).status for path in ("/no%20default/", "/absent/", "/a.txt/")] == [403, 404, 404]
    for path, location in [("/no+default", "/no%20default/"), ("/docs", "/docs/"), ("/%5Cevil.test/../../both", None)]:
        assert site.request(path).headers["Location"] == location
    assert site.request("/./evil.test/..//both").headers["Location"] == "/both/"


def test_a_name_found_to_be_a_folder_stays_one(site):
    # Like a package member, a folder is remembered for the life of the process; a file on disk is looked at anew.
    site.write("turned/x", "")
    assert site.request("/turned").status == 302
    shutil.rmtree(site.app.path / "web/turned")
    site.write("turned", "a file now")
    assert site.request("/turned").status == 302


def test_listing(site):
    site.app.write("shared/list/b&c.txt", "12345")
    site.app.write("shared/list/z/x", "")
    site.app.write("shared/list/.hidden", "")
    text = site.request("/docs/list/", Host="<script>").text
    assert re.findall(r'(\S+) <a href="(.*?)">(.*?)</a>\r\n', text) == [
        ("&lt;dir&gt;", "z/", "z"),
        ("5", "b%26c.txt", "b&amp;c.txt"),
    ]
    assert "HEADER<H1>&lt;script&gt; - /docs/list/</H1>" in text and text.endswith("FOOTER</body>")
    packed = site.request("/docs/list/", Host="<script>", Accept_Encoding="GZIP")
    assert gzip.decompress(packed.body).decode() == text


def test_pipelining_with_unread_bodies_and_answers_without_one(site):
    smuggled = "GET /secret HTTP/1.1\r\n\r\n"
    modified = site.request("/a.txt").headers["Last-Modified"]
    received = site.raw(
        f"\r\nPOST /a.txt HTTP/1.1\r\nContent-Length: {len(smuggled)}\r\n\r\n{smuggled}"
        "HEAD /missing HTTP/1.1\r\n\r\n"
        "HEAD /page.asp HTTP/1.1\r\n\r\n"
        f"GET /a.txt HTTP/1.0\r\nConnection: keep-alive\r\nIf-Modified-Since: {modified}\r\n\r\n"
        "BREW /a.txt HTTP/1.1\r\n\r\n"
        "GET /page.asp HTTP/1.1\r\nConnection: close\r\n\r\n"
        "GET /a.txt HTTP/1.1\r\n\r\n"
    )
    heads, bodies = zip(*(answer.split("\r\n\r\n") for answer in received.split("HTTP/1.1 ")[1:]))
    assert [head[:3] for head in heads] == ["200", "404", "200", "304", "400", "200"]
    assert bodies[:4] + bodies[5:] == ("main", "", "", "", "ran")
    assert [int(re.search(r"Content-Length: (\d+)", head)[1]) for head in heads] == [4, 100, 3, 0, len(bodies[4]), 3]
    assert bodies[4].startswith("<html><head><title>400 Bad Request</title>")
    assert ["Connection: Close" in head for head in heads] == [False] * 5 + [True]


def test_keep_alive_and_old_clients(site):
    both = curl("--write-out", " %{num_connects} ", site.url + "/a.txt", site.url + "/page.asp")
    assert both == b"main 1 ran 0 "
    assert site.raw("GET /a.txt\r\n") == "main"
    assert "Connection: Close" in site.raw("GET /a.txt HTTP/1.0\n\n")


def test_refused_heads_close_the_connection(site):
    start = "POST /a.txt HTTP/1.1\r\n"
    # A front end that passes the bare CR on sees a request without a body, and then the smuggled one.
    smuggled = "GET /secret.txt HTTP/1.1\r\n\r\n"
    bare_cr = f"GET /a.txt HTTP/1.1\r\nConnection: close\r\nX: a\rContent-Length: {len(smuggled)}\r\n\r\n"
    for request, status in [
        (bare_cr + smuggled, 400),
        ("GET /a.txt HTTP/1.0\r\r", 400),
        ("GET\r\n", 400),
        ("GET / HTTP/one\r\n\r\n", 400),
        (start + "Content-Length: -1\r\n\r\n", 400),
        (start + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400),
        (start + "X: " + "endless" * 10_000, 400),
        (start + "X: y\r\n" * 12_000, 400),
        (start + "Transfer-Encoding: chunked\r\n\r\nGET /a.txt HTTP/1.1\r\n\r\n", 411),
    ]:
        began = time.monotonic()
        received = site.raw(request)
        assert re.findall(r"HTTP/1.1 (\d+)", received) == [str(status)], request[:60]
        assert "Connection: Close" in received
        # At once, not when the head's time is up.
        assert time.monotonic() - began < HEAD_DEADLINE / 3, request[:60]
    assert site.raw(start + "Host: cut sho", half_close=True) == ""


def test_heads_that_stall_hold_no_worker_and_end_in_time(app):
    site = Site(app).start(env={"TAVRIX_TEST_STALL_LIMIT_MS": str(SHORT_HEAD_DEADLINE * 1000)})
    site.write("a.txt", "main")

    def ask(client):
        client.sendall(b"GET /a.txt HTTP/1.1\r\n\r\n")
        answer = http.client.HTTPResponse(client)
        answer.begin()
        return answer.read()

    def serving_time(server):
        """Of requests one after another on one connection."""
        with server.connect() as client:
            start = time.monotonic()
            assert all(ask(client) == b"main" for _ in range(300))
            return time.monotonic() - start

    with contextlib.ExitStack() as stack:
        silent, kept = (stack.enter_context(site.connect()) for _ in range(2))
        assert ask(kept) == b"main"
        stalled = []
        for _ in range(300):
            client = stack.enter_context(site.connect())
            client.sendall(b"GET /a.txt HTTP/1.1\r\nHost: ")
            stalled.append((client, time.monotonic()))

        assert site.request("/a.txt").text == "main"
        assert time.monotonic() - stalled[0][1] < SHORT_HEAD_DEADLINE
        assert int(site.js('Response.Write(Tavrix("server").Workers)').text) < 100
        # A head that goes on arriving, however slowly, still has only until the deadline of its first byte.
        trickling, began = stalled[0]
        time.sleep(max(0, began + SHORT_HEAD_DEADLINE / 2 - time.monotonic()))
        trickling.sendall(b"x\r\nX-Note: ")
        waits = []
        for client, sent in stalled:
            assert client.recv(1) == b""
            waits.append(time.monotonic() - sent)
        assert SHORT_HEAD_DEADLINE <= min(waits) and max(waits) < SHORT_HEAD_DEADLINE + 10

        # Idle connections, before a request or between two, wait as long as they like.
        assert ask(silent) == ask(kept) == b"main"

    # As fast as a server that has seen none of this, in turns with it under the same load.
    untouched = Site(app).start()
    times = {server: [] for server in (site, untouched)}
    for _ in range(3):
        for server, rounds in times.items():
            rounds.append(serving_time(server))
    assert min(times[site]) < 2 * min(times[untouched])


def test_no_url_leaves_the_root_or_shows_a_source(site):
    secret = str(site.app.path / "secret.txt")
    paths = r"""
        /../secret.txt /..%5Csecret.txt /%2e%2e/secret.txt /..%20/secret.txt /.../secret.txt /docs/../../secret.txt
        /%c0%ae%c0%ae/secret.txt /%uFF0E%uFF0E%uFF3Csecret.txt /page.asp. /page.asp%20 /page.asp%00 /page.asp%00.txt
        /page.asp::$DATA /page.asp/ /page.asp/. /page.as%3F /page.as* /PAGE.ASP /page.a%u017Fp /part.wsc /part.wsc.
    """.split() + ["Z:" + secret, "/Z:" + secret, "//%3F/Z:" + secret, "file://" + secret, "/page.asp" + "/" * 5000]
    for path in paths:
        received = site.raw(f"GET {path} HTTP/1.0\r\n\r\n")
        assert received.startswith("HTTP/1.1 ") and "SECRET" not in received, path
    assert {site.request(path).status for path in ("/NUL", "/con.txt", "/docs/COM1", "/" + "a" * 5000)} == {404}
    site.app.write("shared/source.asp", "<% shown %>")
    assert site.request("/docs/source.asp").text == "<% shown %>"


def test_windows_9x_sends_without_the_sender_thread(windows_9x, app):
    site = Site(app, "host.EnableWrite = true;").start()
    site.write("data.bin", "old")
    assert site.request("/data.bin", "PUT", DATA).status == 201
    assert curl(site.url + "/data.bin", site.url + site.add_page("<%= 1 + 1 %>")) == DATA + b"2"


def test_tls(app):
    key, certificate = app.path / "key.pem", app.path / "cert.pem"
    subprocess.run(
        "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=site -addext subjectAltName=IP:127.0.0.1".split()
        + ["-keyout", key, "-out", certificate],
        check=True,
        capture_output=True,
    )
    site = Site(app, 'print(server.EnableSSL("key.pem", "cert.pem"));').start()
    assert site.process.lines[0] == "0"
    site.write("data.bin", DATA)
    page = site.add_page('<%= Request.Form("a") %>')
    url = site.url.replace("http", "https")
    options = ["--cacert", certificate, "--data", "a=posted", "--write-out", "%{num_connects}"]
    assert curl(*options, url + "/data.bin", url + page) == DATA + b"1posted0"


def test_a_packaged_application_serves_its_members_but_no_source(app):
    site = Site(app, r'host.AddDefault("index.asp"); host.AddFolder("plain", "web");')
    members = {
        "\\main.kiv": "#language JScript\r\n" + site.main + app.prelude("js"),
        "\\web": FOLDER,
        "\\web\\sub": FOLDER,
        "\\web\\index.asp": '<% \' SECRET %><!-- #include file="part.inc" --><%= Application("a") %>',
        "\\web\\part.inc": "included ",
        "\\web\\global.wsc": js_component('function OnApplicationStart() { Application("a") = "started" } // SECRET'),
        "\\web\\run.kiv": "Response.Write 6 * 7 ' SECRET",
        "\\web\\map.asp": '<% Response.MapToFile Request("f") %>',
        "\\web\\copy.asp": '<% Server.Execute "global.wsc" %>',
        "\\web\\data.bin": DATA,
    }
    app.start(exe=app.write("packed.exe", Package(members, app.exe.read_bytes()).bytes)).wait_for_line("ready")
    assert [site.request(path).text for path in ("/", "/run.kiv")] == ["included started", "42"]
    assert site.request("/data.bin").body == DATA
    assert site.request("/data.bin", Range="bytes=10-8999").body == DATA[10:9000]
    assert site.request("/sub").status == 302
    for path in ("/plain/index.asp", "/plain/RUN.KIV.", "/plain/global.wsc", "/global.wsc", "/map.asp?f=/web/run.kiv"):
        assert site.request(path).status == 403, path
    assert "SECRET" not in site.request("/copy.asp").text
