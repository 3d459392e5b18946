"""Writes application and library packages (docs/formats.md), sharing no code with the reader."""

import hashlib
import struct
import zlib

FOLDER = None


def rc4(key, data):
    box, j = list(range(256)), 0
    for i in range(256):
        j = (j + box[i] + key[i % len(key)]) % 256
        box[i], box[j] = box[j], box[i]
    out, i, j = bytearray(), 0, 0
    for byte in data:
        i = (i + 1) % 256
        j = (j + box[i]) % 256
        box[i], box[j] = box[j], box[i]
        out.append(byte ^ box[(box[i] + box[j]) % 256])
    return bytes(out)


def deflate(data):
    compressor = zlib.compressobj(wbits=-15)
    return compressor.compress(data) + compressor.flush()


class Damaged(bytes):
    """The content of a member whose stream breaks off after these bytes."""

    def stream(self):
        compressor = zlib.compressobj(wbits=-15)
        return compressor.compress(self) + compressor.flush(zlib.Z_FULL_FLUSH) + b"\x07"  # no such block type


class Package:
    r"""`members` maps names such as "\\img\\a.gif" to text, bytes or FOLDER; the first is an application's main
    script. `opening` is the executable of an application, and anything at all for a library."""

    def __init__(self, members, opening=b"library"):
        key_block = bytes(range(16))
        key = hashlib.md5(key_block + hashlib.md5(opening).digest()).digest()
        body, directory = opening + key_block, bytes(512)
        for name, content in members.items():
            directory += (name + "\0").encode("utf-16-le")
            if content is FOLDER:
                directory += struct.pack("<I", 0xFFFFFFFF)
                continue
            directory += struct.pack("<I16x", len(body))
            if isinstance(content, str):
                content = content.encode("cp1252")
            body += rc4(key, content.stream() if isinstance(content, Damaged) else deflate(content))
        self.directory = directory + bytes(2)
        self.directory_offset = len(body)
        trailer = struct.pack("<II4s", len(opening), len(body), b"9465")
        self.bytes = body + rc4(key, deflate(self.directory)) + trailer
