"""Stream, File, PipeLine and Comm."""

import contextlib
import fcntl
import os
import pty
import re
import struct
import tty
from pathlib import Path

import pytest

from components import UNTIL, write_job
from harness import windows_path
from library_script import INVALID_ARGUMENT, NOT_IMPLEMENTED, TYPE_MISMATCH, check, data, text

END = "error 80070026"
NOTHING_OPEN = "error 80070006"
VT_ARRAY, VT_UI1 = 0x2000, 17

SETUP = """
var s, f;
function memory(content, limit) {
    s = make("Stream");
    s.Open(limit || 4096);
    if (content != null) s.Write(content);
    s.Position = 0;
    return s;
}
function file(path, mode) {
    if (f) f.Close();
    f = make("File");
    f.Open(path, mode || 1);
    return f;
}
function lines(stream) {
    for (var all = []; !stream.EOS; ) all.push(stream.ReadLine());
    return all;
}
"""


def test_lines_and_text(app):
    mixed = b"a\r\nb\n\rc\r\rd"
    # The line end straddles two fillings of the buffer.
    straddling = b"x" * 1023 + b"\r\ny"
    check(app, [
        (f"lines(memory({data(mixed)}))", ["a", "b", "c", "", "d"]),
        ("s.ReadLine()", END),
        (f"lines(memory({data(straddling)}))[1]", "y"),
        ("s.Position = 0, s.ReadLine(), [s.Position, hex(s.ReadRawLine())]", [1025, "79"]),
        # A seek that fails still drops what was read ahead, and the device stays where reading had got it.
        (f"memory({data(mixed)}).ReadLine(), s.Position = -100", "error 8002000A"),
        ("s.Position", len(mixed)),
        ("s.ReadLine()", END),
        ("memory(), s.CodePage = 65001, s.WriteText('\\u00e9\\u20acab'), s.WriteLine(), s.WriteBlankLines(200), s.Size", 409),
        ("s.Position = 0, [s.ReadText(2), s.Position, hex(s.Read(1)), s.ReadText().length]", ["\u00e9\u20ac", 5, "61", 403]),
        ("memory(), s.CodePage = 932, s.WriteText('\\u8868a\\u30bd'), s.Position = 0, [s.Size, s.ReadText(2), s.ReadText(9)]", [5, "\u8868a", "\u30bd"]),
        ("s.ReadText(1)", END),
        ("s.CodePage = 12345", INVALID_ARGUMENT),
        ("s.WriteBlankLines(-1)", INVALID_ARGUMENT),
        ("s.Close(), [s.CodePage, s.Type, s.Handle]", [0, 2, 0]),
        ("s.Read(1)", NOTHING_OPEN),
    ], SETUP)  # fmt: skip


def test_memory_spills_to_disk(app):
    content = bytes(i % 251 for i in range(10000))
    check(app, [
        (f"memory({data(content)}), s.Position = 4000, [s.Type, s.Size, hex(s.Read(200))]", [3, 10000, content[4000:4200].hex()]),
        ("s.Position = -1, [s.Position, hex(s.Read()), s.EOS, s.Read(0)]", [9999, content[-1:].hex(), True, None]),
        ("s.Size = 100, s.Position = 5000, s.Write('ab'), s.Position = 99, hex(s.Read())", (content[99:100] + bytes(4900) + b"a\0b\0").hex()),
        ("s.Position = 3, s.setEOS(), s.Size", 3),
        ("memory().Size = 9000, s.Position = 8998, hex(s.Read())", "0000"),
        ("s.Position = 8998, hex(s.Read(2147483647))", "0000"),
        ("s.Position = 4294967296", "error 8002000A"),
    ], SETUP)  # fmt: skip


def test_a_stream_holds_no_more_memory_than_its_limit(app):
    script = app.start_js("""
        var stream = new ActiveXObject("Tavrix.Stream"), block = new Array(50001).join("x");
        stream.Open();
        while (stream.Size < 3e8) stream.Write(block);
        print("written");
        Tavrix.Sleep(60000);
    """).wait_for_line("written")
    peak_kb = re.search(r"VmHWM:\s+(\d+)", Path(f"/proc/{script.id}/status").read_text())[1]
    assert int(peak_kb) < 200_000


