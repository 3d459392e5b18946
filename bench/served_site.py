"""The server that the benchmark and the soak test load: one application, over HTTP and over TLS."""

import contextlib
import os
import re
import resource
import tempfile
from pathlib import Path

from harness import App, Wine, free_port
from peers import Certificate
from web import Site, js_page

OPEN_DATABASE = 'var db = Server.CreateObject("Tavrix.Database"); db.Open(Tavrix.MapPath("site.db"), 0);'
QUERY = '"select text from notes where id = 0"'

SETUP = """
    var db = Tavrix.CreateObject("Tavrix.Database");
    db.Open(Tavrix.MapPath("site.db"));
    db.Execute("create table notes (id integer primary key, text); insert into notes values (0, 'first')");
    db.Close();
    host.SessionTimeout = 0;
    var secure = Tavrix.CreateObject("Tavrix.HttpServer");
    secure.AttachHost("", host);
    secure.EnableSSL("server.key", "server.crt");
    secure.Create("127.0.0.1", %d);
    secure.Start();
    Tavrix("secure") = secure;
"""

NO_SESSION = "<%%@ Language=%s EnableSessionState=False %%>"
# How long the page that waits sleeps.
WAIT_MS = 50

FILES = {
    "small.txt": "x" * 1024,
    "large.bin": "x" * (8 << 20),
    "vbs.asp": NO_SESSION % "VBScript" + "<ul><% For i = 1 To 10 %><li><%= i * i %><% Next %></ul>",
    "js.asp": NO_SESSION % "JScript" + "<ul><% for (var i = 1; i <= 10; i++) { %><li><%= i * i %><% } %></ul>",
    # A real application's page, a session and a query, and the same taken apart.
    "query.asp": js_page(f'{OPEN_DATABASE} Session("a") = 1; Response.Write(db.Execute({QUERY}).Value(0))'),
    "session.asp": js_page('Session("a") = 1; Response.Write("first")'),
    "open.asp": NO_SESSION % "JScript" + f'<% {OPEN_DATABASE} Response.Write("first") %>',
    "select.asp": NO_SESSION % "JScript" + f"<% {OPEN_DATABASE} Response.Write(db.Execute({QUERY}).Value(0)) %>",
    "busy.asp": NO_SESSION % "JScript" + '<%= Tavrix("server").Workers - Tavrix("server").idleWorkers - 1 %>',
    "sleep.asp": NO_SESSION % "JScript" + f"<% Tavrix.Sleep({WAIT_MS}) %>slept",
}


class ServedSite(Site):
    def __init__(self, app):
        self.tls_port = free_port()
        super().__init__(app, SETUP % self.tls_port)
        self.main = self.main.replace("server.Close();", "secure.Close(); server.Close();")
        Certificate(app)
        for name, content in FILES.items():
            self.write(name, content)

    def usage(self):
        """The process's memory in KB, its threads and its open descriptors."""
        process = Path(f"/proc/{self.process.id}")
        status = (process / "status").read_text()
        memory, threads = (int(re.search(rf"{name}:\s+(\d+)", status)[1]) for name in ("RssAnon", "Threads"))
        return memory, threads, len(list((process / "fd").iterdir()))


@contextlib.contextmanager
def served_site():
    # The tests listen to the engines' remarks, which would be written once for every page.
    os.environ["WINEDEBUG"] = "fixme-all,fixme-vbscript,fixme-jscript"
    _, most = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (most, most))
    with tempfile.TemporaryDirectory() as folder, contextlib.closing(Wine("x64")) as wine:
        with contextlib.closing(App(wine, Path(folder))) as app:
            yield ServedSite(app).start()
