"""Clients that hold the HTTP server's connections without finishing anything: stalled bodies, readers that never read,
silent TLS connections and half handshakes, and more idle connections than the process has descriptors for."""

import contextlib
import http.client
import os
import re
import socket
import ssl
import subprocess
import time
from pathlib import Path

import pytest

from harness import wait_until
from peers import Certificate
from web import Site

# Seconds that a stalled head, body, handshake or send has before its connection is let go.
STALL_LIMIT = 30
# So many are enough to take every worker that the pool may start.
CLIENTS = 300
FORM = "application/x-www-form-urlencoded"
# For pages that the test asks again and again, each time as a new client.
WITHOUT_SESSION = "<%@ EnableSessionState=False %>"
SETUP = 'var dav = host.AddFolder("dav", "store"); dav.EnableWrite = true; Tavrix("server") = server;'
TLS_SETUP = 'server.EnableSSL("server.key", "server.crt");'

# Every way in which a worker would read a body: forms, uploads, BinaryRead, a WebDAV PUT, and the drain after a file.
BODIES = [
    ("POST", "/form.asp", FORM),
    ("POST", "/form.asp", "multipart/form-data; boundary=b"),
    ("POST", "/read.asp", "application/octet-stream"),
    ("PUT", "/dav/stored", "application/octet-stream"),
    ("POST", "/a.txt", FORM),
]


class Clients:
    """Opens connections to a site, plain or with TLS."""

    def __init__(self, site, certificate=None):
        self.site = site
        self.context = certificate and ssl.create_default_context(cafile=certificate.file)
        if self.context:
            self.context.check_hostname = False

    def open(self):
        connection = self.site.connect()
        return self.context.wrap_socket(connection) if self.context else connection

    def request(self, path, method="GET", body=None, **headers):
        """The status and the body of the answer."""
        with self.open() as connection:
            client = http.client.HTTPConnection("127.0.0.1", self.site.port)
            client.sock = connection
            client.request(method, path, body, {name.replace("_", "-"): value for name, value in headers.items()})
            answer = client.getresponse()
            return answer.status, answer.read().decode()

    def workers(self):
        return int(self.request(self.site.add_page(f'{WITHOUT_SESSION}<%= Tavrix("server").Workers %>'))[1])

    def ask(self, connection, path="/a.txt"):
        connection.sendall(f"GET {path} HTTP/1.1\r\nHost: x\r\n\r\n".encode())
        answer = http.client.HTTPResponse(connection)
        answer.begin()
        return answer.read()

    def answer_time(self):
        """Of a new client's request, from its connection to the answer."""
        start = time.monotonic()
        with self.open() as connection:
            assert self.ask(connection) == b"main"
        return time.monotonic() - start


def closed(connection):
    """Waits until the server ends the connection, and answers whether it did without sending anything."""
    with contextlib.suppress(ConnectionError, ssl.SSLError):
        return connection.recv(65536) == b""
    return True


def usage(site):
    """The server's anonymous memory in KB, and its threads."""
    status = Path(f"/proc/{site.process.id}/status").read_text()
    return tuple(int(re.search(rf"{name}:\s+(\d+)", status)[1]) for name in ("RssAnon", "Threads"))


def tls_site(app, setup=""):
    certificate = Certificate(app)
    return Site(app, setup + TLS_SETUP).start(), certificate


def serve(site):
    site.write("a.txt", "main")
    (site.app.path / "store").mkdir()
    site.write("big.bin", os.urandom(64 << 20))
    site.write("form.asp", "<%= Request.Form.Count %>")
    site.write("read.asp", "<% bytes = Request.BinaryRead(100000) %>read")


@pytest.mark.parametrize("tls", [False, True], ids=["plain", "tls"])
def test_stalled_bodies_and_clients_that_never_read_hold_no_worker_and_go_at_their_deadline(app, tls):
    site, certificate = tls_site(app, SETUP) if tls else (Site(app, SETUP).start(), None)
    serve(site)
    clients = Clients(site, certificate)
    # Every page, and the pool's first workers, once, so that what they keep is counted before.
    for method, path, kind in BODIES:
        assert clients.request(path, method, b"a=1", Content_Type=kind)[0] in (200, 201)
    (site.app.path / "store/stored").unlink()
    memory, threads = usage(site)

    with contextlib.ExitStack() as stack:
        # One that asks for a large file and reads none of it.
        deaf = stack.enter_context(clients.open())
        deaf.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        deaf.sendall(b"GET /big.bin HTTP/1.1\r\nHost: x\r\n\r\n")
        stalled = []
        for number in range(CLIENTS):
            method, path, kind = BODIES[number % len(BODIES)]
            client = stack.enter_context(clients.open())
            head = f"{method} {path} HTTP/1.1\r\nContent-Type: {kind}\r\nContent-Length: 100000\r\n\r\n"
            client.sendall(head.encode() + b"a=")
            stalled.append((client, time.monotonic()))

        assert max(clients.answer_time() for _ in range(5)) < 1
        assert clients.request("/form.asp", "POST", b"a=1&b=2", Content_Type=FORM) == (200, "2")
        assert clients.workers() < 50
        # A stalled body costs no thread, and a few KB for the connection, its first block and its TLS session.
        stalled_memory, stalled_threads = usage(site)
        assert stalled_memory < memory + CLIENTS * 64 and stalled_threads < threads + 10

        waits = []
        for client, sent in stalled:
            assert closed(client)
            waits.append(time.monotonic() - sent)
        assert STALL_LIMIT <= min(waits) and max(waits) < STALL_LIMIT + 10
        # The deaf client had a block of its answer taken last a little before the stalled bodies began.
        downloads = site.add_page(f'{WITHOUT_SESSION}<%= Tavrix("server").DownloadWorkers %>')
        wait_until(lambda: clients.request(downloads)[1] == "0", "the deaf client")
        deaf.settimeout(5)
        received = 0
        with contextlib.suppress(ConnectionError, ssl.SSLError, TimeoutError):
            while block := deaf.recv(1 << 20):
                received += len(block)
        assert received < 64 << 20

    assert not (site.app.path / "store/stored").exists()
    # What was freed stays with the process's heap, for the next connections.
    after_memory, after_threads = usage(site)
    assert after_memory <= stalled_memory + 1024 and after_threads <= stalled_threads
    assert clients.answer_time() < 1


