"""Loads one server with a mix of requests, and checks that nothing fails, grows or is lost. bench/soak starts it."""

import contextlib
import http.client
import itertools
import random
import socket
import sqlite3
import ssl
import struct
import sys
import time
from concurrent.futures import ThreadPoolExecutor

from harness import DEADLINE
from served_site import OPEN_DATABASE, served_site
from web import js_page

CLIENTS = 8
# Of the plain and the TLS server.
MOST_WORKERS = (CLIENTS // 2, CLIENTS)
WARM_UP = 10_000
MOST_GROWTH_KB = 10 * 1024

UPLOAD = b'--b\r\nContent-Disposition: form-data; name="f"; filename="f"\r\n\r\n' + bytes(20_000) + b"\r\n--b--\r\n"
MULTIPART = {"Content-Type": "multipart/form-data; boundary=b"}
WHOLE_REQUEST = (
    b"POST /upload.asp?a=%41 HTTP/1.1\r\nHost: soak\r\nCookie: a=b&c=d; e=f\r\nRange: bytes=1-2\r\n"
    b"Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 120\r\n\r\n" + UPLOAD[:111] + UPLOAD[-9:]
)

PAGES = {
    "ends.asp": "a<% Response.End %>b",
    "resumes.asp": 'a<% On Error Resume Next\nResponse.End\nResponse.Write "b" %>',
    "catches.asp": js_page('Response.Write("a"); try { Response.End() } catch (e) {} Response.Write("b")'),
    "fails.asp": "<% Err.Raise 5 %>",
    "upload.asp": '<%= Request.Form("f").Size %>',
    "write.asp": js_page(OPEN_DATABASE + """
        db.CommandTimeout = 30000;
        var note = db.GetTable("notes");
        note.AddNew();
        note.Value("id") = Number(Request.QueryString("id").Item);
        note.Update();
    """),
    "workers.asp": js_page('Response.Write(Tavrix("server").Workers + " " + Tavrix("secure").Workers)'),
    # Handles are numbered in fours from the lowest free one, so the last of many new ones tells how many there were.
    "handles.asp": js_page("""
        for (var files = []; files.length < 500; ) {
            var file = Server.CreateObject("Tavrix.File");
            file.Open("site.db");
            files.push(file);
        }
        Response.Write(file.Handle / 4 - files.length);
    """),
}

note_ids = itertools.count(1)
acknowledged = []


class Client:
    def __init__(self, site, seed):
        self.site = site
        self.random = random.Random(seed)
        self.plain = http.client.HTTPConnection("127.0.0.1", site.port, timeout=DEADLINE)
        context = ssl.create_default_context(cafile=site.app.path / "server.crt")
        self.secure = http.client.HTTPSConnection("localhost", site.tls_port, timeout=DEADLINE, context=context)

    def run(self, count):
        weights, actions = zip(
            (30, lambda: self.expect("/small.txt", body=b"x" * 1024)),
            (20, lambda: self.expect(self.random.choice(["/vbs.asp", "/js.asp"]))),
            (12, lambda: self.expect(self.random.choice(["/ends.asp", "/resumes.asp", "/catches.asp"]), body=b"a")),
            (5, lambda: self.expect("/fails.asp", status=500)),
            (5, lambda: self.expect("/query.asp", body=b"first")),
            (5, lambda: self.expect("/upload.asp", body=b"20000", upload=UPLOAD)),
            (3, self.write_note),
            (10, self.use_tls),
            (2, lambda: self.vanish(WHOLE_REQUEST[: self.random.randrange(len(WHOLE_REQUEST))])),
            (1, lambda: self.vanish(b"GET /large.bin HTTP/1.1\r\nHost: soak\r\n\r\n", after_bytes=1)),
            (7, self.send_mutation),
        )
        with contextlib.closing(self.plain), contextlib.closing(self.secure):
            for action in self.random.choices(actions, weights, k=count):
                action()

    def expect(self, path, status=200, body=None, upload=None, connection=None):
        connection = connection or self.plain
        connection.request("POST" if upload else "GET", path, upload, MULTIPART if upload else {})
        response = connection.getresponse()
        received = response.read()
        assert response.status == status and body in (None, received), (path, response.status, received[:400])

    def write_note(self):
        note = next(note_ids)
        self.expect(f"/write.asp?id={note}")
        acknowledged.append(note)

    def use_tls(self):
        self.expect("/small.txt", body=b"x" * 1024, connection=self.secure)
        if self.random.random() < 0.05:
            self.secure.close()

    def vanish(self, request, after_bytes=0):
        with self.site.connect() as connection:
            connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            connection.sendall(request)
            if after_bytes:
                connection.recv(after_bytes)

    def send_mutation(self):
        request = bytearray(WHOLE_REQUEST)
        for _ in range(self.random.randint(1, 6)):
            at = self.random.randrange(len(request))
            request[at : at + self.random.randrange(3)] = self.random.randbytes(self.random.randrange(3))
        self.site.raw(request.decode("latin-1"), half_close=True)


def run_mix(site, count, first_seed):
    """Returns what the server uses once the sessions have expired."""
    with ThreadPoolExecutor(CLIENTS) as pool:
        list(pool.map(lambda seed: Client(site, first_seed + seed).run(count // CLIENTS), range(CLIENTS)))
    time.sleep(3)
    memory, threads, descriptors = site.usage()
    handles = int(site.request("/handles.asp").text)
    workers = tuple(map(int, site.request("/workers.asp").text.split()))
    print(
        f"after {count} requests: {memory} KB, {threads} threads, {descriptors} descriptors, {handles} handles, "
        f"{sum(workers)} workers"
    )
    return memory, threads, descriptors, handles, workers


def fill_pools(site):
    """Keeps every worker busy until both pools have grown to their most. Each worker is a thread with its handles,
    and a pool that grew during the run would look like a leak."""

    def keep_busy(seed, secure):
        client = Client(site, seed)
        connection = client.secure if secure else client.plain
        with contextlib.closing(client.plain), contextlib.closing(client.secure):
            while site.request("/workers.asp").text.split() != [str(most) for most in MOST_WORKERS]:
                assert time.monotonic() < deadline, "the pools did not grow to their most"
                client.expect("/sleep.asp", body=b"slept", connection=connection)

    deadline = time.monotonic() + DEADLINE
    with ThreadPoolExecutor(2 * sum(MOST_WORKERS)) as pool:
        list(pool.map(keep_busy, range(2 * sum(MOST_WORKERS)), [False, True] * sum(MOST_WORKERS)))


with served_site() as site:
    for name, page in PAGES.items():
        site.write(name, page)
    site.js(f'Tavrix("server").MaxWorkers = {MOST_WORKERS[0]}; Tavrix("secure").MaxWorkers = {MOST_WORKERS[1]}')
    fill_pools(site)
    before = run_mix(site, WARM_UP, 0)
    after = run_mix(site, int(sys.argv[1]) if sys.argv[1:] else 100_000, CLIENTS)
    ended = site.close()
    assert (ended.lines[-1], ended.exit_code) == ("closed", 0), "the process did not end normally"
    with contextlib.closing(sqlite3.connect(site.app.path / "site.db")) as database:
        stored = {note for (note,) in database.execute("select id from notes")}
    assert stored >= set(acknowledged), "acknowledged writes are missing"
    print(f"all {len(acknowledged)} acknowledged writes are stored, and the process ended normally")
    assert after[0] - before[0] < MOST_GROWTH_KB, "memory grew"
    assert all(now <= then for now, then in zip(after[1:4], before[1:4])), "threads, descriptors or handles grew"
    print("steady")
