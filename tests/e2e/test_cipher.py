"""Tavrix.Cipher, compared with the openssl program and with published vectors."""

import random
import struct
import subprocess

from harness import windows_path
from library_script import FAILED, INVALID_ARGUMENT, NO_ALGORITHM, NOT_IMPLEMENTED, check, data, text

SETUP = """
var cipher = make("Cipher");
function select(name, mode, key, iv) {
    cipher.Create(name, mode);
    cipher.Key = bytes(key);
    if (iv) cipher.IV = bytes(iv);
}
"""
MODES = {"ecb": 1, "cbc": 2, "cfb": 3, "ofb": 4}
MESSAGE = b"A message that does not fill its last block"

# Our name, the openssl program's, the key size and the block size.
BLOCK_CIPHERS = [
    ("AES-128", "aes-128", 16, 16),
    ("AES-192", "aes-192", 24, 16),
    ("AES-256", "aes-256", 32, 16),
    ("BLOWFISH", "bf", 16, 8),
    ("CAST5", "cast5", 16, 8),
    ("DES", "des", 8, 8),
    ("DES-EDE", "des-ede", 16, 8),
    ("DES-EDE3", "des-ede3", 24, 8),
    ("RC2", "rc2", 16, 8),
]
# Our name, our mode, the openssl program's name, the key size and the IV size.
CIPHERS = [
    *(
        (name, number, f"{theirs}-{mode}", key_size, 0 if mode == "ecb" else block_size)
        for name, theirs, key_size, block_size in BLOCK_CIPHERS
        for mode, number in MODES.items()
    ),
    ("DESX", 2, "desx-cbc", 24, 8),
    ("RC2-40", 2, "rc2-40-cbc", 5, 8),
    ("RC2-64", -1, "rc2-64-cbc", 8, 8),
    ("RC4", 0, "rc4", 16, 0),
    ("RC4-40", -1, "rc4-40", 5, 0),
    ("aes128", -1, "aes-128-cbc", 16, 16),
]


def openssl_encrypt(name, key, iv, message):
    command = ["openssl", "enc", "-provider", "legacy", "-provider", "default", f"-{name}", "-K", key.hex()]
    return subprocess.run(command + ["-iv", iv.hex()] * bool(iv), input=message, capture_output=True, check=True).stdout


def both_ways(name, mode, key, iv, message, enciphered):
    choice = f"select('{name}', {mode}, '{key.hex()}', '{iv.hex()}')"
    uses = f"[hex(cipher.Encrypt({data(message)})), hex(cipher.Decrypt({data(enciphered)}))]"
    return f"({choice}, {uses})", [enciphered.hex(), message.hex()]


def test_agrees_with_openssl(app):
    cases = []
    for name, mode, theirs, key_size, iv_size in CIPHERS:
        key, iv = random.Random(theirs).randbytes(key_size), random.Random(0).randbytes(iv_size)
        cases.append(both_ways(name, mode, key, iv, MESSAGE, openssl_encrypt(theirs, key, iv, MESSAGE)))
    check(app, cases, SETUP)


def xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def test_idea_and_rc5_agree_with_published_vectors(app):
    """Debian's openssl has neither. One known block decides the first block of every mode."""
    cases = []
    for name, key, block, result in (
        ("IDEA", struct.pack(">8H", *range(1, 9)), "0000000100020003", "11fbed2b01986de5"),
        ("RC5", bytes.fromhex("915f4619be41b2516355a50110a9ce91"), "21a5dbee154b8f6d", "f7c013ac5b2b8952"),
    ):
        block, result = bytes.fromhex(block), bytes.fromhex(result)
        # Each message brings the known block to the cipher twice, which only the mode's own chaining does.
        other = MESSAGE[:8]
        for mode, iv, message, enciphered in (
            (1, b"", block * 2, result * 2),
            (2, other, xor(block, other) + xor(block, result), result * 2),
            (3, block, xor(block, result) + other, block + xor(other, result)),
            (4, block, other, xor(other, result)),
        ):
            cases.append(both_ways(name, mode, key, iv, message, enciphered))
        # OFB's second block of key stream is the first, enciphered again.
        second = f"hex(cipher.Encrypt({data(bytes(16))})).substr(16)"
        cases.append((f"{second} == (select('{name}', 1, '{key.hex()}'), hex(cipher.Encrypt({data(result)})))", True))
    check(app, cases, SETUP + "var selectPadded = select; select = function (name, mode, key, iv) {"
          " selectPadded(name, mode, key, iv); cipher.Padding = 0; };")


