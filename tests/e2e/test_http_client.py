"""The HTTP client."""

import base64
import contextlib
import http.server
import random
import threading
import time

import pytest

from harness import DEADLINE, free_port
from peers import Certificate, accept, listen, talking

LARGE = random.Random(1).randbytes(3 << 20)
HTTP = """
    var http = new ActiveXObject("Tavrix.Http"), coding = Tavrix.Encoding;
    function body() { return coding.BinToStr(http.ReadAll()); }
    function status(action) { try { action(); print("no error"); } catch (e) { print(e.number & 0xFFFF); } }
"""


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *arguments):
        pass

    def answer(self, body, length=None):
        self.send_response(201, "Made It")
        self.send_header("X-Long", "v" * 3000)
        self.send_header("Content-Length", length or len(body))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/login":
            return self.log_in()
        if self.path == "/held":
            self.server.release.wait(DEADLINE)
        if self.path == "/release":
            self.server.release.set()
        if self.path == "/chunked":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n1\r\nc\r\n0\r\n\r\n")
        elif self.path == "/broken":
            self.answer(b"x" * 2000, 5000)
            self.close_connection = True
        else:
            self.answer(LARGE if self.path == "/large" else self.path.encode())

    def log_in(self):
        """Answers the credentials that came, after a Basic challenge for those that didn't."""
        scheme, _, credentials = self.headers.get("Authorization", "").partition(" ")
        if scheme == "Basic":
            return self.answer(base64.b64decode(credentials))
        self.send_response(401)
        self.send_header("WWW-Authenticate", 'Basic realm="site"')
        self.send_header("Content-Length", "6")
        self.end_headers()
        self.wfile.write(b"denied")

    def do_HEAD(self):
        self.answer(b"", 99)

    def do_POST(self):
        self.answer(f"{self.headers['X-Mine']} ".encode() + self.rfile.read(int(self.headers["Content-Length"])))


class Server(http.server.ThreadingHTTPServer):
    request_queue_size = 128

    def handle_error(self, *arguments):
        """Clients leave early on purpose."""


@contextlib.contextmanager
def web_server(tls=None):
    with Server(("127.0.0.1", 0), Handler) as server:
        server.release = threading.Event()
        if tls:
            server.socket = tls.wrap_socket(server.socket, server_side=True)
        threading.Thread(target=server.serve_forever, args=[0.02]).start()
        try:
            yield server.server_port
        finally:
            server.release.set()
            server.shutdown()


@pytest.fixture
def url():
    with web_server() as port:
        yield f"http://127.0.0.1:{port}"


def test_blocking(app, url):
    assert app.js(HTTP + f"""
        http.setRequestHeader("X-Mine", "too early");
        http.Open("POST", "{url}/", false);
        print([http.readyState, http.status, http.statusText, http.getResponseHeader("Server")]);
        http.setRequestHeader("X-Mine", "yes");
        http.Send("text");
        print([http.status, http.statusText, http.TotalBytes, body(), http.readyState]);
        print([http.getResponseHeader("x-long").length, http.getResponseHeader("Gone")]);
        print(http.getAllResponseHeaders().substr(0, 7));
        http.Open("GET", "{url}/a?b=c", false); http.Send(); print(body());
        http.Open("GET", "{url}/chunked", false); http.Send(); print([http.TotalBytes, body()]);
        http.Open("HEAD", "{url}/", false); http.Send(); print([http.TotalBytes, body()]);
        http.Open("GET", "{url}/large", false); http.Send();
        var file = new ActiveXObject("Tavrix.File"); file.Create("large.bin"); file.Write(http.ReadAll());
    """).lines == ["1,0,,", "201,Made It,8,yes text,4", "3000,", "Server:", "/a?b=c", "0,abc", "99,"]
    assert (app.path / "large.bin").read_bytes() == LARGE


def test_asynchronous(app, url):
    assert app.js(HTTP + f"""
        var dropped = new ActiveXObject("Tavrix.Http"), other = new ActiveXObject("Tavrix.Http");
        dropped.Open("GET", "{url}/held"); dropped.Send();
        http.Open("GET", "{url}/held"); http.Send();
        print([http.WaitForResponse(50), http.readyState, http.dataAvailable]);
        attempt(function () {{ http.Read(10); }});
        attempt(function () {{ http.Send(); }});
        dropped.Abort(); print(dropped.readyState);
        other.Open("GET", "{url}/release", false); other.Send();
        print([http.WaitForResponse(), http.dataAvailable, coding.BinToStr(http.Read(2)), body()]);

        var file = new ActiveXObject("Tavrix.File"); file.Create("large.bin");
        http.Open("GET", "{url}/large"); http.Send();
        while (http.WaitForResponse() && http.readyState != 4) file.Write(http.Read());
    """).lines == [
        *["false,1,0", "800A4005 Response is not yet available.", "800A4005 Request not initialized."],
        *["0", "true,5,/h,eld"],
    ]
    assert (app.path / "large.bin").read_bytes() == LARGE


