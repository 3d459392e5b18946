"""Prints rates, their ratios to a bare responder's, the processor time a request takes, and memory. bench/run starts
it."""

import contextlib
import os
import re
import statistics
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path

from harness import free_port
from served_site import WAIT_MS, served_site

SECONDS = 4
CONNECTIONS = (1, 16, 64)
IDLE_CONNECTIONS = 1000


# Those that load the waiting page beside a busy one.
WAITING_CONNECTIONS = 16


@dataclass
class Load:
    rate: float
    median_ms: float
    requests: int
    cpu_us: float = 0  # The server's user and system time for each request answered.
    megabytes: float = 0  # A second, of whole and partial answers.


def wrk(url, connections, seconds):
    command = ["wrk", "--latency", "-t1", f"-c{connections}", f"-d{seconds}s", "--timeout", "10s", url]
    return subprocess.Popen(command, stdout=subprocess.PIPE, text=True)


def result(url, client):
    report = client.communicate()[0]
    if client.returncode != 0 or "Non-2xx" in report or "Socket errors" in report:
        raise SystemExit(f"{url} failed:\n{report}")
    median, unit = re.search(r"50%\s+([\d.]+)(\w+)", report).groups()
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", report)[1])
    requests = int(re.search(r"(\d+) requests in", report)[1])
    transfer, scale = re.search(r"Transfer/sec:\s+([\d.]+)(\w+)", report).groups()
    megabytes = float(transfer) * {"B": 1 / 1024**2, "KB": 1 / 1024, "MB": 1, "GB": 1024}[scale]
    return Load(rate, float(median) * {"us": 0.001, "ms": 1, "s": 1000}[unit], requests, megabytes=megabytes)


def cpu_seconds(process):
    """User and system time of a Linux process so far."""
    fields = Path(f"/proc/{process.id}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def load(url, connections=16, seconds=SECONDS, process=None, beside=None):
    """`process` is the server whose time is taken, and `beside` a URL that 16 other clients load meanwhile."""
    start = process and cpu_seconds(process)
    others = beside and wrk(beside, WAITING_CONNECTIONS, seconds)
    ours = result(url, wrk(url, connections, seconds))
    others = beside and result(beside, others)
    if process:
        answered = ours.requests + (others.requests if beside else 0)
        ours.cpu_us = (cpu_seconds(process) - start) / max(answered, 1) * 1e6
    return (ours, others) if beside else ours


def show(case, result, target=""):
    print(f"{case:<36}{result:<74}{target}", flush=True)


def measure_case(site, bare_url, url, beside=None):
    """Rates, ratios and processor time at each count of connections."""
    # The pool needs a moment to grow, and the responder is measured beside each case since machines drift.
    load(url, seconds=2)
    results, waiting = [], []
    for count in CONNECTIONS:
        bare = load(bare_url, count).rate
        ours = load(url, count, process=site.process, beside=beside)
        if beside:
            ours, others = ours
            waiting.append(others.rate)
        results.append((ours, ours.rate / bare))
    return results, waiting


def scaling(results):
    (one, _), (sixteen, _), (many, _) = results
    return (
        f"16/1 {sixteen.rate / one.rate:.2f}, 64/16 {many.rate / sixteen.rate:.2f}, "
        f"CPU 16/1 {sixteen.cpu_us / one.cpu_us:.2f}"
    )


def cells(results):
    return "".join(f"{f'{ours.rate:6.0f}/s {ratio:.2f} {ours.cpu_us:4.0f} us':>24}" for ours, ratio in results)


def measure_rates(site, bare_url):
    cases = [
        ("1 KB file", f"{site.url}/small.txt", "0.45"),
        ("VBScript page", f"{site.url}/vbs.asp", "0.30"),
        ("JScript page", f"{site.url}/js.asp", "0.30"),
        ("page with new session and query", f"{site.url}/query.asp", ""),
        ("  JScript page with a new session", f"{site.url}/session.asp", ""),
        ("  JScript page opening the database", f"{site.url}/open.asp", ""),
        ("  the same with a query", f"{site.url}/select.asp", ""),
        ("1 KB file over TLS", f"https://127.0.0.1:{site.tls_port}/small.txt", ""),
    ]
    show("connections", "".join(f"{count:>24}" for count in CONNECTIONS))
    rates = {}
    for case, url, target in cases:
        results, _ = measure_case(site, bare_url, url)
        rates[case] = [ours.rate for ours, _ in results]
        goal = target and f"at least {target} at 16 and 64; "
        show(case, cells(results), f"{goal}{scaling(results)}")
    for case, over, under, target in (
        ("1 KB file / VBScript page", "1 KB file", "VBScript page", "1.5"),
        ("session and query / JScript page", "page with new session and query", "JScript page", "0.5"),
    ):
        ratios = "".join(f"{a / b:>24.2f}" for a, b in zip(rates[over], rates[under]))
        show(case, ratios, f"at least {target} at 16 and 64")

    # Pages that wait must not hold up those that work, nor be held up by them.
    waiting_url = f"{site.url}/sleep.asp"
    results, waiting = measure_case(site, bare_url, f"{site.url}/js.asp", beside=waiting_url)
    show(f"JScript page, {WAITING_CONNECTIONS} waiting beside", cells(results), scaling(results))
    most = WAITING_CONNECTIONS * 1000 / WAIT_MS
    rates = "".join(f"{rate:>22.0f}/s" for rate in waiting)
    show(f"  the waiting pages ({WAIT_MS} ms each)", rates, f"at most {most:.0f}/s")

    measure_downloads(site)
    for case, url, _ in cases[:3]:
        show(f"{case}, one connection", f"{load(url, connections=1).median_ms:6.2f} ms median", "under 5 ms")


def measure_downloads(site):
    """The sender's rate for an 8 MB file, plain and over TLS, and the memory that the server holds meanwhile."""
    for case, url in (("8 MB file", site.url), ("8 MB file over TLS", f"https://127.0.0.1:{site.tls_port}")):
        before = site.usage()[0]
        rates = [load(f"{url}/large.bin", connections=count).megabytes for count in CONNECTIONS]
        grown = (site.usage()[0] - before) / 1024
        show(case, "".join(f"{rate:>19.0f} MB/s" for rate in rates), f"memory {grown:+.1f} MB")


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
