"""Clients that hold the HTTP server's connections without finishing anything: stalled bodies, bodies that trickle past
what is taken in first, readers that never read or read slowly, silent TLS connections and half handshakes, and more
connections than the process has descriptors for. Each test serves plain and TLS clients from one process, with a short
stall limit and a pool of a few workers, so that the faults show in seconds."""

import contextlib
import http.client
import os
import re
import select
import socket
import ssl
import subprocess
import threading
import time
from pathlib import Path

import pytest

from harness import free_port, wait_until
from peers import Certificate
from web import Site

# Seconds that a stalled head, body part, handshake or send has before its connection is let go; the test setting of
# the executable makes it so, in place of half a minute.
STALL_LIMIT = 2
WORKERS = 8
# So many take every worker many times over.
CLIENTS = 300
FORM = "application/x-www-form-urlencoded"
# For pages that the test asks again and again, each time as a new client.
WITHOUT_SESSION = "<%@ EnableSessionState=False %>"
SETUP = """
var dav = host.AddFolder("dav", "store"); dav.EnableWrite = dav.EnableBrowse = true;
server.MaxWorkers = %(workers)d;
var secure = Tavrix.CreateObject("Tavrix.HttpServer");
secure.AttachHost("", host);
secure.EnableSSL("server.key", "server.crt");
secure.MaxWorkers = %(workers)d;
secure.Create("127.0.0.1", %(tls_port)d);
secure.Start();
Tavrix("secure") = secure;
"""

# Every way in which a worker would read a body: forms, uploads, BinaryRead, a WebDAV PUT, and the drain after a file.
BODIES = [
    ("POST", "/form.asp", FORM),
    ("POST", "/form.asp", "multipart/form-data; boundary=b"),
    ("POST", "/read.asp", "application/octet-stream"),
    ("PUT", "/dav/stored", "application/octet-stream"),
    ("POST", "/a.txt", FORM),
]


class Sites:
    """One process that serves the same host over a plain and a TLS server."""

    def __init__(self, app, stall_limit=STALL_LIMIT, workers=WORKERS, allow_events=False):
        self.certificate = Certificate(app)
        self.tls_port = free_port()
        self.site = Site(app, SETUP % {"workers": workers, "tls_port": self.tls_port})
        self.site.main = self.site.main.replace("server.Close();", "secure.Close(); server.Close();")
        limit = {"TAVRIX_TEST_STALL_LIMIT_MS": str(int(stall_limit * 1000))}
        self.site.start(env=limit, allow_events=allow_events)
        serve(self.site)
        context = ssl.create_default_context(cafile=self.certificate.file)
        context.check_hostname = False
        self.plain = Clients(self.site, self.site.port)
        self.tls = Clients(self.site, self.tls_port, context)
        self.both = (self.plain, self.tls)

    def wait_for_free_workers(self, servers=("server", "secure")):
        """Waits a moment for every worker to be free but the one of the page that asks, on the plain server. A worker
        keeps a connection a moment for its next request, so a count of one instant may still hold it."""
        for server in servers:
            busy = "1" if server == "server" else "0"
            question = f'Tavrix("{server}").Workers - Tavrix("{server}").idleWorkers'
            wait_until(lambda: self.plain.value(question) == busy, "the workers to be free", timeout=2)


class Clients:
    """Opens connections to one of the servers."""

    def __init__(self, site, port, context=None):
        self.site, self.port, self.context = site, port, context

    def open(self, receive_buffer=None):
        connection = socket.socket()
        connection.settimeout(30)
        if receive_buffer:
            connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
        connection.connect(("127.0.0.1", self.port))
        return self.context.wrap_socket(connection) if self.context else connection

    def request(self, path, method="GET", body=None, **headers):
        """The status and the body of the answer."""
        with self.open() as connection:
            client = http.client.HTTPConnection("127.0.0.1", self.port)
            client.sock = connection
            client.request(method, path, body, {name.replace("_", "-"): value for name, value in headers.items()})
            answer = client.getresponse()
            return answer.status, answer.read().decode("latin-1")

    def value(self, expression):
        return self.request(self.site.add_page(f"{WITHOUT_SESSION}<%= {expression} %>"))[1]

    def ask(self, connection, path="/a.txt"):
        connection.sendall(f"GET {path} HTTP/1.1\r\nHost: x\r\n\r\n".encode())
        answer = http.client.HTTPResponse(connection)
        answer.begin()
        return answer.read()

    def answer_time(self, path="/a.txt", expected=b"main"):
        """Of a new client's request, from its connection to the answer."""
        start = time.monotonic()
        with self.open() as connection:
            assert self.ask(connection, path) == expected
        return time.monotonic() - start

    def download_time(self):
        """Of a new client's download of the large file."""
        start = time.monotonic()
        status, body = self.request("/big.bin")
        assert status == 200 and len(body) == BIG
        return time.monotonic() - start

    def stalled_download(self):
        """A client that asks for a large file and reads none of it."""
        client = self.open(receive_buffer=4096)
        client.sendall(b"GET /big.bin HTTP/1.1\r\nHost: x\r\n\r\n")
        return client


