"""What the network tests talk to and with."""

import contextlib
import hashlib
import socket
import ssl
import struct
import subprocess
import threading

from harness import DEADLINE, windows_path


class Certificate:
    """A self-signed certificate for one host name, as <name>.key and <name>.crt in the application's folder."""

    def __init__(self, app, name="server", host="localhost"):
        self.key, self.file = app.path / f"{name}.key", app.path / f"{name}.crt"
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-days", "2"]
            + ["-subj", f"/CN={host}", "-addext", f"subjectAltName=DNS:{host}", "-keyout", self.key, "-out", self.file],
            check=True,
            capture_output=True,
        )

    @property
    def trusted(self):
        """The environment in which Tavrix trusts it."""
        return {"SSL_CERT_FILE": windows_path(self.file)}

    def install_as_root(self, app):
        """Puts it in the user's root store of the application's Wine, which should be a private one. (Wine rewrites
        the machine's root store from the host's certificates.)"""
        encoded = ssl.PEM_cert_to_DER_cert(self.file.read_text())
        digest = hashlib.sha1(encoded).digest()
        blob = b"".join(struct.pack("<III", kind, 1, len(data)) + data for kind, data in [(3, digest), (32, encoded)])
        key = rf"HKCU\Software\Microsoft\SystemCertificates\Root\Certificates\{digest.hex().upper()}"
        app.reg("add", key, "/v", "Blob", "/t", "REG_BINARY", "/d", blob.hex(), "/f")

    def server_context(self):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(self.file, self.key)
        return context

    def s_client(self, port, data):
        """What `openssl s_client` is answered until the server closes."""
        command = ["openssl", "s_client", "-quiet", "-verify_return_error", "-CAfile", self.file, f"127.0.0.1:{port}"]
        return subprocess.run(command, input=data, capture_output=True, timeout=DEADLINE).stdout


def connect(port):
    return socket.create_connection(("127.0.0.1", port), timeout=DEADLINE)


def read_to_end(connection):
    data = b""
    with contextlib.suppress(ConnectionResetError):
        while block := connection.recv(65536):
            data += block
    return data


def send_until_closed(connection, data):
    """Sends what the other side reads before it closes: it may refuse the rest."""
    with contextlib.suppress(BrokenPipeError, ConnectionResetError):
        connection.sendall(data)


def listen():
    """A listening socket and its port."""
    listener = socket.create_server(("127.0.0.1", 0))
    listener.settimeout(DEADLINE)
    return listener, listener.getsockname()[1]


def accept(listener):
    connection = listener.accept()[0]
    connection.settimeout(DEADLINE)
    return connection


@contextlib.contextmanager
def talking(peer, talk):
    """Runs talk(peer, stop) in a thread for as long as the block lasts; `stop` is set when it ends. The other side may
    leave at any time."""
    stop = threading.Event()

    def run():
        with contextlib.suppress(OSError):
            talk(peer, stop)

    thread = threading.Thread(target=run)
    thread.start()
    try:
        yield
    finally:
        stop.set()
        thread.join()
