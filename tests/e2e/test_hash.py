"""Tavrix.Hash and Tavrix.Random."""

import hashlib
import random

from library_script import INVALID_ARGUMENT, NO_ALGORITHM, TYPE_MISMATCH, check, data

SETUP = 'var hash = make("Hash");'

# From RFC 1319 to 1321, the RIPEMD-160 and MDC-2 papers, and the editions of FIPS 180.
VECTORS = [
    ("MD2", b"abc", "da853b0d3f88d99b30283a69e6ded6bb"),
    ("MD4", b"abc", "a448017aaf21d8525fc10ae87aa6729d"),
    ("MD5", b"abc", "900150983cd24fb0d6963f7d28e17f72"),
    ("MDC2", b"Now is the time for all ", "42e50cd224baceba760bdd2bd409281a"),
    ("RIPEMD160", b"abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"),
    ("SHA", b"abc", "0164b8a914cd2a5e74c4f7ff082c4d97f1edf880"),
    ("SHA", b"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "d2516ee1acfa5baf33dfc1c471e438449ef134c8"),
    ("SHA1", b"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"),
    ("SHA256", b"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"),
    ("SHA384", b"abc", "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed"
                       "8086072ba1e7cc2358baeca134c825a7"),
    ("SHA512", b"abc", "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                       "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"),
]


def test_published_vectors(app):
    cases = [("each(hash)", list(dict.fromkeys(name for name, _, _ in VECTORS)))]
    for name, message, digest in VECTORS:
        cases.append((f"(hash.Create('{name.lower()}'), [hash.Name, hash.HashSize])", [name, len(digest) // 2]))
        cases.append((f"[hex(hash.Final({data(message)})), hex(hash({data(message)}))]", [digest, digest]))
    check(app, cases, SETUP)


def test_sha2_around_the_block_boundaries(app):
    cases = []
    for name in ("sha256", "sha384", "sha512"):
        for size in (0, 55, 56, 63, 64, 111, 112, 127, 128, 129, 1000):
            message = random.Random(size).randbytes(size)
            steps = f"hash.Create('{name}'), hash.Update({data(message[:7])}), hash.Update({data(message[7:])})"
            cases.append((f"({steps}, hex(hash.Final()))", hashlib.new(name, message).hexdigest()))
    check(app, cases, SETUP)


def test_states_and_errors(app):
    check(app, [
        *((use, NO_ALGORITHM) for use in ("hash.Name", "hash.HashSize", "hash.Update('a')", "hash.Final()")),
        ("(hash.Create(), hash.Update('discarded'), hash.Create(), hash.Update('a'))", None),
        ("hash.Update(5)", TYPE_MISMATCH),
        ("hash.Final(5)", TYPE_MISMATCH),
        ("hex(hash.Final())", hashlib.md5(b"a\0").hexdigest()),
        ("hash.Create('SHA-256')", INVALID_ARGUMENT),
        ("hash.Name", NO_ALGORITHM),
    ], SETUP)


def test_random_bytes(app):
    check(app, [
        ("[hex(random.Generate()).length, hex(random(1)).length, hex(random(0)).length]", [32, 2, 0]),
        ("hex(random.Generate()) == hex(random.Generate())", False),
        ("random.Generate(-1)", "error 8007000E"),
    ], 'var random = make("Random");')