def test_keys_of_other_lengths(app):
    """The vectors are RFC 6229's and RFC 2144's."""
    check(app, [
        both_ways("RC4", -1, bytes(range(1, 8)), b"", bytes(8), bytes.fromhex("293f02d47f37c9b6")),
        ("(select('CAST5', 1, '0123456712'), cipher.Padding = 0, cipher.KeySize)", 5),
        ("hex(cipher.Encrypt(bytes('0123456789ABCDEF')))", "7ac816d16e9b302e"),
        ("(cipher.GenerateKey(), [cipher.KeySize, hex(cipher.Key) == '0123456712'])", [5, False]),
        ("(cipher.Create('RC4'), cipher.GenerateKey(32), hex(cipher.Key).length)", 64),
        *((use, INVALID_ARGUMENT) for use in ("cipher.GenerateKey(33)", "cipher.GenerateKey(0)", "cipher.Key = ''")),
        ("(cipher.Create('DES'), cipher.Key = bytes('0102030405'))", INVALID_ARGUMENT),
        ("cipher.KeySize", 8),
    ], SETUP)


def test_selection(app):
    facts = "[cipher.Name, cipher.CipherMode, cipher.BlockSize, cipher.KeySize, cipher.IVSize, cipher.Padding]"
    uses = "Name BlockSize CipherMode KeySize Key IVSize IV Padding Padding=1 GenerateKey() GenerateIV() Encrypt('')"
    refused = ("'DES', 0", "'DES', 5", "'DES', -2", "'RC4', 1", "'DESX', 1", "'aes128', 1", "'nothing'", "'aes-128-gcm'")
    names = "AES-128 AES-192 AES-256 BLOWFISH CAST5 DES DES-EDE DES-EDE3 DESX IDEA RC2 RC2-40 RC2-64 RC4 RC4-40 RC5"
    check(app, [
        ("each(cipher)", names.split()),
        (f"(cipher.Create(), {facts})", ["DES-ECB", 1, 8, 8, 0, 1]),
        (f"(cipher.Padding = 0, cipher.Create('aes-256', 3), {facts})", ["AES-256-CFB", 3, 1, 32, 16, 1]),
        (f"(cipher.Create('rc4-40'), {facts})", ["RC4-40", 0, 1, 5, 0, 1]),
        ("(cipher.Create(), hex(cipher.Key)) == (cipher.Create(), hex(cipher.Key))", False),
        *((f"cipher.Create({arguments})", INVALID_ARGUMENT) for arguments in refused),
        *((f"cipher.{use}", NO_ALGORITHM) for use in uses.split()),
    ], SETUP)


def test_iv_and_padding(app):
    key = bytes(range(16))
    check(app, [
        (f"(select('AES-128', 2, '{key.hex()}'), cipher.GenerateIV(), hex(cipher.IV).length)", 32),
        ("cipher.IV = bytes('0102')", INVALID_ARGUMENT),
        (f"(select('AES-128', 2, '{key.hex()}'), cipher.IV)", None),
        ("hex(cipher.Encrypt(''))", openssl_encrypt("aes-128-cbc", key, bytes(16), b"").hex()),
        (f"cipher.Decrypt({data(bytes(16))})", FAILED),
        ("(cipher.Padding = true, [cipher.Padding, cipher.Encrypt('')])", [0, None]),
        (f"cipher.Encrypt({data(bytes(15))})", FAILED),
        ("(cipher.Padding = 2, cipher.Padding)", 1),
        *((f"(cipher.Create(), cipher.{use})", NOT_IMPLEMENTED) for use in ("IV", "IV = 'abcd'", "GenerateIV()")),
    ], SETUP)


def test_file_to_file(app):
    key, message = bytes(range(16)), random.Random(2).randbytes(100_001)
    source, target = text(windows_path(app.write("plain", message))), app.path / "secret"
    check(app, [
        (f"(select('AES-128', 1, '{key.hex()}'), cipher.Encrypt({source}, {text(windows_path(target))}))", None),
        ("cipher.Encrypt('missing')", "error 80070002"),
    ], SETUP)
    assert target.read_bytes() == openssl_encrypt("aes-128-ecb", key, b"", message)
