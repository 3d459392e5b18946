"""The TCP and UDP sockets."""

import socket
import subprocess

from components import write_job
from harness import DEADLINE, free_port, port_is_open, wait_until
from peers import Certificate, accept, connect, listen, read_to_end, send_until_closed

SOCKET = 'var s = new ActiveXObject("Tavrix.Socket"), text = Tavrix.Encoding;\n'


def test_lines_and_bytes(app):
    listener, port = listen()
    client = app.start_js(SOCKET + f"""
        print([s.Connect(" localhost ", {port}), s.RemoteAddress, s.RemotePort]);
        for (var i = 0; i < 4; ++i) print("<" + s.ReadLine() + ">");
        s.WriteLine("more");
        s.Echo = true; print(s.ReadPassword());
        s.Write("é"); s.BinaryWrite("é"); s.WriteBlankLines(1025);
        print(text.BinToStr(s.BinaryRead(10)) + " " + s.Eof + " " + s.Handle);
        s.Write("ignored");
        attempt(function () {{ s.ReadLine(); }});
        attempt(function () {{ s.BinaryRead(1); }});
        attempt(function () {{ s.BinaryWrite("a"); }});
        print([s.Connect("127.0.0.1", {free_port()}), s.Listen("localhost", 0), s.SSLConnect(), s.Resolve(" 127.1 ")]);
    """)
    with listener, accept(listener) as peer, peer.makefile("rb") as incoming:
        peer.sendall(b"a\n\rb\r\rc\r")
        assert incoming.readline() == b"more\r\n"
        peer.sendall(b"\nsecret\r\n")
        assert incoming.read(2055) == b"\r\n\xe9\xe9\0" + b"\r\n" * 1025
        peer.sendall(b"four")
    lines = [line.split(" ")[0] if line.startswith("8002") else line for line in client.wait().lines]
    assert lines == [
        *[f"0,127.0.0.1,{port}", "<a>", "<b>", "<>", "<c>", "secret", "four true -1"],
        *["80028CA2"] * 3,
        "-1,-1,-1,127.0.0.1",
    ]


def test_a_line_beyond_the_longest_is_refused_without_waiting_for_its_end(app):
    longest = 1 << 20
    listener, port = listen()
    client = app.start_js(SOCKET + f"""
        s.Connect("127.0.0.1", {port});
        print(s.ReadLine().length);
        for (var i = 0; i < 2; ++i) {{
            try {{ s.ReadPassword(); }} catch (e) {{ print(e.description); }}
            print(s.Handle);
            s.Connect("127.0.0.1", {port}); s.Echo = true;
        }}
    """)
    with listener:
        with accept(listener) as peer:
            send_until_closed(peer, b"x" * longest + b"\r\n" + b"y" * (longest + 1))
            # The rest of the line never comes.
            assert read_to_end(peer) == b""
        with accept(listener) as peer:
            send_until_closed(peer, b"z" * (2 * longest))
            assert read_to_end(peer) == b""
    refused = f"The line is longer than {longest} bytes."
    assert client.wait().lines == [str(longest), refused, "-1", refused, "-1"]


def test_closing_a_listener_ends_the_waits_of_other_threads(app):
    write_job(app, """
        var outcome = job.RemotePort ? "read <" + job.ReadLine() + ">" : "accepted " + !!job.Accept();
        Tavrix.Lock("printing");
        print(outcome);
    """)
    assert sorted(app.js(SOCKET + """
        var jobs = new ActiveXObject("Tavrix.JobServer"), client = new ActiveXObject("Tavrix.Socket");
        s.Listen("127.0.0.1", 0);
        client.Connect("127.0.0.1", s.LocalPort);
        jobs.Create("job.wsc"); jobs.Add(s.Accept()); jobs.Add(s);
        while (jobs.queueWorks) Tavrix.Sleep(5);
        Tavrix.Sleep(200);
        s.Close(); jobs.Close();
    """).lines) == ["accepted false", "read <>"]