def test_as_a_stream(app, url):
    assert app.js(HTTP + f"""
        var stream = new ActiveXObject("Tavrix.Stream"); stream.Attach(http);
        http.Open("POST", "{url}/");
        stream.WriteText("first "); http.Send(coding.StrToBin("second"));
        print(stream.ReadText());
    """).lines == ["None first second"]


def test_basic_credentials_with_and_without_a_password(app, url):
    credentials = ['"user"', '"user", ""', '"user", "pw"']
    opens = (f'http.Open("GET", "{url}/login", false, {given}); http.Send();' for given in credentials)
    script = HTTP + "".join(f"{call} print([http.status, body()]);" for call in opens)
    assert app.js(script + 'print("lives on");').lines == ["201,user:", "201,user:", "201,user:pw", "lives on"]


def test_failures_are_errors(app, url):
    assert app.js(HTTP + rf"""
        attempt(function () {{ http.Send(); }});
        attempt(function () {{ http.ReadAll(); }});
        http.Open("GET", "http://127.0.0.1:{free_port()}/", false); status(function () {{ http.Send(); }});
        http.Open("GET", "http://127.0.0.1:{free_port()}/"); http.Send(); status(body);
        http.Open("GET", "{url}/broken", false); http.Send(); status(body);
        status(function () {{ http.Read(); }});
        http.Open("GET", "{url}/");
        status(function () {{ http.setRequestHeader("A", "b\r\nC: d"); }});
        status(function () {{ http.setRequestHeader("A\n", "b"); }});
        status(function () {{ http.Open("GET / HTTP/1.1\r\n", "{url}/"); }});
    """).lines == [
        *["800A4005 Request not initialized.", "800A4005 Response is not yet available."],
        *["12029", "12029", "12030", "12030", "87", "87", "87"],
    ]


def test_https_whatever_the_flags_and_by_the_root_store(private_wine, app):
    certificate = Certificate(app)
    with web_server(certificate.server_context()) as port:
        script = HTTP + f"""
            http.Flags = 0; http.Open("GET", "https://localhost:{port}/secret", false);
            status(function () {{ http.Send(); print(body()); }});
            var socket = new ActiveXObject("Tavrix.Socket");
            socket.Connect("localhost", {port}); print(socket.SSLConnect());
        """
        assert app.js(script).lines == ["12045", "-1"]
        certificate.install_as_root(app)
        assert app.js(script).lines == ["/secret", "no error", "0"]


def stalls(peer, stop):
    peer.recv(65536)
    stop.wait(DEADLINE)


def lies_about_its_length(peer, stop):
    peer.recv(65536)
    peer.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nabc")
    stop.wait(DEADLINE)


def sends_for_ever(peer, stop):
    peer.recv(65536)
    peer.sendall(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
    while not stop.is_set():
        peer.sendall(b"1000\r\n" + b"z" * 4096 + b"\r\n")


def redirects_for_ever(peer, stop):
    while peer.recv(65536):
        peer.sendall(b"HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n")


@pytest.mark.parametrize(
    "server, answers",
    [
        (stalls, ["error"]),
        (redirects_for_ever, ["error 12156"]),
        (lies_about_its_length, ["error"]),
        (sends_for_ever, ["200", "The body is longer than 100000 bytes, the most that ReadAll takes."]),
    ],
)
def test_a_server_that_stalls_redirects_or_sends_for_ever_ends_the_request(app, server, answers):
    listener, port = listen()
    client = app.start_js(
        HTTP + f"""
            http.Open("GET", "http://127.0.0.1:{port}/", false);
            try {{ http.Send(); print(http.status); http.ReadAll(); }}
            catch (e) {{ print(e.number >>> 16 == 0x8007 ? "error " + (e.number & 0xFFFF) : e.description); }}
        """,
        env={"TAVRIX_TEST_HTTP_CLIENT_TIMEOUT_MS": "1000", "TAVRIX_TEST_HTTP_CLIENT_LONGEST_BODY": "100000"},
    )
    start = time.monotonic()
    with listener, accept(listener) as peer, talking(peer, server):
        # Which error a time-out is differs between platforms.
        assert [line if line in answers else line.split(" ")[0] for line in client.wait().lines] == answers
    # Well within the minute that a wait takes without the test setting, however loaded the machine.
    assert time.monotonic() - start < 20
