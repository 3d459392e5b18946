"""Runs the real executable under Wine. conftest.py turns these classes into fixtures.

    def test_sum(app):
        assert app.vbs("Print 1 + 2").lines == ["3"]
        assert app.js("print(Shell.Arguments(1))", "word").lines == ["word"]

    def test_error(app):
        assert "Line: 1" in app.vbs("Err.Raise 5", allow_events=True).events

    def test_server(app):
        server = app.start_vbs(source, port := free_port())
        server.wait_for_port(port)

A crash, a missed deadline, or event-log text that the test did not allow fails the test.
"""

import contextlib
import fcntl
import json
import os
import pty
import random
import re
import select
import socket
import subprocess
import sys
import termios
import textwrap
import time
from pathlib import Path

import pyte
import pytest

# A failure is shown at the line of the test, not at the ones in here.
__tracebackhide__ = True

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent

# Seconds. Generous, for the emulator on a busy machine: only a failing test waits this long.
DEADLINE = 60

_EVENT = re.compile(r'^[0-9a-f]+:\w+:eventlog:ReportEvent[AW] L?"(.*)"(?:\.\.\.)?$', re.MULTILINE)
_ESCAPES = {"n": "\n", "r": "\r", "t": "\t"}
_CRASH = re.compile(
    r"wine: (Unhandled|Call from|Assertion failed)|Unhandled exception|:virtual:.*stack overflow"
    r"|terminate called|pure virtual method called|Assertion failed|qemu: uncaught"
)


def windows_path(path):
    """The name by which a Windows program reaches a Unix path."""
    return "Z:" + str(Path(path).absolute()).replace("/", "\\")


def executable(arch):
    """The product as built for "x86" or "x64"."""
    return ROOT / "build" / arch / "tavrix.exe"


def free_port():
    """A port, free for TCP and UDP, that no other running test process has been or will be given."""
    while True:
        # Below the range from which the kernel hands out ports itself.
        port = random.SystemRandom().randrange(15000, 32000)
        with socket.socket() as tcp, socket.socket(type=socket.SOCK_DGRAM) as udp:
            with socket.socket(socket.AF_UNIX) as claim, contextlib.suppress(OSError):
                claim.bind(f"\0tavrix-port-{port}")
                tcp.bind(("", port))
                udp.bind(("", port))
                # Left open: the name stays taken until this process ends.
                claim.detach()
                return port


def port_is_open(port):
    """Whether a TCP port is listened on. Asks the kernel, because a server would notice a trial connection."""
    listening = re.compile(rf"^ *\d+: \w+:{port:04X} \w+:0000 0A ", re.MULTILINE)
    return any(listening.search(table.read_text()) for table in Path("/proc/net").glob("tcp*"))


def wait_until(condition, what="the condition", timeout=DEADLINE):
    """Returns the first true value of condition(); fails the test if there is none in time."""
    end = time.monotonic() + timeout
    while not (value := condition()):
        if time.monotonic() > end:
            pytest.fail(f"waited {timeout} s for {what}")
        time.sleep(0.01)
    return value


def _events_in(log):
    """The event-log text in Wine's debug output, which shows about 290 characters of each line."""

    def unescape(match):
        code = match[1]
        return chr(int(code, 16)) if len(code) == 4 else _ESCAPES.get(code, code)

    lines = (re.sub(r"\\([0-9a-f]{4}|.)", unescape, line) for line in _EVENT.findall(log))
    return "\n".join(line.rstrip("\r\n") for line in lines)


class Wine:
    """A new Wine prefix with its own server and display, until close()."""

    def __init__(self, arch):
        self.arch = arch
        channels = ["err+all", "fixme+vbscript", "fixme+jscript", *filter(None, [os.environ.get("WINEDEBUG")])]
        # The Wine lasts as long as this program, which ends with its input and so with the test process.
        keeper = "import json, os, sys; print(json.dumps(dict(os.environ)), flush=True); sys.stdin.read()"
        self._keeper = subprocess.Popen(
            [ROOT / "tools/with-wine", arch, sys.executable, "-c", keeper],
            env={**os.environ, "WINEDEBUG": ",".join(channels)},
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
        )
        self.env = json.loads(self._keeper.stdout.readline() or pytest.fail("Wine did not start"))
        self.prefix = Path(self.env["WINEPREFIX"])

    def close(self):
        self._keeper.stdin.close()
        self._keeper.wait()
        self._keeper.stdout.close()

    @property
    def events(self):
        """The event-log text of the services that have run here."""
        return _events_in((self.prefix / "wine.log").read_text(errors="replace"))