def test_copying_attaching_and_storing(app):
    check(app, [
        ("memory(bytes('0102030405')).CopyTo('part.bin', 3.9), s.Position", 3),
        ("memory().CopyFrom('part.bin'), s.CopyFrom(bytes('0a0b'), 1), s.CopyFrom('<'), s.Position = 0, hex(s.Read())", "0102030a3c00"),
        ("s.CopyTo(bytes('00'))", TYPE_MISMATCH),
        ("outer = make('Stream'), outer.Attach(s), outer.Position = 1, [outer.Type, hex(outer.Read(1)), s.Position]", [3, "02", 2]),
        ("outer.Attach(make('Queue'))", "error 80020005"),
        ("held = s, memory().WriteVariant(held), s.Position = 0, copy = s.ReadVariant(), [copy.Position, hex(copy.Read())]", [2, "030a3c00"]),
        ("s.Position = 0, stored = hex(s.Read()), stored.substr(stored.length - 44)", struct.pack("<dd", 6, 2).hex() + "0102030a3c00"),
        ("s.Size = s.Size - 1, s.Position = 0, s.ReadVariant()", END),
    ], SETUP)  # fmt: skip


def test_a_write_lands_where_reading_got_to(app):
    # Reading text takes in up to 1024 bytes ahead; a write must go in after what the script has read, on every stream
    # whose reading and writing share one position.
    streams = {
        "memory": "memory(content)",
        "spilled to disk": "memory(content, 2)",
        "attached": "outer = make('Stream'), outer.Attach(memory(content)), s = outer",
        "disk file": "s = make('File'), s.Create('w.bin'), s.Write(content), s.Position = 0, s",
    }
    writes = {
        "s.Write('X')": b"abX\0ef",
        "s.WriteText('X')": b"abXdef",
        "s.WriteLine('X')": b"abX\r\nf",
        "s.CopyFrom(bytes('58'))": b"abXdef",
        "s.WriteVariant(true)": b"ab\x0b\0\xff\xff",
    }
    cases = [
        (f"content = {data(b'abcdef')}, {stream}, s.ReadText(2), {write}, s.Position = 0, hex(s.Read())", after.hex())
        for stream in streams.values()
        for write, after in writes.items()
    ]
    # A line end split between two fillings of the buffer: the write comes after its second half.
    straddling = b"x" * 1023 + b"\r\nyz"
    cases += [
        (f"content = {data(straddling)}, {stream}, s.ReadLine(), s.WriteText('X'), s.Position = 0, hex(s.Read()).slice(-8)", "0d0a587a")
        for stream in streams.values()
    ]
    check(app, cases, SETUP)


def test_files(app):
    os.utime(app.write("data/old.txt", "one\r\ntwo\r\n"), (784111777, 784111777))
    absolute = text(windows_path(app.path / "data/old.txt"))
    check(app, [
        (f"file({absolute}), [f.Type, f.Size, f.Handle != 0, new Date(f.lastModify).getFullYear()]", [1, 10, True, 1994]),
        ("[lines(file('/data/old.txt')), f.Type, lines(file('TAVRIX:/data/../data/old.txt'))]", [["one", "two"], 2, ["one", "two"]]),
        (f"file('file:///' + {absolute}).ReadLine()", "one"),
        ("file('/data/old.txt', 3)", INVALID_ARGUMENT),
        ("file('/data')", "error 80070002"),
        ("file('new.txt', 2)", "error 80070002"),
        ("file('new.txt', 2 + 16).WriteLine('a'), file('new.txt', 2 + 8 + 16).WriteLine('b'), f.Size", 6),
        # A write lands where reading had got to, not behind what was read ahead.
        ("file('new.txt', 3).ReadLine(), f.WriteText('c'), f.Position = 0, lines(f)", ["a", "c"]),
        ("f.Create('new.txt', false)", "error 80070050"),
        ("f.Create('new.txt'), f.Size", 0),
    ], SETUP)  # fmt: skip


