"""System.Encoding, compared with Python's library wherever the rules are the same."""

import base64
import csv
import html
import io
import random
import urllib.parse
import zlib

from library_script import INVALID_ARGUMENT, TYPE_MISMATCH, check, data, evaluate, text


def test_base32_base64_and_hex_agree_with_python(app):
    cases = []
    for sample in (random.Random(size).randbytes(size) for size in (0, 1, 2, 3, 4, 5, 6, 300)):
        for name, encode in (("Base32", base64.b32encode), ("Base64", base64.b64encode), ("Hex", base64.b16encode)):
            encoded = encode(sample).decode()
            cases.append((f"encoding.{name}Encode({data(sample)})", encoded))
            cases.append((f"hex(encoding.{name}Decode({text(encoded)}))", sample.hex()))
    two_lines = bytes(range(114))
    check(app, cases + [
        (f"encoding.Base64Encode({data(two_lines)}, 76)", base64.encodebytes(two_lines).decode().replace("\n", "\r\n")),
        ('encoding.Base32Encode("a", 4)', "MEAA\r\n====\r\n"),
        ('encoding.HexEncode("ab", 4)', "6100\r\n6200\r\n"),
        ("encoding.Base64Encode(5)", TYPE_MISMATCH),
    ])


def test_code_pages(app):
    cases = []
    for page, codec, sample in ((0, "cp1252", "é\0€"), (932, "cp932", "表a"), (65001, "utf-8", "é😀"), (-1, "utf-16-le", "é表")):
        cases.append((f"hex(encoding.StrToBin({text(sample)}, {page}))", sample.encode(codec).hex()))
        cases.append((f"encoding.BinToStr({data(sample.encode(codec))}, {page})", sample))
    check(app, cases + [
        ('encoding.BinToStr(encoding.StrToBin(""))', ""),
        ('encoding.StrToBin("a", 12345)', INVALID_ARGUMENT),
        ('encoding.BinToStr(bytes("61"), 12345)', INVALID_ARGUMENT),
        ('encoding.StrToBin("", 12345)', INVALID_ARGUMENT),
    ])


def test_a_string_can_hold_an_odd_number_of_bytes(app):
    source = 'Set e = Tavrix.Encoding : Print e.HexEncode(e.BinToStr(e.HexDecode("010203"), -1))'
    assert app.vbs(source).lines == ["010203"]


def test_deflate_is_exchanged_with_zlib(app):
    sample = random.Random(1).randbytes(20_000) + b"abc" * 20_000
    packed = zlib.compress(sample, wbits=-15)
    cut = packed[: len(packed) // 2]
    deflated, deflated_nothing, *rest = evaluate(app, [
        f"hex(encoding.Deflate({data(sample)}))",
        'hex(encoding.Deflate(""))',
        f"hex(encoding.Inflate({data(packed)}))",
        f"hex(encoding.Inflate({data(cut)}))",
        'hex(encoding.Inflate(""))',
        'encoding.Inflate(bytes("FFFF"))',
    ])
    assert zlib.decompress(bytes.fromhex(deflated), wbits=-15) == sample
    assert zlib.decompress(bytes.fromhex(deflated_nothing), wbits=-15) == b""
    assert rest == [sample.hex(), zlib.decompressobj(-15).decompress(cut).hex(), "", INVALID_ARGUMENT]


def test_escaping(app):
    sample = "".join(map(chr, range(128))) + "é€"
    quoted = urllib.parse.quote(sample, safe="*/:@", encoding="cp1252").replace("~", "%7E")
    escaped = html.escape(sample)
    check(app, [
        (f"encoding.UrlEncode({text(sample)})", quoted),
        (f"encoding.UrlDecode({text(urllib.parse.quote_plus(sample, encoding='cp1252'))})", sample),
        ('encoding.UrlDecode("%u4E2D%")', "中%"),
        ('encoding.UrlDecode("\\u4F60%20\\u0141+%E9%")', "你 Ł é%"),
        (f"encoding.HtmlEncode({text(sample)})", escaped.replace("&#x27;", "'")),
        (f"encoding.xmlEncode({text(sample)})", escaped.replace("&#x27;", "&apos;")),
        (f"eval('\"' + encoding.JSEncode({text(sample[1:])}) + '\"')", sample[1:]),
        ("""encoding.JSEncode("</a>'\\t")""", "<\\/a>\\'\\t"),
        ('encoding.FormatMessage("%1-%2 %s %% %x%", "A", "B")', "A-B A % x"),
        ('encoding.FormatMessage("%8%9%0%S", "%2", 2, 3, 4, 5, 6, 7, 8)', "89%2%2"),
        ('encoding.FormatMessage("(%3)")', "()"),
    ])


def test_sql_literals(app):
    run = app.vbs("""
        Class Named
            Public Default Property Get Name
                Name = "d'Arc"
            End Property
        End Class
        For Each value In Array("O'Neil", Null, Empty, True, 1.5, CDate(38113), CDate(38113.75), CDate(0.5), New Named)
            Print Tavrix.Encoding.SQLEncode(value)
        Next
        On Error Resume Next
        Tavrix.Encoding.SQLEncode Nothing
        Print Err.Number
    """)
    dates = ["2004-05-06", "2004-05-06 18:00:00", "12:00:00"]
    assert run.lines == ["O''Neil", "NULL", "", "-1", "1.5", *dates, "d''Arc", "438"]


def test_csv_is_exchanged_with_python(app):
    fields = ["", "plain", "a,b", 'say "hi"', "two\r\nlines", " é ", ""]
    written = io.StringIO()
    csv.writer(written).writerow(fields)
    line = written.getvalue().removesuffix("\r\n")
    check(app, [
        (f"list(encoding.CsvDecode({text(line)}))", fields),
        (f"encoding.CsvEncode(encoding.CsvDecode({text(line)}))", line),
        ("""encoding.CsvDecode('a,"b')""", "error 80070103"),
        ('encoding.CsvEncode("a")', TYPE_MISMATCH),
        ('encoding.CsvEncode(bytes("01"))', TYPE_MISMATCH),
    ])


def test_csv_quotes_a_decimal_comma(private_wine, app):
    # The user's regional settings, as the control panel keeps them: no locale of the machine is needed.
    app.reg("add", r"HKCU\Control Panel\International", "/v", "sDecimal", "/d", ",", "/f")
    run = app.vbs("""
        values = Array(5, 1.5, True, Empty)
        Print Tavrix.Encoding.CsvEncode(values)
        Print Tavrix.Encoding.CsvEncode(Array())
    """)
    assert run.lines == ['5,"1,5",True,', ""]
