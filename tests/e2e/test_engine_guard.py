"""No script text, however wrong, ends the process: every script of this suite, and mutants of them, through both
engines, with an eye on the process."""

import ast
import random
import re
import subprocess
import time
from pathlib import Path

from components import write_component, write_job
from harness import DEADLINE, HERE, ROOT, windows_path
from web import Site

MUTANTS = 1500
# Shapes that no test needs but that engines have stumbled over: assignments to what can't take one.
SEEDS = [
    "Me = 1", "(x) = 1", "Set (x) = Nothing", "Me(1) = 2", "(x)(1) = 2", "x(1)(2) = 3", "Set x(1)(2) = Nothing",
    "Set d = CreateObject(\"Tavrix.Dictionary\")\nd(1)(2)(3) = 4", "x = Array(Array(1))\nx(0)(0) = 2\n(x(0))(0) = 3",
    "d = 1\nd(\"k\") = 7", "f() = 1", "x.y(1)(2) = 3", "With x\n.y(1)(2) = 3\nEnd With",
]
# A script that runs longer than this is only slow: it is skipped, and the rest go on.
SLOW = 2

RUNNER = """
    var first = parseInt(Shell.Arguments(2), 10), count = parseInt(Shell.Arguments(3), 10);
    for (var i = first; i < count; ++i) {
        var vbs = Tavrix.FileSystem.FileExists(Tavrix.MapPath("guard/" + i + ".vbs"));
        print("start " + i);
        var script = new ActiveXObject("Tavrix.Script");
        script.Language = vbs ? "VBScript" : "JScript";
        if (script.Load("guard/" + i + (vbs ? ".vbs" : ".js")) == 0) script.Run();
        script.Close();
    }
    print("done");
"""

# Words and marks that each language gives meaning to, for the mutants.
VBS_WORDS = "If Then Else ElseIf End Sub Function Class Property Get Let Set Dim ReDim Preserve For Each In To Step Next "
VBS_WORDS += "Do Loop While Until Wend Select Case With Call Exit Me New Nothing Empty Null Not And Or Is Mod "
VBS_WORDS += "On Error Resume GoTo 0 Public Private Default Const Option Explicit ( ) , . : = & + - * / \\ ^ < > _ \n \" '"
JS_WORDS = "if else for in while do function return var new this delete typeof instanceof switch case default break "
JS_WORDS += "continue try catch finally throw with void null undefined true false ( ) { } [ ] , . ; : = == === ! ? + - "
JS_WORDS += "* / % ++ -- && || < > / \n \" ' 0 1e9"


def suite_texts():
    """Every text in the suite's tests that may be a script, and the example application."""
    for path in sorted(HERE.glob("*.py")):
        for node in ast.walk(ast.parse(path.read_text())):
            if isinstance(node, ast.Constant) and isinstance(node.value, str):
                yield node.value
            elif isinstance(node, ast.JoinedStr):
                yield "".join(part.value if isinstance(part, ast.Constant) else "1" for part in node.values)
    for path in sorted((ROOT / "examples").rglob("*")):
        if path.suffix in (".kiv", ".asp", ".inc", ".wsc"):
            yield path.read_text(errors="replace")


def code_of(text):
    """The script in a page or component, or the text itself."""
    blocks = re.findall(r"<%(=?)(.*?)(?:%>|$)", text, re.DOTALL)
    cdata = re.findall(r"<!\[CDATA\[(.*?)\]\]>", text, re.DOTALL)
    if cdata:
        return "\n".join(cdata)
    if blocks:
        return "\n".join(f"Response.Write({code})" if equals else code for equals, code in blocks)
    return text


def corpus():
    """Each script as (language, text): the suite's own under both engines, then the mutants."""
    seen = set()
    for text in map(code_of, suite_texts()):
        text = text.replace("#language JScript\r", "")
        if len(text) >= 8 and any(c in text for c in "=(\n") and text not in seen:
            seen.add(text)
    seeds = sorted(seen) + SEEDS
    scripts = [(language, text) for text in seeds for language in ("vbs", "js")]
    chance = random.Random(22)
    for _ in range(MUTANTS):
        language = chance.choice(("vbs", "js"))
        tokens = re.findall(r"\w+|\s+|\S", chance.choice(seeds))
        words = (VBS_WORDS if language == "vbs" else JS_WORDS).split(" ")
        for _ in range(chance.randint(1, 4)):
            at = chance.randrange(len(tokens) + 1)
            change = chance.randrange(4)
            if change == 0 and at < len(tokens):
                del tokens[at]
            elif change == 1 and at < len(tokens):
                tokens.insert(at, tokens[at])
            elif change == 2 and at + 1 < len(tokens):
                tokens[at], tokens[at + 1] = tokens[at + 1], tokens[at]
            else:
                tokens.insert(at, " " + chance.choice(words) + " ")
        scripts.append((language, "".join(tokens)))
    return scripts


