"""No script text, however wrong, ends the process: every script of this suite, and mutants of them, through both
engines, with an eye on the process."""

import ast
import random
import re
import subprocess
import time
from pathlib import Path

from harness import DEADLINE, HERE, ROOT, windows_path

MUTANTS = 1500
# Shapes that no test needs but that engines have stumbled over: assignments to what can't take one.
SEEDS = [
    "Me = 1", "(x) = 1", "Set (x) = Nothing", "Me(1) = 2", "(x)(1) = 2", "x(1)(2) = 3", "Set x(1)(2) = Nothing",
    "Set d = CreateObject(\"Tavrix.Dictionary\")\nd(1)(2)(3) = 4", "x = Array(Array(1))\nx(0)(0) = 2\n(x(0))(0) = 3",
    "d = 1\nd(\"k\") = 7", "f() = 1", "x.y(1)(2) = 3", "With x\n.y(1)(2) = 3\nEnd With",
]
# A script that runs longer than this is only slow: it is skipped, and the rest go on.
SLOW = 5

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
