"""An HTTP server in an application folder, and the clients that talk to it."""

import http.client
import re
import socket
import subprocess
import textwrap
from dataclasses import dataclass

from harness import DEADLINE, free_port, windows_path

MAIN = """
var server = Tavrix.CreateObject("Tavrix.HttpServer");
if (server.Create("127.0.0.1", %(port)d) != 0) throw new Error("no port");
var host = server.AddHost("%(host)s", "web");
host.EnableScript = true;
Tavrix("server") = server;
%(setup)s
server.Start();
print("ready");
while (!Tavrix("stop")) Tavrix.Sleep(20);
server.Close();
print("closed");
"""


def js_page(code):
    return "<%@ Language=JScript %><%" + textwrap.dedent(code) + "%>"


def js_component(code):
    """A component whose methods are the functions whose names begin with a capital."""
    methods = "".join(f'<method name="{name}"/>' for name in re.findall(r"function ([A-Z]\w*)", code))
    return f'<component><public>{methods}</public><script language="JScript"><![CDATA[{code}]]></script></component>'


@dataclass
class Answer:
    status: int
    reason: str
    headers: http.client.HTTPMessage
    body: bytes

    @property
    def text(self):
        return self.body.decode("cp1252")

    @property
    def cookies(self):
        return self.headers.get_all("Set-Cookie", [])


class Site:
    """Serves the application's folder "web" with scripts enabled. `setup` is JScript that sees `server` and `host`."""

    def __init__(self, app, setup="", host_name=""):
        self.app = app
        self.port = free_port()
        self.url = f"http://127.0.0.1:{self.port}"
        self.main = MAIN % {"port": self.port, "host": host_name, "setup": textwrap.dedent(setup)}
        self._pages = 0

    def start(self, env=None):
        self.process = self.app.start_js(self.main, env=env).wait_for_line("ready")
        return self

    def close(self):
        """Lets the main script close the server, and waits for the process to end."""
        self.write("stop.kiv", 'Tavrix("stop") = True')
        self.raw("GET /stop.kiv HTTP/1.0\r\n\r\n")
        return self.process.wait()

    def write(self, name, content):
        return self.app.write(f"web/{name}", content, "cp1252")

    def request(self, path, method="GET", body=None, **headers):
        """An underscore in a header's name stands for a dash."""
        client = http.client.HTTPConnection("127.0.0.1", self.port, timeout=DEADLINE)
        try:
            client.request(method, path, body, {name.replace("_", "-"): value for name, value in headers.items()})
            response = client.getresponse()
            return Answer(response.status, response.reason, response.headers, response.read())
        finally:
            client.close()

    def add_page(self, source):
        """Writes a page under a new name, and returns its path."""
        self._pages += 1
        return "/" + self.write(f"page{self._pages}.asp", source).name

    def page(self, source, query="", **options):
        return self.request(self.add_page(source) + query, **options)

    def js(self, code, query="", **options):
        return self.page(js_page(code), query, **options)

    def values(self, expressions, query="", **options):
        """What each JScript expression writes, or the description or number of the error that it throws."""
        step = 'try { Response.Write(%s) } catch (e) { Response.Write(e.description || (e.number >>> 0).toString(16)) }'
        answer = self.js('\nResponse.Write("~");\n'.join(step % e for e in expressions), query, **options)
        assert answer.status == 200, answer.text
        return dict(zip(expressions, answer.text.split("~"), strict=True))

    def connect(self):
        return socket.create_connection(("127.0.0.1", self.port), timeout=DEADLINE)

    def raw(self, request, half_close=False):
        """Sends the text, and returns all that comes until the server closes the connection."""
        received = b""
        with self.connect() as client:
            try:
                client.sendall(request.encode("latin-1"))
                if half_close:
                    client.shutdown(socket.SHUT_WR)
                while block := client.recv(65536):
                    received += block
            except ConnectionError:
                pass
        return received.decode("latin-1")


def curl(*arguments):
    command = ["curl", "--silent", "--show-error", "--noproxy", "*", *map(str, arguments)]
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, timeout=DEADLINE).stdout


def short_name(app, path):
    """The 8.3 name by which Windows knows the file as well, as its "dir" shows it."""
    listing = app.run("/c", "dir", "/x", "/a", windows_path(path.parent), exe="cmd").stdout
    return re.search(rf" (\S+~\S+) +{re.escape(path.name)}\r?$", listing, re.MULTILINE)[1]
