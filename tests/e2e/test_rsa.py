"""Tavrix.RSA, exchanging keys and blocks with the openssl program."""

import subprocess

import pytest

from library_script import INVALID_ARGUMENT, NOT_IMPLEMENTED, check, data, evaluate

SETUP = 'var rsa = make("RSA");'
MESSAGE = b"a short secret"


def openssl(command, input=b""):
    return subprocess.run(["openssl", *command.split()], input=input, capture_output=True, check=True).stdout


def public_half(private_key):
    return openssl("rsa -inform DER -RSAPublicKey_out -outform DER", private_key)


@pytest.fixture
def apply(app):
    """Has openssl apply an operation to a block."""

    def run(operation, key, block, padding="pkcs1"):
        options = f"-inkey {app.write('key.der', key)} -keyform DER -pkeyopt rsa_padding_mode:{padding}"
        return openssl(f"pkeyutl -{operation} {options}", block)

    return run


def test_openssl_accepts_our_key_and_blocks(app, apply):
    facts, *results = evaluate(app, [
        "(rsa.GenerateKey(), [rsa.KeySize, rsa.IsPrivateKey, rsa.Padding, hex(rsa.Key) == hex(rsa.PrivateKey)])",
        "hex(rsa.PrivateKey)",
        "hex(rsa.PublicKey)",
        f"hex(rsa.Encrypt({data(MESSAGE)}))",
        f"(rsa.PublicKey = rsa.PublicKey, hex(rsa.Encrypt({data(MESSAGE)})))",
        f"(rsa.Padding = 4, hex(rsa.Encrypt({data(MESSAGE)})))",
    ], SETUP)
    private, public, signed, enciphered, enciphered_oaep = map(bytes.fromhex, results)
    assert facts == [512, True, 1, True]
    description = openssl("rsa -inform DER -check -noout -text", private)
    assert b"RSA key ok" in description and b"publicExponent: 65537" in description
    assert public == public_half(private)
    assert apply("verifyrecover", private, signed) == MESSAGE
    assert apply("decrypt", private, enciphered) == MESSAGE
    assert apply("decrypt", private, enciphered_oaep, "oaep") == MESSAGE


def test_we_accept_openssl_s_key_and_blocks(app, apply):
    private = openssl("rsa -traditional -outform DER", openssl("genrsa 1024"))
    public, block = public_half(private), bytes(range(128))
    check(app, [
        (f"(rsa.PrivateKey = {data(private)}, [rsa.KeySize, hex(rsa.Key)])", [1024, private.hex()]),
        (f"hex(rsa.Decrypt({data(apply('encrypt', private, MESSAGE))}))", MESSAGE.hex()),
        (f"(rsa.PublicKey = {data(public)}, [rsa.IsPrivateKey, hex(rsa.Key)])", [False, public.hex()]),
        (f"hex(rsa.Decrypt({data(apply('sign', private, MESSAGE))}))", MESSAGE.hex()),
        (f"(rsa.Padding = 3, hex(rsa.Encrypt({data(block)})))", apply("encrypt", private, block, "none").hex()),
        ("rsa.PrivateKey", NOT_IMPLEMENTED),
    ], SETUP)


def test_errors(app):
    uses = "IsPrivateKey Key KeySize PrivateKey PublicKey Encrypt('a') Decrypt('a')".split()
    check(app, [
        *((f"rsa.{use}", NOT_IMPLEMENTED) for use in uses),
        (f"(rsa.GenerateKey('no number'), hex(rsa.Encrypt({data(bytes(53))})).length)", 128),
        (f"rsa.Encrypt({data(bytes(54))})", INVALID_ARGUMENT),
        (f"rsa.Decrypt({data(bytes(64))})", INVALID_ARGUMENT),
        ("(rsa.PublicKey = rsa.PublicKey, rsa.Padding = 2, rsa.Encrypt('a'))", INVALID_ARGUMENT),
        ("rsa.PublicKey = 'garbage'", INVALID_ARGUMENT),
        ("rsa.KeySize", NOT_IMPLEMENTED),
        ("(rsa.GenerateKey('768'), [rsa.KeySize, rsa.Padding])", [768, 2]),
        ("rsa.GenerateKey(8)", INVALID_ARGUMENT),
        ("rsa.GenerateKey(65535)", INVALID_ARGUMENT),
        ("rsa.KeySize", NOT_IMPLEMENTED),
    ], SETUP)