class EndWatch(threading.Thread):
    """Notes when the server ends each connection that it is given, without sending anything."""

    def __init__(self):
        super().__init__(daemon=True)
        self.lock, self.open, self.sent, self.ends = threading.Lock(), [], {}, {}
        self.start()

    def add(self, connection):
        with self.lock:
            self.open.append(connection)
            self.sent[connection] = time.monotonic()

    def run(self):
        while True:
            with self.lock:
                watched = list(self.open)
            for connection in select.select(watched, [], [], 0.02)[0] if watched else time.sleep(0.02) or []:
                self.ends[connection] = (closed(connection), time.monotonic())
                with self.lock:
                    self.open.remove(connection)

    def waits(self):
        """The times from each connection's start to its end."""
        wait_until(lambda: not self.open, "the ends of the connections", STALL_LIMIT * 10)
        assert all(silent for silent, _ in self.ends.values())
        return [self.ends[connection][1] - start for connection, start in self.sent.items()]


def connect(port):
    """A connection without TLS, to either server."""
    return socket.create_connection(("127.0.0.1", port), timeout=30)


def closed(connection):
    """Waits until the server ends the connection, and answers whether it did without sending anything."""
    with contextlib.suppress(ConnectionError, ssl.SSLError):
        return connection.recv(65536) == b""
    return True


def answer_or_end(connection):
    """Waits until the server ends the connection, and answers the status line of what it sent before, if anything."""
    received = b""
    with contextlib.suppress(ConnectionError, ssl.SSLError):
        while block := connection.recv(65536):
            received += block
    return received.split(b"\r\n", 1)[0].decode()


def received_until_end(connection):
    """How much comes until the server ends the connection."""
    count = 0
    with contextlib.suppress(ConnectionError, ssl.SSLError):
        while block := connection.recv(1 << 20):
            count += len(block)
    return count


def response(connection):
    answer = http.client.HTTPResponse(connection)
    answer.begin()
    return answer


def usage(site):
    """The server's anonymous memory in KB, and its threads."""
    status = Path(f"/proc/{site.process.id}/status").read_text()
    return tuple(int(re.search(rf"{name}:\s+(\d+)", status)[1]) for name in ("RssAnon", "Threads"))


BIG = 8 << 20


def serve(site):
    site.write("a.txt", "main")
    (site.app.path / "store").mkdir()
    (site.app.path / "web/closed").mkdir()
    site.write("big.bin", os.urandom(BIG))
    site.write("form.asp", "<%= Request.Form.Count %>")
    site.write("read.asp", "<% bytes = Request.BinaryRead(Request.TotalBytes) %>read")