def _control_terminal():
    """Makes the standard input the controlling terminal of a new session, so that its Ctrl+C is a signal."""
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class Process:
    """A Windows program, running or ended."""

    def __init__(
        self, app, argv, files, *, allow_events=False, timeout=DEADLINE, env=None, cwd=None, input=b"", terminal=False
    ):
        self._app = app
        self._allow_events = allow_events
        self._timeout = timeout
        self._first_line = len(app.lines)
        self._last_line = None
        self._name = Path(argv[0]).name
        # Files rather than pipes, which Wine's background processes would hold open.
        stdin, self._stdout, self._stderr = (files.with_suffix(suffix) for suffix in (".in", ".out", ".err"))
        stdin.write_bytes(input)
        self._terminal, self._screen = None, b""
        with contextlib.ExitStack() as files:
            source, output = (files.enter_context(file.open(mode)) for file, mode in ((stdin, "rb"), (self._stdout, "ab")))
            if terminal:
                self._terminal, user_side = pty.openpty()
                files.callback(os.close, user_side)
                source = output = user_side
            self._process = subprocess.Popen(
                [app.wine.env["WINE"], *(windows_path(a) if isinstance(a, Path) else str(a) for a in argv)],
                env={**app.wine.env, **(env or {})},
                cwd=cwd or app.path,
                stdin=source,
                stdout=output,
                stderr=files.enter_context(self._stderr.open("ab")),
                preexec_fn=_control_terminal if terminal else None,
            )

    @property
    def lines(self):
        """What the application's scripts printed while this process ran."""
        return self._app.lines[self._first_line : self._last_line]

    @property
    def pid(self):
        return self._process.pid

    @property
    def id(self):
        """The Unix process id."""
        return self._process.pid

    @property
    def exit_code(self):
        """The low 8 bits of the exit code, or None while the process runs."""
        return self._process.poll()

    @property
    def events(self):
        """The text written to the event log."""
        return _events_in(self.log)

    @property
    def stdout(self):
        """The standard output of a console program."""
        return self._stdout.read_text(errors="replace")

    @property
    def screen(self):
        """What a process started with terminal=True has shown on its terminal: the lines down to the last one written,
        without their trailing blanks, joined by "\\n"."""
        self._read_terminal()
        display = pyte.Screen(100, 200)
        pyte.ByteStream(display).feed(self._screen)
        lines = [line.rstrip() for line in display.display]
        return "\n".join(lines[: display.cursor.y + 1])

    @property
    def terminal_bytes(self):
        """What a process started with terminal=True has written to its terminal, as the terminal passed it on."""
        self._read_terminal()
        return self._screen

    def type(self, line):
        """Types the line and Enter at the terminal, or "^C" alone."""
        if self._app.arch == "x86" and self._app.wine.env["WINEARCH"] == "win64":
            # Wine's launcher keeps the terminal, and its console takes the keys itself only once a read has begun.
            self.wait_until(lambda: not termios.tcgetattr(self._terminal)[3] & termios.ICANON, "a read at the console")
        os.write(self._terminal, b"\x03" if line == "^C" else line.encode() + b"\r")

    def wait_for_screen(self, text):
        """Waits until the terminal shows the text, and answers the screen up to its end."""
        screen = self.wait_until(lambda: text in self.screen and self.screen, f"{text!r} on the terminal")
        return screen[: screen.index(text) + len(text)]

    @property
    def log(self):
        """The standard error, with Wine's own complaints."""
        return self._stderr.read_text(errors="replace")

    def wait(self):
        """Waits for the process to end by itself."""
        self.wait_until(lambda: self.exit_code is not None, "its end")
        return self.stop()

    def wait_for_line(self, line):
        self.wait_until(lambda: line in self.lines, f"the line {line!r}")
        return self

    def wait_for_port(self, port):
        self.wait_until(lambda: port_is_open(port), f"port {port}")
        return self

    def wait_until(self, condition, what="the condition"):
        """Like the function wait_until, but fails at once when the process goes wrong or ends."""
        end = time.monotonic() + self._timeout

        def check():
            ended = self.exit_code is not None
            self._check_health()
            if value := condition():
                return value
            if ended:
                self._fail(f"ended with code {self.exit_code} before {what}")
            if time.monotonic() > end:
                self._fail(f"did not reach {what} in {self._timeout} s")

        return wait_until(check, what, timeout=float("inf"))

    def stop(self):
        """Kills the process if it still runs. The end of the test does this too."""
        if self._last_line is None:
            self._check_health()
            self._kill()
        return self

    def _kill(self):
        self._process.kill()
        self._process.wait()
        self._last_line = len(self._app.lines)
        if self._terminal is not None:
            self._read_terminal()
            os.close(self._terminal)
            self._terminal = None

    def _read_terminal(self):
        while self._terminal is not None and select.select([self._terminal], [], [], 0)[0]:
            try:
                self._screen += os.read(self._terminal, 4096)
            except OSError:  # every other end of the terminal has been closed
                return

    def _check_health(self):
        log = self.log
        if _CRASH.search(_EVENT.sub("", log)) or (self._last_line is None and (self.exit_code or 0) < 0):
            self._fail("crashed")
        if not self._allow_events and _EVENT.search(log):
            # An entry arrives line by line, and a failed script usually ends right after it.
            with contextlib.suppress(subprocess.TimeoutExpired):
                self._process.wait(1)
            self._fail("wrote to the event log")

    def _fail(self, what):
        self._kill()
        details = {
            "event log": self.events,
            "printed": "\n".join(self.lines),
            "standard output": self.stdout,
            "terminal": self._screen.decode(errors="replace"),
            "standard error": re.sub(_EVENT.pattern + "\n", "", self.log, flags=re.MULTILINE),
        }
        sections = (f"\n--- {title}\n{text[-4000:].rstrip()}" for title, text in details.items() if text)
        pytest.fail(f"{self._name} {what}" + "".join(sections))