def run_from(app, first, count):
    """Runs the scripts from `first` on, until they are done or one is slow or ends the process. Returns the last
    one started, and how the run went: "done", "slow" or "ended"."""
    printed = len(app.lines)
    with (app.path / "runner.out").open("wb") as output:
        process = subprocess.Popen(
            [app.wine.env["WINE"], windows_path(app.exe), "runner.kiv", str(first), str(count)],
            env=app.wine.env,
            cwd=app.path,
            stdin=subprocess.DEVNULL,
            stdout=output,
            stderr=output,
        )
    last, since = first - 1, time.monotonic()
    try:
        while True:
            lines = app.lines[printed:]
            started = [int(line.split()[1]) for line in lines if line.startswith("start ")]
            if started and started[-1] != last:
                last, since = started[-1], time.monotonic()
            if "done" in lines:
                return last, "done"
            if process.poll() is not None:
                return last, "ended"
            if time.monotonic() - since > SLOW:
                return last, "slow"
            time.sleep(0.02)
    finally:
        process.kill()
        process.wait()


def test_no_script_ends_the_process(app):
    scripts = corpus()
    assert len(scripts) > 2 * MUTANTS
    for number, (language, text) in enumerate(scripts):
        app.write(f"guard/{number}.{language}", text, "utf-8")
    app.write_js("runner.kiv", RUNNER)
    ended, first, deadline = [], 0, time.monotonic() + 20 * DEADLINE
    while first < len(scripts):
        assert time.monotonic() < deadline, f"the guard took too long, at script {first}"
        last, outcome = run_from(app, first, len(scripts))
        if outcome == "done":
            break
        if outcome == "ended":
            log = (app.path / "runner.out").read_text(errors="replace")
            ended.append((last, *scripts[last], log[-600:]))
        first = max(last + 1, first + 1)
    assert not ended, "\n\n".join(f"script {n} ({language}):\n{text}\n--- it ended with\n{log}" for n, language,
                                   text, log in ended)


# Byte, Integer and Long at and beside their limits, and every operator on two of them.
INTEGER_OPERATORS = """
    On Error Resume Next
    values = Array(CByte(0), CByte(1), CByte(255), CInt(-32768), CInt(-1), CInt(0), CInt(1), CInt(32767), _
        CLng(-2147483648), CLng(-1), CLng(0), CLng(1), CLng(2147483647))
    Function Apply(a, op, b)
        Select Case op
            Case 0: Apply = a + b
            Case 1: Apply = a - b
            Case 2: Apply = a * b
            Case 3: Apply = a / b
            Case 4: Apply = a \\ b
            Case 5: Apply = a Mod b
            Case 6: Apply = a ^ b
            Case 7: Apply = a And b
            Case 8: Apply = a Or b
            Case 9: Apply = a Xor b
            Case 10: Apply = a Eqv b
            Case 11: Apply = a Imp b
            Case 12: Apply = -a
            Case 13: Apply = Abs(a)
            Case 14: Apply = Sgn(a) * Fix(a) \\ Int(b)
        End Select
    End Function
    count = 0
    For Each a In values
        For Each b In values
            For op = 0 To 14
                Err.Clear
                r = Apply(a, op, b)
                count = count + 1
            Next
        Next
    Next
    Print count
    Sub Try(a, op, b)
        On Error Resume Next
        r = Apply(a, op, b)
        If Err.Number = 0 Then Print TypeName(r) & " " & r Else Print Err.Number
    End Sub
    Try CLng(-2147483648), 4, CLng(-1)
    Try CInt(-32768), 4, CInt(-1)
    Try CLng(-2147483648), 4, CInt(-1)
    Try CInt(-32768), 4, CLng(-1)
    Try CLng(-2147483648), 5, CLng(-1)
    Try CInt(-32768), 5, CInt(-1)
    Try CByte(255), 4, CByte(1)
    Try CLng(7), 4, CLng(0)
    Try CByte(7), 5, CByte(0)
    Try CLng(-2147483648), 12, 0
    x = CLng(Shell.Arguments(2)) \\ CLng(Shell.Arguments(3))
    Print Err.Number
"""