def test_stalled_bodies_and_clients_that_never_read_hold_no_worker_and_go_at_their_deadline(app):
    sites = Sites(app)
    # Every page, and the pool's first workers, once, so that what they keep is counted before.
    for clients in sites.both:
        for method, path, kind in BODIES:
            assert clients.request(path, method, b"a=1", Content_Type=kind)[0] in (200, 201)
    (app.path / "store/stored").unlink()
    memory, threads = usage(sites.site)

    with contextlib.ExitStack() as stack:
        deaf = [stack.enter_context(clients.stalled_download()) for clients in sites.both]
        ends = EndWatch()
        for number in range(CLIENTS):
            method, path, kind = BODIES[number % len(BODIES)]
            for clients in sites.both:
                client = stack.enter_context(clients.open())
                head = f"{method} {path} HTTP/1.1\r\nContent-Type: {kind}\r\nContent-Length: 100000\r\n\r\n"
                client.sendall(head.encode() + b"a=")
                ends.add(client)

        for clients in sites.both:
            assert max(clients.answer_time() for _ in range(5)) < 1
            assert clients.request("/form.asp", "POST", b"a=1&b=2", Content_Type=FORM) == (200, "2")
            assert clients.download_time() < 2
        # A stalled body costs no thread, and a few KB for the connection, its first block and its TLS session.
        stalled_memory, stalled_threads = usage(sites.site)
        assert stalled_memory < memory + 2 * CLIENTS * 64 and stalled_threads < threads + 10

        waits = ends.waits()
        assert STALL_LIMIT <= min(waits) and max(waits) < STALL_LIMIT + 5
        # Each deaf client had a block of its answer taken last a little before the stalled bodies began.
        for server in ("server", "secure"):
            wait_until(lambda: sites.plain.value(f'Tavrix("{server}").DownloadWorkers') == "0", "the deaf clients")
        assert all(received_until_end(client) < BIG for client in deaf)

    assert not (app.path / "store/stored").exists()
    # What was freed stays with the process's heap, for the next connections.
    after_memory, after_threads = usage(sites.site)
    assert after_memory <= stalled_memory + 1024 and after_threads <= stalled_threads
    assert all(clients.answer_time() < 1 for clients in sites.both)


class Trickle(threading.Thread):
    """Sends a byte to each connection every `interval` seconds, until stopped or its connection has ended."""

    def __init__(self, connections, interval=0.5):
        super().__init__(daemon=True)
        self.connections, self.interval = list(connections), interval
        self.stopping = threading.Event()

    def run(self):
        while self.connections and not self.stopping.wait(self.interval):
            for connection in list(self.connections):
                try:
                    connection.sendall(b"a")
                except (OSError, ssl.SSLError):
                    self.connections.remove(connection)


# A body that goes past what is taken in first: to a file, a page that reads it, a WebDAV PUT, a missing file and a
# folder that may not be listed. Only the page and the PUT read it.
# The statuses that each may be answered, where "" is none.
TRICKLED = [
    ("POST", "/a.txt", ("200",)),
    ("POST", "/missing.txt", ("404",)),
    ("POST", "/closed/", ("403",)),
    ("POST", "/read.asp", ("200", "503", "")),
    ("PUT", "/dav/stored", ("400", "503", "")),
]


def test_bodies_that_trickle_past_what_is_taken_in_first_leave_workers_for_everybody_else(app):
    sites = Sites(app)
    first = os.urandom(70_000)
    with contextlib.ExitStack() as stack:
        trickling = []
        for number in range(CLIENTS):
            method, path, answers = TRICKLED[number % len(TRICKLED)]
            clients = sites.both[number % 2]
            client = stack.enter_context(clients.open())
            head = f"{method} {path} HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n".encode()
            client.sendall(head + first)
            trickling.append((client, answers, time.monotonic()))
        trickle = Trickle(client for client, _, _ in trickling)
        trickle.start()

        for clients in sites.both:
            assert max(clients.answer_time() for _ in range(5)) < 1
            assert clients.request("/form.asp", "POST", b"a=1&b=2", Content_Type=FORM) == (200, "2")
            assert clients.download_time() < 2
        # A request that doesn't read its body is answered at once, and one that does gets only a few workers, and
        # only while the body comes at a sound rate: a byte now and then is too slow.
        for client, answers, sent in trickling:
            assert (answer_or_end(client).split(" ") + [""])[1] in answers
            assert time.monotonic() - sent < 2 * STALL_LIMIT + 5
        trickle.stopping.set()
    assert not (app.path / "store/stored").exists()
    assert all(clients.answer_time() < 1 for clients in sites.both)


