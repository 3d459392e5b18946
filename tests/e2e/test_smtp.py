"""The SMTP client."""

import contextlib
import time

import pytest
from aiosmtpd.controller import Controller

from harness import DEADLINE, free_port
from peers import Certificate, accept, listen, read_to_end, talking

SMTP = 'var smtp = new ActiveXObject("Tavrix.Smtp");\n'


class Mailbox(list):
    async def handle_RCPT(self, server, session, envelope, address, options):
        if address.startswith("nobody"):
            return "550-No such\r\n550 user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.append((envelope.mail_from, envelope.rcpt_tos, envelope.content))
        return "250 OK"


@contextlib.contextmanager
def mail_server(tls=None):
    server = Controller(Mailbox(), "127.0.0.1", free_port(), ssl_context=tls, ready_timeout=DEADLINE)
    server.start()
    try:
        yield server.handler, server.port
    finally:
        server.stop()


def test_mail_arrives_as_it_was_written(app):
    with mail_server() as (mailbox, port):
        assert app.js(SMTP + rf"""
            print([smtp.Hello("early"), smtp.Connect("127.0.0.1", {port}), smtp.Hello("me")]);
            print(smtp.sendMail("a@x", "b@x", ".one\r\n.\r\nRSET\r\n..two"));
            print([smtp.sendMail("a@x", "nobody@x", "lost"), smtp.Reset()]);
            print([smtp.mailFrom("c@x"), smtp.rcptTo("d@x"), smtp.rcptTo("e@x"), smtp.BeginData()]);
            smtp.WriteData("..raw"); print(smtp.EndData());
        """).lines == ["-1,0,0", "0", "550,0", "0,0,0,0", "0"]
    assert mailbox == [("a@x", ["b@x"], b".one\r\n.\r\nRSET\r\n..two\r\n"), ("c@x", ["d@x", "e@x"], b".raw\r\n")]


def test_tls(app):
    certificate = Certificate(app)
    with mail_server(certificate.server_context()) as (mailbox, port):
        script = SMTP + f"""
            print([smtp.SSLConnect("localhost", {port}), smtp.Hello("me"), smtp.sendMail("a@x", "b@x", "hi")]);
        """
        assert app.js(script).lines == ["-1,-1,-1"]
        assert app.js(script, env=certificate.trusted).lines == ["0,0,0"]
    assert mailbox == [("a@x", ["b@x"], b"hi\r\n")]


def test_what_goes_over_the_wire(app):
    listener, port = listen()
    client = app.start_js(SMTP + rf"""
        print(smtp.Connect("127.0.0.1", {port}));
        print([smtp.Hello("a\nb"), smtp.mailFrom("a\rb"), smtp.rcptTo("a\r\n"), smtp.sendMail("a", "b\nc", "")]);
        print([smtp.Hello("me"), smtp.Reset()]);
        smtp.Close();
        print(smtp.Connect("127.0.0.1", {port}));
    """)
    with listener:
        with accept(listener) as peer:
            peer.sendall(b"220-one\r\n220-two\r\n220 three\r\nno code\r\n250\r\n")
            assert read_to_end(peer) == b"HELO me\r\nRSET\r\nQUIT\r\n"
        accept(listener).close()
    assert client.wait().lines == ["0", "-1,-1,-1,-1", "-1,0", "-1"]


def silent(peer, stop):
    peer.sendall(b"220 ready\r\n")
    stop.wait(DEADLINE)


def endless_reply(peer, stop):
    while not stop.is_set():
        peer.sendall(b"220-more\r\n" * 100)


def trickled_line(peer, stop):
    peer.sendall(b"220 ")
    while not stop.wait(0.1):
        peer.sendall(b"x")


def never_reads(peer, stop):
    peer.sendall(b"220 ready\r\n")
    peer.recv(100)
    peer.sendall(b"354 go on\r\n")
    stop.wait(DEADLINE)


@pytest.mark.parametrize(
    "server, answers",
    [(silent, "0,-1"), (endless_reply, "-1,-1"), (trickled_line, "-1,-1"), (never_reads, "0,-1")],
)
def test_a_server_that_takes_too_long_loses_the_connection(app, server, answers):
    listener, port = listen()
    client = app.start_js(
        SMTP + f"""
            var connected = smtp.Connect("127.0.0.1", {port});
            print([connected, connected ? -1 : smtp.sendData(new Array(1 << 20).join("0123456789"))]);
        """,
        env={"TAVRIX_TEST_SMTP_REPLY_LIMIT_MS": "1000"},
    )
    start = time.monotonic()
    with listener, accept(listener) as peer, talking(peer, server):
        assert client.wait().lines == [answers]
    assert time.monotonic() - start < 10