def test_integer_operators_at_the_limits_of_each_type_raise_errors(app):
    assert app.vbs(INTEGER_OPERATORS, "-2147483648", "-1").lines == [
        str(13 * 13 * 15), "6", "Long 32768", "6", "Long 32768", "Long 0", "Integer 0", "Byte 255", "11", "11",
        "Double 2147483648", "6",
    ]
    assert app.js("""
        var values = [-2147483648, -1, 0, 1, 2147483647], out = [];
        for (var a in values) for (var b in values) {
            var x = values[a], y = values[b];
            out.push((x % y) | 0, (x / y) | 0, x >> y, x >>> y, x << y, Math.floor(x / y) | 0);
        }
        print(out.length + " " + (-2147483648 % -1) + " " + ((-2147483648 / -1) | 0));
    """).lines == ["150 0 -2147483648"]


# Patterns that can match no text: (pattern, MultiLine, text).
EMPTY_MATCHES = [
    ("x*", False, "abc"), ("\\s*", False, "a b"), ("$", False, "ab"), ("\\b", False, "ab cd"), ("^", True, "a\nb"),
    ("$", True, "a\nb"), ("(x*)*", False, "xay"), ("a*?", False, "aa"), ("", False, "ab"), ("(?:)", False, ""),
]


def test_regular_expressions_that_match_no_text_end_with_global_on_and_off(app):
    cases = "\n".join(f'Walk "{p}", {multi}, "{t}"'.replace("\n", '" & vbLf & "') for p, multi, t in EMPTY_MATCHES)
    lines = app.vbs(f"""
        Sub Walk(pattern, multi, text)
            Set r = New RegExp
            r.Pattern = pattern : r.MultiLine = multi
            For Each g In Array(False, True)
                r.Global = g
                Print Replace(r.Replace(text, "-"), vbLf, "|") & " " & r.Execute(text).Count & " " & r.Test(text)
            Next
        End Sub
        {cases}
    """).lines
    assert len(lines) == 2 * len(EMPTY_MATCHES)
    assert lines[:2] == ["-abc 1 True", "-a-b-c- 4 True"]
    assert lines[8:10] == ["-a|b 1 True", "-a|-b 2 True"]
    assert lines[6:8] == ["-ab cd 1 True", "-ab- -cd- 4 True"]


RECURSION = """
    Sub Deeper : Deeper : End Sub
    Function Deepest(n) : Deepest = Deepest(n + 1) : End Function
    Class Node
        Sub Walk : Me.Walk : End Sub
    End Class
    Sub Report(what)
        Print what & " " & Err.Number & " " & Err.Description
        Err.Clear
    End Sub
    Sub All
        On Error Resume Next
        Deeper : Report "sub"
        x = Deepest(0) : Report "function"
        Set node = New Node : node.Walk : Report "method"
        Execute "Deeper" : Report "execute"
        Set deep = Tavrix.LoadObject("deep.wsc")
        deep.Walk : Report "component"
    End Sub
"""
RECURSION_ANSWERS = [f"{what} 28 Out of stack space" for what in ("sub", "function", "method", "execute", "component")]


def test_recursion_without_end_fails_on_every_thread_that_runs_scripts(app):
    write_component(app, "deep.wsc", '<method name="Walk"/>', "Sub Walk : Walk : End Sub", "vbs")
    job = RECURSION + "Sub OnAccept(job, shared) : All : End Sub"
    write_component(app, "job.wsc", '<method name="OnAccept"/>', job, "vbs")
    assert app.vbs(RECURSION + """
        All
        Set jobs = CreateObject("Tavrix.JobServer")
        jobs.Create "job.wsc" : jobs.Add 1 : jobs.Close
    """).lines == RECURSION_ANSWERS * 2
    page = Site(app).start().page("<% Sub Deeper : Deeper : End Sub\nOn Error Resume Next : Deeper : Response.Write Err.Number %>")
    assert (page.status, page.text) == (200, "28")
    assert app.js("""
        function deeper() { deeper(); }
        function called() { called.call(); }
        function sorted() { [2, 1].sort(sorted); }
        function converted() { return { toString: converted } + ""; }
        // A function of another function that eval calls.
        var evaluated = (function () { function inner() { eval("inner()"); } return inner; })();
        var all = [deeper, called, sorted, converted, evaluated];
        for (var i in all) try { all[i](); } catch (e) { print(e.number + " " + e.message); }
    """).lines == ["-2146828260 Out of stack space"] * 5