class App:
    """An application folder, `path`, and the processes started in it.

    The methods that start a process take its arguments (a Path becomes a Windows path) and these options:
    allow_events, timeout (seconds for each wait), env (added variables), cwd, input (bytes), exe (another program),
    terminal (True: standard input and output are a new pseudo-terminal, as when started from a Unix shell).
    """

    def __init__(self, wine, folder):
        self.wine = wine
        self.arch = wine.arch
        self.exe = executable(wine.arch)
        self.path = folder / "app"
        self.path.mkdir()
        self._folder = folder
        self._printed = folder / "printed.txt"
        self._printed.touch()
        self._processes = []

    def close(self):
        with contextlib.ExitStack() as stack:
            for process in self._processes:
                stack.callback(process.stop)

    @property
    def lines(self):
        """Every whole line that the scripts have printed."""
        data = self._printed.read_bytes()
        text = data[: len(data) & ~1].decode("utf-16-le", "surrogatepass")
        return text.removeprefix("\ufeff").split("\r\n")[:-1]

    def program(self, name):
        """A program built from tests/programs/, such as "desktop.exe" or "probe_dll.dll"."""
        return self.exe.parent / "programs" / name

    def write(self, name, content, encoding="utf-8"):
        """Writes text or bytes, as they are, to a file of the application, and returns its path."""
        path = self.path / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(content.encode(encoding) if isinstance(content, str) else content)
        return path

    def prelude(self, language):
        """The printing functions for "vbs" or "js", to put in a page or a component."""
        path = windows_path(self._printed).replace("\\", "/")
        return (HERE / f"prelude.{language}").read_text().replace("@PRINTED@", path)

    def write_vbs(self, name, source, encoding="cp1252"):
        """Writes a VBScript file that can print. The source is dedented, and loses a leading line break."""
        return self.write(name, self._script(source, "vbs"), encoding)

    def write_js(self, name, source, encoding="cp1252"):
        """The same for JScript."""
        # A carriage return ends the directive without counting as a line.
        return self.write(name, "#language JScript\r" + self._script(source, "js"), encoding)

    def _script(self, source, language):
        # Functions are known throughout a script, so the prelude can go last and leave the line numbers alone.
        return textwrap.dedent(source).removeprefix("\n") + "\n" + self.prelude(language)

    def start(self, *arguments, exe=None, **options):
        """Starts the product, or `exe`, in the background with exactly these arguments."""
        files = self._folder / f"process-{len(self._processes)}"
        self._processes.append(Process(self, [exe or self.exe, *arguments], files, **options))
        return self._processes[-1]

    def start_vbs(self, source, *arguments, **options):
        """Starts the source as main.kiv."""
        return self.start(self.write_vbs("main.kiv", source).name, *arguments, **options)

    def start_js(self, source, *arguments, **options):
        return self.start(self.write_js("main.kiv", source).name, *arguments, **options)

    def run(self, *arguments, **options):
        """Like start, and waits for the end. Wine's own programs run too: app.run("/v", "win98", exe="winecfg")."""
        return self.start(*arguments, **options).wait()

    def reg(self, *arguments):
        """Runs Wine's reg on the registry as the product sees it: a 32-bit program sees the keys of 32-bit ones."""
        return self.run(*arguments, f"/reg:{32 if self.arch == 'x86' else 64}", exe="reg")

    def vbs(self, source, *arguments, **options):
        return self.start_vbs(source, *arguments, **options).wait()

    def js(self, source, *arguments, **options):
        return self.start_js(source, *arguments, **options).wait()
