"""The TCP server."""

import contextlib
import os
import select
import socket
import ssl
import statistics
import struct
import time

import pytest

from components import write_job
from harness import DEADLINE, free_port
from peers import Certificate, accept, connect, listen, read_to_end

# Answers in two pieces, and keeps the connection until "bye".
ECHO = 'var line = job.ReadLine(); job.Write(line); job.WriteLine("!"); return line == "bye" ? 0 : 1;'


class Server:
    """An echo server, `tcp`, whose main script evaluates the JScript that it is given."""

    def __init__(self, app):
        write_job(app, ECHO)
        listener, control_port = listen()
        self.port = free_port()
        self.process = app.start_js(f"""
            var tcp = new ActiveXObject("Tavrix.TcpServer"), control = new ActiveXObject("Tavrix.Socket");
            function open() {{
                var result = tcp.Create("127.0.0.1", {self.port}, "job.wsc");
                tcp.Start();
                return result;
            }}
            function run(code) {{
                try {{ return "" + eval(code); }} catch (e) {{ return (e.number >>> 0).toString(16); }}
            }}
            control.Connect("127.0.0.1", {control_port});
            for (var code; code = control.ReadLine();) control.WriteLine(run(code));
        """)
        with listener, accept(listener) as control:
            self._control = control.makefile("rw")

    def __call__(self, code):
        print(code, file=self._control, flush=True)
        return self._control.readline().strip()

    def close(self):
        self._control.close()
        self.process.wait()


@pytest.fixture
def server(app):
    with contextlib.closing(Server(app)) as server:
        yield server


def ask(connection, line):
    connection.sendall(line + b"\r\n")
    answer = b""
    while not answer.endswith(b"\n") and (byte := connection.recv(1)):
        answer += byte
    return answer.strip()


def test_idle_connections_hold_no_worker(server):
    assert server("tcp.MaxWorkers = 1; open()") == "0"
    with contextlib.ExitStack() as stack:
        clients = [stack.enter_context(connect(server.port)) for _ in range(50)]
        for client in reversed(clients[25:]):
            assert ask(client, b"hi") == b"hi!"
        server.process.wait_until(lambda: server("[tcp.Workers, tcp.idleWorkers, tcp.totalWorks]") == "1,1,25")
        clients[0].sendall(b"one\r\ntwo\r\nbye\r\n")
        assert read_to_end(clients[0]) == b"one!\r\ntwo!\r\nbye!\r\n"


def test_an_answer_in_two_pieces_is_not_delayed(server):
    server("open()")
    times = []
    with connect(server.port) as client:
        for _ in range(40):
            start = time.monotonic()
            ask(client, b"hi")
            times.append(time.monotonic() - start)
    assert statistics.median(times) < 0.035


def test_limit_and_timeout(server):
    server("tcp.ConnectLimit = 2; tcp.ConnectTimeout = 200; open()")
    with connect(server.port) as first, connect(server.port) as second:
        with connect(server.port) as third:
            assert read_to_end(third) == b""
        first.sendall(b"a line that never ends")
        assert read_to_end(first) == b""
        with connect(server.port) as fourth:
            assert ask(fourth, b"hi") == b"hi!"
        assert ask(second, b"waiting to be served is no time-out").endswith(b"!")


@pytest.mark.parametrize("tls", [False, True])
def test_hundreds_of_silent_clients_or_stalled_handshakes_and_a_flood_beyond_the_limit_leave_room(app, server, tls):
    if tls:
        Certificate(app)
        server('tcp.EnableSSL("server.key", "server.crt")')
    assert server("tcp.ConnectLimit = 300; open()") == "0"
    with contextlib.ExitStack() as stack:
        silent = [stack.enter_context(connect(server.port)) for _ in range(300)]
        for client in silent[::2] if tls else []:
            # The start of a handshake that never goes on.
            client.sendall(b"\x16\x03\x01\x02\x00\x01")
        flood = [stack.enter_context(connect(server.port)) for _ in range(200)]
        assert {read_to_end(client) for client in flood} == {b""}
        other = stack.enter_context(socket.socket())
        other.settimeout(DEADLINE)
        other.bind(("127.0.0.2", 0))
        other.connect(("127.0.0.1", server.port))
        if tls:
            other = ssl._create_unverified_context().wrap_socket(other)
        assert ask(other, b"hi") == b"hi!"
        # The pool may grow by a worker or two while hundreds arrive at once, but none waits for a silent client.
        assert int(server("tcp.Workers")) < 10
        server("tcp.Close()")
        assert {read_to_end(client) for client in silent} == {b""}


