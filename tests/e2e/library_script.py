"""Evaluates JScript expressions against the script library, many in one process."""

import json

_PRELUDE = """
var encoding = Tavrix.Encoding;
function bytes(digits) { return encoding.HexDecode(digits); }
function hex(data) { return encoding.HexEncode(data).toLowerCase(); }
function make(name) { return Tavrix.CreateObject("Tavrix." + name); }
function list(array) { return new VBArray(array).toArray(); }
function each(collection) {
    var items = [];
    for (var e = new Enumerator(collection); !e.atEnd(); e.moveNext()) items.push(e.item());
    return items;
}
function quote(value) {
    if (value === undefined || value === null) return "null";
    if (value instanceof Array) {
        var parts = [];
        for (var i = 0; i < value.length; i++) parts.push(quote(value[i]));
        return "[" + parts.join(",") + "]";
    }
    if (typeof value != "string") return String(value);
    if (/^[0-9a-f]*$/.test(value)) return '"' + value + '"';
    var units = [];
    for (var i = 0; i < value.length; i++) units.push("\\\\u" + (0x10000 + value.charCodeAt(i)).toString(16).substr(1));
    return '"' + units.join("") + '"';
}
function report(action) {
    try {
        print(quote(action()));
    } catch (error) {
        var number = error.number >>> 0;
        print(quote("error " + (number == 0x800A4005 ? error.description : number.toString(16).toUpperCase())));
    }
}
"""

INVALID_ARGUMENT = "error 80070057"
NOT_IMPLEMENTED = "error 80004001"
FAILED = "error 80004005"
TYPE_MISMATCH = "error 80028CA0"
NO_ALGORITHM = "error Algorithm not initialized."


def text(value):
    """A string literal."""
    return json.dumps(value)


def data(value):
    """An expression for a byte array."""
    return f'bytes("{value.hex()}")'


def evaluate(app, expressions, setup=""):
    """The value of each expression, in order. One that fails gives "error " and its text, or else its number."""
    calls = "".join(f"report(function () {{ return {expression}; }});\n" for expression in expressions)
    return [json.loads(line) for line in app.js(_PRELUDE + setup + "\n" + calls).lines]


def check(app, cases, setup=""):
    """Asserts that each (expression, value) pair holds."""
    assert_values(cases, evaluate(app, [expression for expression, _ in cases], setup))


def assert_values(cases, values):
    """Asserts that the expression of each (expression, value) pair gave the value that stands in the same place."""
    wrong = [
        f"{expression[:300]}\n    gave     {value!r:.300}\n    expected {expected!r:.300}"
        for (expression, expected), value in zip(cases, values, strict=True)
        if value != expected
    ]
    assert not wrong, "\n".join(wrong)