def test_a_page_waits_for_a_body_at_a_sound_rate_and_refuses_one_when_its_workers_wait_already(app):
    sites = Sites(app, stall_limit=5, workers=2)
    with contextlib.ExitStack() as stack:
        # Two workers leave a place for one body; the second finds it taken, and is told to come back.
        slow = stack.enter_context(sites.plain.open())
        slow.sendall(b"POST /read.asp HTTP/1.1\r\nHost: x\r\nContent-Length: 200000\r\n\r\n" + bytes(70_000))
        busy = 'Tavrix("server").Workers - Tavrix("server").idleWorkers'
        wait_until(lambda: sites.plain.value(busy) == "2", "the waiting page")
        refused = stack.enter_context(sites.plain.open())
        refused.sendall(b"PUT /dav/stored HTTP/1.1\r\nHost: x\r\nContent-Length: 200000\r\n\r\n" + bytes(70_000))
        answer = response(refused)
        assert (answer.status, answer.getheader("Retry-After"), answer.getheader("Connection")) == (503, "5", "Close")
        assert not (app.path / "store/stored").exists()
        # A copy and a description of a folder may keep a worker a while too, and take the same places; a move doesn't.
        (app.path / "store/copied").write_text("c")
        for method, headers in (("COPY", {"Destination": "/dav/copy"}), ("PROPFIND", {"Depth": "1"})):
            with sites.plain.open() as refused:
                refused.sendall(f"{method} /dav/copied HTTP/1.1\r\nHost: x\r\n".encode())
                refused.sendall("".join(f"{name}: {value}\r\n" for name, value in headers.items()).encode() + b"\r\n")
                answer = response(refused)
                assert (answer.status, answer.getheader("Retry-After")) == (503, "5"), method
        assert not (app.path / "store/copy").exists()
        assert sites.plain.request("/dav/copied", "MOVE", Destination="/dav/moved")[0] == 201
        # Faster than the least rate, the body arrives whole in the end, however it is cut.
        for start in range(70_000, 200_000, 1000):
            slow.sendall(bytes(1000))
            time.sleep(0.002)
        answer = response(slow)
        assert (answer.status, answer.read()) == (200, b"read")
    assert sites.plain.request("/dav/moved", "COPY", Destination="/dav/copy")[0] == 201


