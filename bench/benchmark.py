"""Prints rates, their ratios to a bare responder's, and memory. bench/run starts it."""

import contextlib
import re
import statistics
import subprocess
import time
from dataclasses import dataclass

from harness import free_port
from served_site import served_site

SECONDS = 4
CONNECTIONS = (1, 16, 64)
IDLE_CONNECTIONS = 1000


@dataclass
class Load:
    rate: float
    median_ms: float


def load(url, connections=16, seconds=SECONDS):
    command = ["wrk", "--latency", "-t1", f"-c{connections}", f"-d{seconds}s", "--timeout", "10s", url]
    report = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    if "Non-2xx" in report or "Socket errors" in report:
        raise SystemExit(f"{url} failed:\n{report}")
    median, unit = re.search(r"50%\s+([\d.]+)(\w+)", report).groups()
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", report)[1])
    return Load(rate, float(median) * {"us": 0.001, "ms": 1, "s": 1000}[unit])


def show(case, result, target=""):
    print(f"{case:<36}{result:<52}{target}", flush=True)


def measure_rates(site, bare_url):
    cases = [
        ("1 KB file", f"{site.url}/small.txt", "0.35"),
        ("VBScript page", f"{site.url}/vbs.asp", "0.30"),
        ("JScript page", f"{site.url}/js.asp", "0.30"),
        ("page with new session and query", f"{site.url}/query.asp", ""),
        ("1 KB file over TLS", f"https://127.0.0.1:{site.tls_port}/small.txt", ""),
    ]
    show("connections", "".join(f"{count:>17}" for count in CONNECTIONS))
    for case, url, target in cases:
        # The pool needs a moment to grow, and the responder is measured beside each case since machines drift.
        load(url, seconds=2)
        results = []
        for count in CONNECTIONS:
            bare, ours = load(bare_url, count).rate, load(url, count).rate
            results.append(f"{ours:6.0f}/s {ours / bare:.2f}")
        show(case, "".join(f"{result:>17}" for result in results), target and f"at least {target} at 16")
    show("8 MB file", f"{load(f'{site.url}/large.bin', connections=4).rate * 8:6.0f} MB a second")
    for case, url, _ in cases[:3]:
        show(f"{case}, one connection", f"{load(url, connections=1).median_ms:6.2f} ms median", "under 5 ms")


def measure_idle_connections(site):
    url = f"{site.url}/small.txt"
    rate, memory = load(url).rate, site.usage()[0]
    with contextlib.ExitStack() as stack:
        for _ in range(IDLE_CONNECTIONS):
            connection = stack.enter_context(site.connect())
            connection.sendall(b"GET /small.txt HTTP/1.1\r\nHost: bench\r\n\r\n")
            connection.recv(4096)
        each = (site.usage()[0] - memory) / IDLE_CONNECTIONS
        busy = site.request("/busy.asp").text
        result = f"{each:6.1f} KB each, {busy} busy workers, {load(url).rate / rate:.2f} of the rate"
    show(f"{IDLE_CONNECTIONS} idle connections", result, "under 32 KB, 0, at least 0.80")


def measure_start(app):
    def duration(*command):
        start = time.perf_counter()
        subprocess.run([app.wine.env["WINE"], *command], env=app.wine.env, cwd=app.path, check=True)
        return time.perf_counter() - start

    script = app.write("empty.kiv", "").name
    pairs = [(duration(app.program("empty_program.exe")), duration(app.exe, script)) for _ in range(15)]
    bare, ours = (statistics.median(times) * 1000 for times in zip(*pairs))
    show("empty script, start to exit", f"{ours:6.0f} ms, {ours / bare:.1f} times an empty program", "at most 5 times")


with served_site() as site:
    bare_port = free_port()
    site.app.start(bare_port, exe=site.app.program("bare_responder.exe")).wait_for_port(bare_port)
    show("case", "requests a second, and of the responder's rate", "target")
    measure_rates(site, f"http://127.0.0.1:{bare_port}/")
    measure_idle_connections(site)
    show("memory after all of it", f"{site.usage()[0] / 1024:6.1f} MB")
    measure_start(site.app)