# Arrays that hold themselves, and values nested deeply at run time: converting one to text, or looking through a
# chain of prototypes too long for the stack, fails as "Out of stack space", and dropping one frees it.
NESTED = """
    function holding() { var a = [1]; a.push(a); return a; }
    function nested(wrap) { var a = []; for (var i = 0; i < 100000; i++) a = wrap(a); return a; }
    function array(a) { return [a]; }
    var cases = {
        join: function () { holding().join(); },
        toString: function () { holding().toString(); },
        toLocaleString: function () { holding().toLocaleString(); },
        String: function () { String(holding()); },
        nested: function () { nested(array) + ""; },
        prototypes: function () { nested(function (o) { function F() {} F.prototype = o; return new F(); }).missing; },
        dropped: function () {
            nested(array);
            nested(function (o) { return {o: o}; });
            nested(function (f) { return function () { return f; }; });
        }
    };
    function all() {
        var out = [];
        for (var name in cases) {
            try { cases[name](); out.push(name + " freed"); } catch (e) { out.push(name + " " + e.number); }
        }
        return out;
    }
"""
FAILING = ("join", "toString", "toLocaleString", "String", "nested", "prototypes")
NESTED_ANSWERS = [f"{name} -2146828260" for name in FAILING] + ["dropped freed"]


def test_values_that_hold_themselves_or_nest_deeply_fail_to_convert_and_are_freed_on_every_thread(app):
    write_job(app, "print(all().join('\\r\\n'));", code=NESTED)
    assert app.js(NESTED + """
        print(all().join("\\r\\n"));
        var jobs = new ActiveXObject("Tavrix.JobServer");
        jobs.Create("job.wsc");
        jobs.Add(1);
        jobs.Close();
    """).lines == NESTED_ANSWERS * 2
    page = Site(app).start().js(NESTED + "Response.Write(all().join('\\n'));")
    assert (page.status, page.text.split("\n")) == (200, NESTED_ANSWERS)


# A list of instances long enough that freeing each inside the one before would overflow the stack; the main script
# drops such a list of dictionaries too.
LINKED = """
    Dim ended : ended = 0
    Class Link
        Public nextLink
        Sub Class_Terminate : ended = ended + 1 : End Sub
    End Class
    Function Dropped()
        Dim head, last, i
        Set head = New Link : Set last = head
        For i = 1 To 100000 : Set last.nextLink = New Link : Set last = last.nextLink : Next
        Set last = Nothing : Set head = Nothing
        Dropped = ended
    End Function
"""


def test_instances_and_dictionaries_linked_deeply_are_freed_on_every_thread(app):
    job = LINKED + "Sub OnAccept(job, shared) : Print Dropped() : End Sub"
    write_component(app, "job.wsc", '<method name="OnAccept"/>', job, "vbs")
    assert app.vbs(LINKED + """
        Print Dropped()
        Set jobs = CreateObject("Tavrix.JobServer")
        jobs.Create "job.wsc" : jobs.Add 1 : jobs.Close
        Set head = CreateObject("Scripting.Dictionary") : Set last = head
        For i = 1 To 20000 : last.Add "next", CreateObject("Scripting.Dictionary") : Set last = last("next") : Next
        Set last = Nothing : Set head = Nothing
        Print "dictionaries freed"
    """).lines == ["100001"] * 2 + ["dictionaries freed"]
    page = Site(app).start().page("<%" + LINKED + "Response.Write Dropped() %>")
    assert (page.status, page.text) == (200, "100001")


def test_arrays_nested_too_deeply_to_copy_fail_and_are_freed(app):
    # Each pass copies the array whole, and copying goes as deep as the array.
    assert app.vbs("""
        On Error Resume Next
        a = Array(1)
        Do : a = Array(a) : Loop Until Err.Number <> 0
        Print Err.Number & " " & Err.Description
        Err.Clear
        Print IsArray(a(0)(0)) & " " & Err.Number
        a = Empty
    """).lines == ["28 Out of stack space", "True 0"]


def rss(process):
    status = Path(f"/proc/{process.id}/status").read_text()
    return int(re.search(r"RssAnon:\s+(\d+)", status)[1])


def test_bad_text_in_eval_and_execute_keeps_no_memory(app):
    process = app.start_vbs("""
        On Error Resume Next
        big = String(10000, "x") & " = ("
        Sub Round(n)
            For i = 1 To n
                x = Eval("1 +")
                Execute "If Then"
            Next
            For i = 1 To n \\ 25 : ExecuteGlobal big : Next
        End Sub
        Sub Await(name)
            Do Until Tavrix.FileSystem.FileExists(Tavrix.MapPath(name)) : Tavrix.Sleep 5 : Loop
        End Sub
        Round 2000
        Print "warm" : Await "go"
        Round 50000
        Err.Clear : Print "done" : Await "end"
    """)
    process.wait_for_line("warm")
    before = rss(process)
    app.write("go", "")
    process.wait_for_line("done")
    after = rss(process)
    app.write("end", "")
    process.wait()
    assert after - before < 2048, f"{after - before} KB more after 100,000 bad texts and 2,000 of 10 KB"


