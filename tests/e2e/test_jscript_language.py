"""JScript's values and assignments, as the language defines them, in the engine that the product runs."""

import pytest

from web import Site


@pytest.fixture(scope="module")
def site(wine, new_app):
    with new_app(wine) as app:
        yield Site(app, "host.EnableSession = false;").start()


def test_numbers_become_the_shortest_text_that_reads_back(app):
    cases = [
        ("0.1 + 0.2", "0.30000000000000004"),
        ("1 / 3", "0.3333333333333333"),
        ("-2 / 3", "-0.6666666666666666"),
        ("123.456", "123.456"),
        ("0.000001", "0.000001"),
        ("1.5e-7", "1.5e-7"),
        ("Math.pow(2, 60)", "1152921504606847000"),
        ("1e21", "1e+21"),
        ("-1.5e300", "-1.5e+300"),
        ("Number.MAX_VALUE", "1.7976931348623157e+308"),
        ("Number.MIN_VALUE", "5e-324"),
    ]
    script = "".join(f"x = {expression}; print(String(x) + ' ' + (String(x) === '' + x) + ' ' + (parseFloat(String(x)) === x)"
                     f" + ' ' + (Number(String(x)) === x) + ' ' + (eval(String(x)) === x));\n"
                     for expression, _ in cases)
    assert app.js(script).lines == [f"{text} true true true true" for _, text in cases]


def test_text_becomes_the_nearest_number(app):
    assert app.js("""
        print([parseFloat("0.30000000000000004") === 0.1 + 0.2, 0.30000000000000004 === 0.3,
               parseFloat("4.9406564584124654e-324") === Number.MIN_VALUE, 5e-324 > 0]);
        print([Number("1.5e3"), +"-2.5E-3", Number(" 12 "), Number(".5"), isNaN(Number(".")), isNaN(+"1e5x"),
               parseFloat("  -2.5e-3xyz"), parseFloat("0x10"), parseFloat("12e")]);
    """).lines == ["true,false,true,true", "1500,-0.0025,12,0.5,true,true,-0.0025,0,12"]


def test_the_constants_of_number(app):
    assert app.js("""
        print([Number.MAX_VALUE * 2, Number.MIN_VALUE / 2, isNaN(Number.NaN),
               Number.POSITIVE_INFINITY, Number.NEGATIVE_INFINITY]);
        Number.MAX_VALUE = 1;
        var names = [];
        for (var name in Number) names.push(name);
        print(String(Number.MAX_VALUE) + " " + names.length);
    """).lines == ["Infinity,0,true,Infinity,-Infinity", "1.7976931348623157e+308 0"]


def test_a_date_becomes_a_date_of_the_platform(app):
    assert app.js("""
        var d = new Date(2024, 1, 29, 13, 45, 10), v = d.getVarDate();
        print(typeof v + " " + (new Date(v).getTime() === d.getTime()));
        var dates = new ActiveXObject("Scripting.Dictionary");
        dates.Add("when", v);
        print(typeof dates("when") + " " + new Date(dates("when")).getDate());
        attempt(function () { Date.prototype.getVarDate.call({}); });
    """).lines == ["date true", "date 29", "800A138E '[object]' is not a date object"]


def test_a_cookie_key_set_through_two_calls_in_a_jscript_page(site):
    answer = site.js('Response.Cookies("pref")("lang") = "en"; Response.Write("ok");')
    assert (answer.status, answer.text, answer.cookies) == (200, "ok", ["pref=lang=en; path=/"])