def test_clients_that_gave_up_in_the_backlog_delay_nobody(server):
    server("open(); tcp.Stop()")
    for _ in range(120):
        with connect(server.port) as client:
            client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    server("tcp.Start()")
    start = time.monotonic()
    with connect(server.port) as client:
        assert ask(client, b"hi") == b"hi!"
    assert time.monotonic() - start < 5


def test_stop_and_start(server):
    assert server("[tcp.Running, open(), tcp.Running, tcp.LocalPort]") == f"false,0,true,{server.port}"
    with connect(server.port) as early:
        assert ask(early, b"1") == b"1!"
        assert server("tcp.Stop(); tcp.Running") == "false"
        with connect(server.port) as late:
            late.sendall(b"bye\r\n")
            assert ask(early, b"2") == b"2!"
            assert not select.select([late], [], [], 0.3)[0]
            server("tcp.Start()")
            assert read_to_end(late) == b"bye!\r\n"
    assert server(f'new ActiveXObject("Tavrix.TcpServer").Create("127.0.0.1", {server.port}, "")') == "-1"


def test_add(server):
    port = free_port()
    server(f'open(); side = new ActiveXObject("Tavrix.Socket"); side.Listen("127.0.0.1", {port})')
    with connect(port) as client:
        server("tcp.Add(side.Accept()); side.Close()")
        assert ask(client, b"hi") == b"hi!"
        errors = [server(f"tcp.Add({value})") for value in ("1", "tcp", "side")]
        assert errors == ["80020005", "80028ca0", "80070006"]
        server("tcp.Close()")
        assert read_to_end(client) == b""


def test_tls(app, server):
    certificate = Certificate(app)
    Certificate(app, "other")
    assert server('[tcp.EnableSSL("server.crt", "server.key"), tcp.EnableSSL("other.key", "server.crt")]') == "-1,-1"
    assert server('[tcp.EnableSSL("server.key", "server.crt"), open()]') == "0,0"
    assert server("tcp.SSLSessionTimeout = 77; tcp.SSLSessionTimeout") == "77"
    with connect(server.port):
        assert certificate.s_client(server.port, b"one\nbye\n") == b"one!\r\nbye!\r\n"
        assert server("tcp.Close(); tcp.Workers") == "0"


def test_closing_with_clients_leaves_nothing_behind(server):
    def cycle():
        assert server("tcp.Create('127.0.0.1', 0, 'job.wsc')") == "0"
        port = int(server("tcp.Start(); tcp.LocalPort"))
        with connect(port) as silent, connect(port) as kept, connect(port) as busy:
            assert ask(kept, b"hi") == b"hi!"
            busy.sendall(b"half a li")
            server('tcp.Close(); tcp = new ActiveXObject("Tavrix.TcpServer"); CollectGarbage()')
            assert [read_to_end(client) for client in (silent, kept, busy)] == [b""] * 3

    def usage():
        # Handles are handed out lowest first, so a new one tells how many there are.
        handle = int(server('probe = new ActiveXObject("Tavrix.Socket"); probe.Listen("127.0.0.1", 0); probe.Handle'))
        server("probe.Close()")
        return handle // 4, *(len(os.listdir(f"/proc/{server.process.pid}/{kind}")) for kind in ("task", "fd"))

    for _ in range(3):
        cycle()
    before = usage()
    for _ in range(30):
        cycle()
    server.process.wait_until(lambda: all(now <= then + 4 for now, then in zip(usage(), before)), "the old usage")


def test_the_script_may_end_without_closing(server):
    server("open()")
    with connect(server.port) as kept, connect(server.port) as busy:
        assert ask(kept, b"hi") == b"hi!"
        busy.sendall(b"half a li")
        server.close()
        assert server.process.exit_code == 0


def test_windows_9x_waits_in_a_worker(windows_9x, server):
    server("open()")
    with connect(server.port) as client:
        server.process.wait_until(lambda: server("tcp.Workers") == "2", "a second worker")
        assert [ask(client, line) for line in (b"1", b"2")] == [b"1!", b"2!"]