# Texts that nest deeply without brackets, or with them, in every shape that the compilers walk: (piece, middle,
# closing), each piece and closing repeated DEPTH times around the middle. The left-deep chains pass the parsers, so
# they fail as "Out of stack space"; the others meet the parsers' own limit of depth first.
DEPTH = 100000
VBS_SHAPES = {
    "sum": ("1+", "1", ""), "concatenation": ("1 & ", "1", ""), "comparison": ("1 < ", "1", ""),
    "members": ("", "x", ".y"), "negation": ("- ", "1", ""), "not": ("Not ", "1", ""), "calls": ("f(", "1", ")"),
}
VBS_DEEP = """
    Function Deep(piece, middle, closing)
        Deep = Replace(Space(%d), " ", piece) & middle & Replace(Space(%d), " ", closing)
    End Function
    Sub Try(name, text)
        On Error Resume Next
        Err.Clear : x = Eval(text) : Out name & " eval " & Err.Number
        Err.Clear : Execute "x = " & text : Out name & " execute " & Err.Number
        Err.Clear : ExecuteGlobal "x = " & text : Out name & " global " & Err.Number
    End Sub
""" % (DEPTH, DEPTH) + "".join(f'    Try "{name}", Deep("{p}", "{m}", "{c}")\n' for name, (p, m, c) in VBS_SHAPES.items())
JS_SHAPES = {
    "sum": ("1+", "1", ""), "comparison": ("1==", "1", ""), "comma": ("1,", "1", ""), "members": ("", "x", ".y"),
    "negation": ("- ", "1", ""), "not": ("!", "1", ""), "complement": ("~", "1", ""), "calls": ("f(", "1", ")"),
    "arrays": ("[", "1", "]"), "conditional": ("1?1:", "1", ""),
}
JS_DEEP = """
    function deep(piece, middle, closing) { return Array(%d).join(piece) + middle + Array(%d).join(closing); }
    var shapes = %s;
    for (var name in shapes) {
        var text = deep.apply(null, shapes[name]), number = 0;
        try { eval(text); } catch (e) { number = e.number; }
        report(name + " eval " + number);
        number = 0;
        try { Function(text); } catch (e) { number = e.number; }
        report(name + " function " + number);
    }
""" % (DEPTH + 1, DEPTH + 1, repr({name: list(shape) for name, shape in JS_SHAPES.items()}).replace("'", '"'))
LEFT_DEEP = {"sum", "concatenation", "comparison", "members", "comma"}


def check_deep(lines, shapes, ways, out_of_stack):
    """Every shape answers an error each way; the left-deep ones answer "Out of stack space"."""
    assert lines[-1] == "alive", lines
    answers = {tuple(line.rsplit(" ", 2)[:2]): int(line.rsplit(" ", 1)[1]) for line in lines[:-1]}
    assert set(answers) == {(name, way) for name in shapes for way in ways}
    assert all(number != 0 for number in answers.values()), answers
    assert {key: n for key, n in answers.items() if key[0] in LEFT_DEEP} == {
        key: out_of_stack for key in answers if key[0] in LEFT_DEEP}


def test_deeply_nested_text_fails_to_compile_on_every_thread_that_runs_scripts(app):
    vbs_ways, js_ways = ("eval", "execute", "global"), ("eval", "function")
    check_deep(app.vbs("Sub Out(s) : Print s : End Sub" + VBS_DEEP + "Print \"alive\"").lines, VBS_SHAPES, vbs_ways, 28)
    check_deep(app.js("function report(s) { print(s); }" + JS_DEEP + "print('alive');").lines, JS_SHAPES, js_ways,
               -2146828260)
    site = Site(app).start()
    page = site.page("<% Sub Out(s) : Response.Write s & vbLf : End Sub" + VBS_DEEP + "Out \"alive\" %>")
    assert page.status == 200
    check_deep(page.text.split("\n")[:-1], VBS_SHAPES, vbs_ways, 28)
    page = site.js("function report(s) { Response.Write(s + '\\n'); }" + JS_DEEP + "report('alive');")
    assert page.status == 200
    check_deep(page.text.split("\n")[:-1], JS_SHAPES, js_ways, -2146828260)
    # A page whose own text is such a sum fails alone, and the server goes on.
    assert site.page("<% x = " + "1+" * DEPTH + "1 %>").status == 500
    assert site.js("Response.Write(" + "1+" * DEPTH + "1)").status == 500
    answer = site.page("<%= 1+1 %>")
    assert (answer.status, answer.text) == (200, "2")