@pytest.mark.parametrize("tls", [False, True], ids=["plain", "tls"])
def test_a_body_larger_than_what_is_taken_in_first_arrives_whole(app, tls):
    """The first part of the body waits with the reader and the rest is read by the worker, in pieces of any size."""
    site, certificate = tls_site(app, SETUP) if tls else (Site(app, SETUP).start(), None)
    serve(site)
    site.write("echo.asp", "<% Response.BinaryWrite Request.BinaryRead(Request.TotalBytes) %>")
    clients = Clients(site, certificate)
    body = os.urandom(300_000)
    with clients.open() as connection:
        connection.sendall(b"PUT /dav/stored HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % len(body))
        for start in range(0, len(body), 50_000):
            connection.sendall(body[start : start + 50_000])
        answer = http.client.HTTPResponse(connection)
        answer.begin()
        assert answer.status == 201
    assert (site.app.path / "store/stored").read_bytes() == body
    with clients.open() as connection:
        client = http.client.HTTPConnection("127.0.0.1", site.port)
        client.sock = connection
        client.request("POST", "/echo.asp", body, {"Content-Type": "application/octet-stream"})
        assert client.getresponse().read() == body


def half_client_hello():
    """The first half of what a TLS client sends first."""
    outgoing = ssl.MemoryBIO()
    client = ssl.create_default_context().wrap_bio(ssl.MemoryBIO(), outgoing, server_hostname="localhost")
    with contextlib.suppress(ssl.SSLWantReadError):
        client.do_handshake()
    hello = outgoing.read()
    return hello[: len(hello) // 2]


def half_a_request(site, certificate):
    """A connection that has shaken hands, and then sent half of the record of a request."""
    connection = site.connect()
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
    site, certificate = tls_site(app, 'Tavrix("server") = server;')
    serve(site)
    clients = Clients(site, certificate)
    with contextlib.ExitStack() as stack:
        silent = [stack.enter_context(site.connect()) for _ in range(CLIENTS)]
        halves = []
        for _ in range(CLIENTS):
            half = stack.enter_context(site.connect())
            half.sendall(half_client_hello())
            halves.append((half, time.monotonic()))
        # And so many that stop halfway through the record of their first request.
        for _ in range(CLIENTS):
            stack.enter_context(half_a_request(site, certificate))
        idle = [stack.enter_context(clients.open()) for _ in range(CLIENTS)]
        assert all(clients.ask(client) == b"main" for client in idle)

        assert clients.answer_time() < 2
        assert clients.workers() < 50
        for half, sent in halves:
            assert closed(half) and STALL_LIMIT - 1 <= time.monotonic() - sent < STALL_LIMIT + 5
        # Idle ones wait as long as they like, before their handshakes and after their requests.
        assert clients.ask(idle[0]) == b"main" and clients.ask(idle[-1]) == b"main"
        assert clients.ask(clients.context.wrap_socket(silent[0])) == b"main"


def wineserver_of(wine):
    """The Unix process of the Wine server that runs the prefix."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        with contextlib.suppress(OSError):
            command = Path(f"/proc/{pid}/cmdline").read_bytes()
            environment = Path(f"/proc/{pid}/environ").read_bytes().split(b"\0")
            if b"wineserver" in command and f"WINEPREFIX={wine.prefix}".encode() in environment:
                return int(pid)
    pytest.fail("no Wine server")


# Under Wine a socket takes a descriptor of the Wine server, which has a few hundred of its own, and one of the process.
DESCRIPTORS = 1024
IDLE = 1500


def test_idle_connections_give_way_longest_idle_first_when_descriptors_run_short(private_wine, app):
    # A file that can't be opened for want of descriptors is answered 503, and said in the event log.
    site = Site(app).start(allow_events=True)
    site.write("a.txt", "main")
    for pid in (wineserver_of(private_wine), site.process.id):
        subprocess.run(["prlimit", f"--pid={pid}", f"--nofile={DESCRIPTORS}:{DESCRIPTORS}"], check=True)
    clients = Clients(site)
    with contextlib.ExitStack() as stack:
        idle = []
        for _ in range(IDLE):
            client = stack.enter_context(clients.open())
            client.sendall(b"GET /a.txt HTTP/1.1\r\nHost: x\r\n\r\n")
            assert client.recv(4096).startswith(b"HTTP/1.1 ")
            idle.append(client)
        assert clients.answer_time() < 2
        # The newest are still served, and the oldest were let go.
        assert all(clients.ask(client) == b"main" for client in idle[-100:])
        for client in idle[:100]:
            client.settimeout(1)
            assert closed(client)