def test_tls_client_checks_its_peer(app):
    certificate, port = Certificate(app), free_port()
    command = ["openssl", "s_server", "-rev", "-key", certificate.key, "-cert", certificate.file]
    script = SOCKET + f"""
        s.Connect("127.0.0.1", {port}); print(s.SSLConnect());
        s.Connect("localhost", {port});
        if (s.SSLConnect() == 0) {{ s.WriteLine("abc"); print(s.ReadLine()); }}
    """
    with subprocess.Popen([*command, "-accept", f"127.0.0.1:{port}"], stderr=subprocess.DEVNULL) as server:
        try:
            wait_until(lambda: port_is_open(port))
            assert app.js(script, env=certificate.trusted).lines == ["-1", "cba"]
            assert app.js(script, env=Certificate(app, "other").trusted).lines == ["-1"]
        finally:
            server.kill()


def test_tls_accept_outlasts_failed_and_stalled_handshakes(app):
    certificate, port = Certificate(app), free_port()
    server = app.start_js(
        SOCKET + f"""
            print([Shell.LoadPrivateKey("server.crt", "server.key"), Shell.LoadPrivateKey("server.key", "server.crt")]);
            s.Listen("127.0.0.1", {port});
            var peer = s.SSLAccept();
            peer.WriteLine(peer.ReadLine() + "!");
        """,
        env={"TAVRIX_TEST_STALL_LIMIT_MS": "1000"},
    ).wait_for_port(port)
    with connect(port) as silent, connect(port) as halfway:
        # The start of a record that never comes whole.
        halfway.sendall(b"\x16\x03\x01\x02\x00\x01")
        with connect(port) as plain:
            plain.sendall(b"this is no handshake\r\n")
            read_to_end(plain)
        assert certificate.s_client(port, b"hello\n") == b"hello!\r\n"
        assert [read_to_end(stalled) for stalled in (silent, halfway)] == [b"", b""]
    assert server.wait().lines == ["-1,0"]


def test_udp(app):
    write_job(app, 'try { job.RecvFrom(); } catch (e) { print("woken"); }')
    with socket.socket(type=socket.SOCK_DGRAM) as peer:
        peer.bind(("127.0.0.1", 0))
        peer.settimeout(DEADLINE)
        port = peer.getsockname()[1]
        client = app.start_js(f"""
            function status(action) {{ try {{ action(); }} catch (e) {{ print(e.number & 0xFFFF); }} }}
            var u = new ActiveXObject("Tavrix.UDPSocket");
            print([u.LocalAddress, u.LocalPort, u.PacketSize, u.BroadCast]);
            u.SendTo("localhost", {port}, "abc");
            var p = u.RecvFrom();
            print([Tavrix.Encoding.BinToStr(p.Data), p.RemoteAddress, p.RemotePort, p.LocalAddress, p.LocalPort]);
            u.PacketSize = 4; status(function () {{ u.RecvFrom(); }});
            u.ReceiveTimeout = 50; u.BroadCast = true; print([u.ReceiveTimeout, u.BroadCast]);
            // Nobody listens there: the receive still waits for a datagram.
            u.SendTo("127.0.0.1", {free_port()}, "x");
            status(function () {{ u.RecvFrom(); }});
            status(function () {{ u.PacketSize = 65521; }});

            u = new ActiveXObject("Tavrix.UDPSocket");
            status(function () {{ u.Bind("127.0.0.1", {port}); }});
            u.Bind("", 0); print([u.LocalAddress, u.LocalPort > 0]);
            var jobs = new ActiveXObject("Tavrix.JobServer");
            jobs.Create("job.wsc"); jobs.Add(u); Tavrix.Sleep(200);
            u.Close(); jobs.Close();
            status(function () {{ u.SendTo("127.0.0.1", {port}, ""); }});
        """)
        data, sender = peer.recvfrom(100)
        assert data == "abc".encode("utf-16-le")
        peer.sendto(b"answer", sender)
        peer.sendto(b"too long", sender)
        assert client.wait().lines == [
            *[",0,4096,false", f"answer,127.0.0.1,{port},0.0.0.0,{sender[1]}", "10040", "50,true", "10060", "87"],
            *["10048", "0.0.0.0,true", "woken", "10038"],
        ]