def test_a_pipe_on_one_thread(app):
    check(app, [
        ("make('PipeLine').dataAvailable", NOTHING_OPEN),
        ("make('PipeLine').Open(0)", INVALID_ARGUMENT),
        (f"a = make('PipeLine'), b = a.Open(2048), a.Write({data(bytes(1500))}), b.Read(200), b.dataAvailable", 1300),
        ("b.EOS", NOT_IMPLEMENTED),
        ("b.WriteLine('back'), a.ReadLine()", "back"),
        ("a.Close(), hex(b.Read()).length / 2", 1300),
        ("b.Read(1)", END),
        ("b.ReadLine()", END),
        ("b.WriteText('x')", END),
        # The old peer keeps its buffers: what was written to it, and room to write.
        ("c = make('PipeLine'), d = c.Open(), c.WriteText('ab'), c.Open(), d.WriteText('cd'), [d.dataAvailable, d.ReadText(2)]", [2, "ab"]),
    ])  # fmt: skip


def test_a_pipe_between_threads_and_the_busy_rule(app):
    write_job(app, """
        for (;;) try { job.WriteLine(job.ReadLine().length); } catch (e) {
            if (e.number >>> 0 != 0x800700AA) return print(e.number & 0xFFFF);
        }
    """)
    assert app.js(UNTIL + """
        var jobs = new ActiveXObject("Tavrix.JobServer"), near = new ActiveXObject("Tavrix.PipeLine"), far = near.Open(1);
        jobs.Create("job.wsc");
        jobs.Add(far);
        near.WriteLine(new Array(100001).join("x"));
        print(near.ReadLine());
        until(function () { try { far.Position } catch (e) { return e.number >>> 0 == 0x800700AA } });
        near.Close();
        jobs.Close();
    """).lines == ["100000", "38"]


def line_speed(fd):
    """The output speed of a terminal in bits a second, whether it was set by a B constant or by number."""
    tcgets2, size, speed = 0x802C542A, 44, 40
    return struct.unpack_from("<I", fcntl.ioctl(fd, tcgets2, bytes(size)), speed)[0]


@contextlib.contextmanager
def serial_port(wine, number):
    """The far end of COM<number>."""
    far, near = pty.openpty()
    tty.setraw(near)
    (wine.prefix / f"dosdevices/com{number}").symlink_to(os.ttyname(near))
    try:
        yield far
    finally:
        os.close(far)
        os.close(near)


def test_a_serial_port(private_wine, app):
    app.js("")
    with serial_port(private_wine, 71) as far:
        os.write(far, b"ping\r\n")
        check(app, [
            ("port.Config('baud=9600')", NOTHING_OPEN),
            ("port.Open(72)", "error 80070002"),
            ("port.Open(71, 'baud=19200 parity=E data=7 stop=1'), [port.BaudRate, port.Parity, port.DataBits, port.StopBits]", [19200, 2, 7, 0]),
            ("port.Config('9600,n,8,1'), port.BaudRate = 115200, port.Handshaking = 1, [port.BaudRate, port.Handshaking]", [115200, 1]),
            ("port.ReadTimeout = 200, port.WriteTimeout = 300, [port.ReadTimeout, port.WriteTimeout]", [200, 300]),
            ("port.WriteLine(port.ReadLine() + ' pong')", None),
            ("port.Read(10)", "error 800705B4"),
            ("port.EOS", NOT_IMPLEMENTED),
            *((f"port.{setting}", INVALID_ARGUMENT) for setting in ("DataBits = 9", "Parity = 5", "StopBits = 3", "Handshaking = 4")),
        ], "var port = make('Comm');")  # fmt: skip
        assert os.read(far, 100) == b"ping pong\r\n"
        assert line_speed(far) == 115200


def test_reading_a_pipe_to_its_end_past_2_gb(arch, app):
    if arch == "x86":
        pytest.skip("a 32-bit process has no room for the bytes")
    size = 2**31 + 10
    # Sparse, so that nothing of it is written.
    os.truncate(app.write("huge.bin", b""), size)
    write_job(app, """
        var file = new ActiveXObject("Tavrix.File");
        file.Open("huge.bin");
        file.CopyTo(job);
        print(file.Position);
        job.Close();
    """)
    assert app.vbs("""
        Set jobs = CreateObject("Tavrix.JobServer") : Set near = CreateObject("Tavrix.PipeLine")
        jobs.Create "job.wsc" : jobs.Add near.Open()
        Print VarType(near.Read())
        On Error Resume Next
        near.Read 1 : Print Hex(Err.Number)
        jobs.Close
    """).lines == [str(size), str(VT_ARRAY | VT_UI1), "80070026"]