@pytest.mark.parametrize("tls", [False, True], ids=["plain", "tls"])
def test_a_body_larger_than_what_is_taken_in_first_arrives_whole(app, tls):
    """The first part of the body waits with the reader and the rest is read by the worker, in pieces of any size."""
    sites = Sites(app)
    clients = sites.both[tls]
    sites.site.write("echo.asp", "<% Response.BinaryWrite Request.BinaryRead(Request.TotalBytes) %>")
    body = os.urandom(300_000)
    with clients.open() as connection:
        connection.sendall(b"PUT /dav/stored HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % len(body))
        for start in range(0, len(body), 50_000):
            connection.sendall(body[start : start + 50_000])
        answer = http.client.HTTPResponse(connection)
        answer.begin()
        assert answer.status == 201
    assert (app.path / "store/stored").read_bytes() == body
    with clients.open() as connection:
        client = http.client.HTTPConnection("127.0.0.1", clients.port)
        client.sock = connection
        client.request("POST", "/echo.asp", body, {"Content-Type": "application/octet-stream"})
        assert client.getresponse().read() == body


# A file whose answer, head and all, fits in the block that a worker reads first, which the worker then writes itself.
SMALL = 3000
# More answers of it than the platform holds for a client that reads none.
UNREAD = 2000


def test_clients_that_read_no_answer_to_small_files_hold_no_worker_and_go_at_their_deadline(app):
    """What the socket takes of a small file at once the worker writes, and the rest goes to the sender."""
    sites = Sites(app, stall_limit=5)
    sites.site.write("small.txt", "s" * SMALL)
    ask = b"GET /small.txt HTTP/1.1\r\nHost: x\r\n\r\n"
    with contextlib.ExitStack() as stack:
        for _ in range(CLIENTS):
            stack.enter_context(sites.plain.open(receive_buffer=4096)).sendall(ask * 4)
        deaf = [stack.enter_context(sites.plain.open(receive_buffer=4096)) for _ in range(4)]
        for client in deaf:
            client.sendall(ask * UNREAD)
        wait_until(lambda: sites.plain.value('Tavrix("server").DownloadWorkers') == str(len(deaf)), "the deaf clients")
        assert max(sites.plain.answer_time() for _ in range(5)) < 1
        sites.wait_for_free_workers(("server",))
        start = time.monotonic()
        wait_until(lambda: sites.plain.value('Tavrix("server").DownloadWorkers') == "0", "the end of the deaf clients")
        assert time.monotonic() - start < 5 + 3
        assert all(received_until_end(client) < UNREAD * SMALL for client in deaf)


def test_what_follows_a_small_file_on_its_connection_still_waits_for_the_client(app):
    """A small file is written without waiting, and a body that comes in parts and an unbuffered page that a slow
    reader takes still wait for the client on the same connection."""
    sites = Sites(app)
    sites.site.write("echo.asp", "<% Response.BinaryWrite Request.BinaryRead(Request.TotalBytes) %>")
    streamed = 512 * 16384
    page = '<% Response.Buffer = False : For i = 1 To 512 : Response.Write String(16384, "u") : Next %>'
    sites.site.write("stream.asp", page)
    body = os.urandom(300_000)
    for clients in sites.both:
        with clients.open(receive_buffer=4096) as connection:
            assert clients.ask(connection) == b"main"
            connection.sendall(b"POST /echo.asp HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % len(body))
            for start in range(0, len(body), 50_000):
                time.sleep(0.05)
                connection.sendall(body[start : start + 50_000])
            assert response(connection).read() == body
            assert clients.ask(connection) == b"main"
            connection.sendall(b"GET /stream.asp HTTP/1.1\r\nHost: x\r\n\r\n")
            time.sleep(0.5)
            answer = response(connection)
            assert answer.status == 200 and answer.read() == b"u" * streamed


def test_stalled_downloads_leave_the_sender_and_the_workers_to_everybody_else(app):
    # Long enough for all of them to be open at once, however slowly the handshakes go.
    sites = Sites(app, stall_limit=120)
    with contextlib.ExitStack() as stack:
        stalled = [stack.enter_context(sites.plain.stalled_download()) for _ in range(1000)]
        stalled += [stack.enter_context(sites.tls.stalled_download()) for _ in range(400)]
        for server in ("server", "secure"):
            wait_until(lambda: int(sites.plain.value(f'Tavrix("{server}").DownloadWorkers')) >= 400, "downloads")
        for clients in sites.both:
            assert max(clients.answer_time() for _ in range(5)) < 1
            assert clients.download_time() < 2
        sites.wait_for_free_workers()
        memory, _ = usage(sites.site)
        # Each holds a block of its file, and a TLS one a few more and its session.
        assert memory < 256 * 1024


def test_clients_that_read_no_large_page_leave_its_answer_on_disk(app):
    """Past 64 MB for all of them, answers made in memory wait on disk for their readers."""
    sites = Sites(app, stall_limit=120)
    sites.site.write("large.asp", WITHOUT_SESSION + "<% Response.Write Space(8000000) %>")
    for clients in sites.both:
        assert clients.request("/large.asp") == (200, " " * 8_000_000)
    before, _ = usage(sites.site)
    with contextlib.ExitStack() as stack:
        for clients in sites.both:
            for _ in range(15):
                client = stack.enter_context(clients.open(receive_buffer=4096))
                client.sendall(b"GET /large.asp HTTP/1.1\r\nHost: x\r\n\r\n")
                assert client.recv(12) == b"HTTP/1.1 200"
        grown = usage(sites.site)[0] - before
        for clients in sites.both:
            assert clients.answer_time() < 1
    # In memory the 30 answers would take 240 MB.
    assert grown < 100 * 1024, grown


def test_a_slow_reader_gets_every_byte_and_a_fast_one_again_streams(app):
    sites = Sites(app)
    expected = (app.path / "web/big.bin").read_bytes()
    for clients in sites.both:
        with clients.open(receive_buffer=4096) as connection:
            connection.sendall(b"GET /big.bin HTTP/1.1\r\nHost: x\r\n\r\n")
            received = b""
            # Slowly for a while, then as fast as it comes.
            for _ in range(30):
                received += connection.recv(2048)
                time.sleep(0.05)
            while not (b"\r\n\r\n" in received and len(received.split(b"\r\n\r\n", 1)[1]) >= BIG):
                received += connection.recv(1 << 20) or pytest.fail("the connection ended")
        assert received.split(b"\r\n\r\n", 1)[1] == expected


def test_heads_of_many_small_lines_take_little_memory_and_too_many_lines_get_400(app):
    """Each header line kept costs far more than its few bytes, so heads within 64 KB that stop halfway could take a
    megabyte each."""
    sites = Sites(app, stall_limit=120)
    lines = "GET /a.txt HTTP/1.1\r\nHost: x\r\n" + "a:b\r\n" * 999
    memory, _ = usage(sites.site)
    with contextlib.ExitStack() as stack:
        refused = []
        for clients in sites.both:
            for _ in range(CLIENTS // 2):
                waiting = stack.enter_context(clients.open())
                waiting.sendall((lines + "X: " + "x" * 60_000).encode())
                refused.append(stack.enter_context(clients.open()))
                send_in_background(refused[-1], (lines + "a:b\r\n" * 12_000).encode())
        assert {answer_or_end(client) for client in refused} == {"HTTP/1.1 400 Bad Request"}
        for clients in sites.both:
            assert clients.answer_time() < 1
        # Each waiting head holds its 64 KB, its lines and a TLS session.
        grown, _ = usage(sites.site)
        assert grown - memory < CLIENTS * 256, grown - memory


def test_descriptions_of_a_large_folder_asked_at_once_leave_the_workers_to_everybody_else(app):
    """Each takes its worker a while, and workers are added only so fast: beyond as many at once as there are
    processors, a listing or a PROPFIND with a depth is refused at once."""
    sites = Sites(app)
    wide = app.path / "store/wide"
    wide.mkdir()
    for number in range(20_000):
        (wide / f"entry{number:06d}.txt").touch()
    asks = [b"GET /dav/wide/ HTTP/1.1\r\nHost: x\r\n\r\n", b"PROPFIND /dav/wide/ HTTP/1.1\r\nHost: x\r\nDepth: 1\r\n\r\n"]
    with contextlib.ExitStack() as stack:
        asking = [stack.enter_context(clients.open()) for _ in range(CLIENTS // 3) for clients in sites.both]
        for number, client in enumerate(asking):
            client.sendall(asks[number % 2])
        for clients in sites.both:
            assert clients.answer_time() < 2
        answers = [response(client) for client in asking]
    assert {answer.status for answer in answers} == {200, 207, 503}
    assert {answer.getheader("Retry-After") for answer in answers if answer.status == 503} == {"5"}


def test_heads_that_stop_halfway_share_the_room_of_bodies_and_beyond_it_get_503(app):
    """Each holds its 64 KB and its lines while it waits, and a server may have thousands of connections."""
    sites = Sites(app, stall_limit=60)
    memory, _ = usage(sites.site)
    head = b"GET /a.txt HTTP/1.1\r\nHost: x\r\n" + b"a:b\r\n" * 999 + b"X: " + b"x" * 60_000
    # Without the tickets that come after a TLS 1.3 handshake, a connection has something to read only once it is
    # answered.
    sites.tls.context.maximum_version = ssl.TLSVersion.TLSv1_2
    with contextlib.ExitStack() as stack:
        halves = []
        for clients in sites.both:
            for _ in range(500):
                halves.append(stack.enter_context(clients.open()))
                # The server may refuse the head before all of it is sent.
                with contextlib.suppress(OSError, ssl.SSLError):
                    halves[-1].sendall(head)
        for clients in sites.both:
            assert clients.answer_time() < 1
        grown, _ = usage(sites.site)
        time.sleep(0.5)
        readable = select.poll()
        for client in halves:
            readable.register(client, select.POLLIN)
        answered = {descriptor for descriptor, _ in readable.poll(0)}
        refused = [client for client in halves if client.fileno() in answered]
        assert 0 < len(refused) < len(halves)
        for client in refused:
            answer = response(client)
            assert (answer.status, answer.getheader("Retry-After")) == (503, "5")
    assert grown - memory < 2 * 64 * 1024 + len(halves) * 32, grown - memory


def half_client_hello():
    """The first half of what a TLS client sends first."""
    outgoing = ssl.MemoryBIO()
    client = ssl.create_default_context().wrap_bio(ssl.MemoryBIO(), outgoing, server_hostname="localhost")
    with contextlib.suppress(ssl.SSLWantReadError):
        client.do_handshake()
    hello = outgoing.read()
    return hello[: len(hello) // 2]


def half_a_request(port, certificate):
    """A connection that has shaken hands, and then sent half of the record of a request."""
    connection = connect(port)
    session = ssl.create_default_context(cafile=certificate.file).wrap_bio(
        incoming := ssl.MemoryBIO(), outgoing := ssl.MemoryBIO(), server_hostname="localhost"
    )
    while True:
        try:
            session.do_handshake()
            break
        except ssl.SSLWantReadError:
            connection.sendall(outgoing.read())
            incoming.write(connection.recv(65536))
    connection.sendall(outgoing.read())
    session.write(b"GET /a.txt HTTP/1.1\r\nHost: x\r\n\r\n")
    record = outgoing.read()
    connection.sendall(record[: len(record) // 2])
    return connection


def test_silent_connections_half_handshakes_and_idle_tls_clients_leave_room_for_a_new_one(app):
    sites = Sites(app)
    clients = sites.tls
    with contextlib.ExitStack() as stack:
        silent = [stack.enter_context(connect(clients.port)) for _ in range(CLIENTS)]
        ends = EndWatch()
        hello = half_client_hello()
        for _ in range(CLIENTS):
            half = stack.enter_context(connect(clients.port))
            half.sendall(hello)
            ends.add(half)
        # And so many that stop halfway through the record of their first request.
        for _ in range(CLIENTS):
            stack.enter_context(half_a_request(clients.port, sites.certificate))
        idle = [stack.enter_context(clients.open()) for _ in range(CLIENTS)]
        assert all(clients.ask(client) == b"main" for client in idle)

        assert clients.answer_time() < 2
        waits = ends.waits()
        assert STALL_LIMIT - 1 <= min(waits) and max(waits) < STALL_LIMIT + 5
        # Idle ones wait as long as they like, before their handshakes and after their requests.
        assert clients.ask(idle[0]) == b"main" and clients.ask(idle[-1]) == b"main"
        assert clients.ask(clients.context.wrap_socket(silent[0])) == b"main"


def test_clients_that_ask_to_renegotiate_are_refused(app):
    """Each renegotiation would cost the server a handshake, and a client could ask for one after another."""
    sites = Sites(app)
    command = ["openssl", "s_client", "-tls1_2", "-CAfile", sites.certificate.file, f"127.0.0.1:{sites.tls_port}"]
    renegotiating = [
        subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        for _ in range(CLIENTS)
    ]
    for client in renegotiating:
        _, errors = client.communicate(b"R\n" * 50, timeout=60)
        assert errors.count(b"RENEGOTIATING") == 1 and b"no renegotiation" in errors, errors[-300:]
    assert sites.tls.answer_time() < 1


def written_until_stalled(clients, server="server"):
    """Whether the server wrote next to nothing in half a second: its clients have all the platform holds for them."""
    before = int(clients.value(f'Tavrix("{server}").totalBytes'))
    time.sleep(0.5)
    return int(clients.value(f'Tavrix("{server}").totalBytes')) - before < 1024


def wineserver_of(wine):
    """The Unix process of the Wine server that runs the prefix."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        with contextlib.suppress(OSError):
            command = Path(f"/proc/{pid}/cmdline").read_bytes()
            environment = Path(f"/proc/{pid}/environ").read_bytes().split(b"\0")
            if b"wineserver" in command and f"WINEPREFIX={wine.prefix}".encode() in environment:
                return int(pid)
    pytest.fail("no Wine server")


# Under Wine a socket takes a descriptor of the Wine server, which has a few hundred of its own, and one of the process;
# a download takes one more of the process, for its file.
DESCRIPTORS = 1024
DOWNLOADS = 300
IDLE = 1500


def test_the_longest_waiting_connections_give_way_downloads_too_when_descriptors_run_short(private_wine, app):
    # A file that can't be opened for want of descriptors is answered 503, and said in the event log.
    sites = Sites(app, stall_limit=60, allow_events=True)
    for pid in (wineserver_of(private_wine), sites.site.process.id):
        subprocess.run(["prlimit", f"--pid={pid}", f"--nofile={DESCRIPTORS}:{DESCRIPTORS}"], check=True)
    clients = sites.plain
    with contextlib.ExitStack() as stack:
        downloads = [stack.enter_context(clients.stalled_download()) for _ in range(DOWNLOADS)]
        wait_until(lambda: written_until_stalled(clients), "the downloads to stall")
        idle = []
        for _ in range(IDLE):
            client = stack.enter_context(clients.open())
            client.sendall(b"GET /a.txt HTTP/1.1\r\nHost: x\r\n\r\n")
            assert client.recv(4096).startswith(b"HTTP/1.1 ")
            idle.append(client)
        assert clients.answer_time() < 2
        # The newest are still served, and the oldest were let go, the stalled downloads first.
        assert all(clients.ask(client) == b"main" for client in idle[-100:])
        assert all(received_until_end(client) < BIG for client in downloads)
        for client in idle[:100]:
            client.settimeout(5)
            assert closed(client)
        assert clients.answer_time() < 2


def small_answers(modified):
    """Requests for small answers of every kind: a file, a page, the built-in page of a status, a head alone, a 304 and a
    redirect; each with the status that it gets, and its body (None for a built-in page), or for the head alone the
    length that it announces."""
    return [
        (b"GET /small.txt HTTP/1.1\r\nHost: x\r\n\r\n", 200, b"s" * SMALL),
        (b"GET /small.asp HTTP/1.1\r\nHost: x\r\n\r\n", 200, b"p" * 2000),
        (b"GET /missing.txt HTTP/1.1\r\nHost: x\r\n\r\n", 404, None),
        (b"HEAD /small.txt HTTP/1.1\r\nHost: x\r\n\r\n", 200, str(SMALL)),
        (b"GET /a.txt HTTP/1.1\r\nHost: x\r\nIf-Modified-Since: %s\r\n\r\n" % modified.encode(), 304, b""),
        (b"GET /closed HTTP/1.1\r\nHost: x\r\n\r\n", 302, None),
    ]


class Pipelined:
    """Reads the answers of a connection one after another, from a single buffer."""

    def __init__(self, connection):
        self.file = connection.makefile("rb")

    def makefile(self, mode):
        return self

    def close(self):
        pass

    def __getattr__(self, name):
        return getattr(self.file, name)


def send_in_background(connection, data):
    """Sends without holding up the test, until all is sent or the server ends the connection."""

    def send():
        with contextlib.suppress(OSError, ssl.SSLError, ValueError):
            connection.sendall(data)

    threading.Thread(target=send, daemon=True).start()


def test_clients_that_pipeline_small_answers_and_read_none_hold_no_worker_plain_or_tls(app):
    """Once a client's buffers are full, each of its answers waits with the sender, none with a worker; and one that
    reads late gets every answer whole and in order."""
    sites = Sites(app, stall_limit=5)
    sites.site.write("small.txt", "s" * SMALL)
    sites.site.write("small.asp", WITHOUT_SESSION + '<%= String(2000, "p") %>')
    with sites.plain.open() as connection:
        connection.sendall(b"GET /a.txt HTTP/1.1\r\nHost: x\r\n\r\n")
        answers = small_answers(response(connection).getheader("Last-Modified"))
    asks = b"".join(ask for ask, _, _ in answers)
    with contextlib.ExitStack() as stack:
        deaf = []
        for clients in sites.both:
            for _ in range(50):
                deaf.append(stack.enter_context(clients.open(receive_buffer=4096)))
                send_in_background(deaf[-1], asks * 500)
        wait_until(lambda: all(written_until_stalled(sites.plain, server) for server in ("server", "secure")),
                   "the deaf clients to stall")
        for clients in sites.both:
            assert max(clients.answer_time() for _ in range(5)) < 1
            assert max(clients.answer_time("/small.asp", b"p" * 2000) for _ in range(5)) < 1
        sites.wait_for_free_workers()

        for clients in sites.both:
            with clients.open(receive_buffer=4096) as late:
                late.sendall(asks * 40)
                time.sleep(1)
                stream = Pipelined(late)
                for _ in range(40):
                    for ask, status, body in answers:
                        answer = http.client.HTTPResponse(stream, method=ask.split(b" ")[0].decode())
                        answer.begin()
                        received = answer.read()
                        assert answer.status == status
                        if isinstance(body, str):
                            assert (received, answer.getheader("Content-Length")) == (b"", body)
                        elif body is not None:
                            assert received == body
        start = time.monotonic()
        for server in ("server", "secure"):
            wait_until(lambda: sites.plain.value(f'Tavrix("{server}").DownloadWorkers') == "0", "the deaf clients' end")
        assert time.monotonic() - start < 5 + 3
