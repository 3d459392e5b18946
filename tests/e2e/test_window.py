"""HtmlWindow as a script sees it. What its page sees is in tests/unit/library/windows/."""

import pytest
from PIL import Image

from harness import wait_until

NEW = 'var w = Tavrix.CreateObject("Tavrix.HtmlWindow");\n'
WM_CLOSE, WM_COMMAND = 0x10, 0x111

# fmt: off
SHAPE = [
    "..####..",
    ".######.",
    "########",
    "####.###",
    "########",
    ".######.",
    "..#####.",
    "...##...",
]
# fmt: on


def write_picture(app, name, rows):
    picture = Image.new("RGBA", (len(rows[0]), len(rows)))
    picture.putdata([(200, 0, 0, 255) if pixel == "#" else (0, 0, 0, 0) for row in rows for pixel in row])
    picture.save(app.path / name, sizes=[picture.size], bitmap_format="bmp")


def test_every_property_reads_back(app):
    flags = {
        **dict.fromkeys(["AllowClose", "Caption", "ContextMenu", "MaximizeBox", "MinimizeBox", "ScrollBar"], True),
        **dict.fromkeys(["ResizAble", "Border"], True),
        **dict.fromkeys(["DropShadow", "ToolWindow", "TopMost", "WindowEdge", "Visible", "Maximized", "Minimized"], False),
    }
    source = NEW + "".join(
        f'var was = w.{name}; w.{name} = !was; var then = w.{name}; w.{name} = was; print([was, then, w.{name}]);\n'
        for name in flags
    )
    assert app.js(source).lines == ["true,false,true" if on else "false,true,false" for on in flags.values()]


def test_place_title_and_alpha(app):
    write_picture(app, "icon.ico", SHAPE)
    source = """
        function place() { print([w.Left, w.Top, w.Width, w.Height]) }
        w.MoveWindow(10, 20, 300, 200); place();
        w.Left = 11; w.Top = 21; w.Width = 301; w.Height = 201; place();
        w.MoveTo(1, 2); w.ResizeTo(400, 100); place();
        w.Border = w.ScrollBar = false;
        print([w.clientWidth, w.clientHeight]);
        w.Center();
        var left = w.Left;
        w.Width = 200; w.Center();
        print(w.Left - left);
        w.Title = "caf\\u00e9"; w.Icon = "icon.ico"; w.LayeredAlpha = 128;
        print([w.Title, w.Icon, w.LayeredAlpha]);
        w.Icon = "missing.ico"; w.LayeredAlpha = 255;
        w.Visible = true; w.Focus();
        print([w.Icon, w.LayeredAlpha, w.isActived()]);
        """
    assert app.js(NEW + source).lines == [
        "10,20,300,200",
        "11,21,301,201",
        "1,2,400,100",
        "400,100",
        "100",
        "caf\u00e9,icon.ico,128",
        "missing.ico,0,true",
    ]


def test_errors_before_and_after_closing(app):
    steps = {
        "w.LayeredAlpha = 256": "80070057",
        "w.Drag(9)": "80020005",
        "w.Browser": "80004003",
        'w.SetTransparentMask("missing.gif")': "80070002",
        'w.Open("page.htm")': "80070057",
        'w.Open("about:blank", 1)': "no",
        'w.Open("about:blank", 2)': "8000FFFF",
        "Shell.DoEvents(); if (w.Argument + w.Browser.Width < 3) throw 1": "no",
        "w.AllowClose = false; w.Close(); while (!w.isClosed()) Shell.DoEvents()": "no",
        "w.Width": "80070006",
        "w.Argument": "80070006",
        "w.ShowDialog()": "80070006",
        "w.Caption = true": "80004001",
        "w.SetMinTrackSize(1, 1)": "no",
    }
    lines = app.js(NEW + "".join(f"attempt(function () {{ {step} }});\n" for step in steps)).lines
    assert dict(zip(steps, (line.split()[0] for line in lines))) == steps


def test_the_user_ends_a_dialog(app):
    script = app.start_js(NEW + "print(typeof w.ShowDialog())")
    window_class = "Tavrix window class #0"
    app.run("wait", window_class, exe=app.program("desktop.exe"))
    app.run("post", window_class, 0x10, 0, 0, exe=app.program("desktop.exe"))
    assert script.wait().lines == ["undefined"]


def stretched(rows, x, y, dx, dy):
    wide = [row[:x] + row[x] * dx + row[x:] for row in rows]
    return wide[:y] + [wide[y]] * dy + wide[y:]


@pytest.mark.parametrize(
    "lines, size, expected",
    [("", "30, 30", SHAPE), (", 2, 3, 2, 3", "13, 12", stretched(SHAPE, 3, 2, 5, 4)), (", 3, 4, 3, 4", "10, 11", stretched(SHAPE, 4, 3, 2, 3))],
)
def test_a_mask_shapes_the_window(app, lines, size, expected):
    # Icons are the one transparent format that every platform draws.
    write_picture(app, "mask.ico", SHAPE)
    source = f'w.SetTransparentMask("mask.ico"{lines}); w.ResizeTo({size}); print(w.HWND); w.ShowDialog()'
    script = app.start_js(NEW + source)
    (handle,) = script.wait_until(lambda: script.lines)
    assert app.run("shape", handle, exe=app.program("desktop.exe")).stdout.split() == expected


def test_an_outer_dialog_closed_under_an_inner_one(app):
    # The commands of the service window run while a dialog's modal loop waits, as a page's events would.
    script = app.start_vbs("""
        Dim main, outer, inner
        Sub OnServiceStart : Print "ready" : End Sub
        Sub OnServiceCommand(id)
            Select Case id
                Case 101
                    Set main = CreateObject("Tavrix.HtmlWindow") : main.Visible = True
                    Set outer = CreateObject("Tavrix.HtmlWindow")
                    Print main.HWND & " " & outer.HWND : outer.ShowDialog : Print "outer ended"
                Case 102
                    Set inner = CreateObject("Tavrix.HtmlWindow")
                    Print inner.HWND : inner.ShowDialog : Print "inner ended"
                Case 103
                    Shell.Quit 0
            End Select
        End Sub
        Shell.Service.RunService "Dialogs"
    """).wait_for_line("ready")

    def desktop(*arguments):
        return app.run(*arguments, exe=app.program("desktop.exe")).stdout.strip()

    def command(number, lines):
        desktop("post", "Dialogs", WM_COMMAND, number, 0)
        return script.wait_until(lambda: len(script.lines) == lines and script.lines[-1], f"command {number}")

    main, outer = command(101, 2).split()
    inner = command(102, 3)
    desktop("post", "Tavrix window class #1", WM_CLOSE, 0, 0)
    wait_until(lambda: desktop("state", outer) == "gone", "the outer dialog's end")
    assert [desktop("state", window) for window in (main, inner)] == ["disabled", "enabled"]

    desktop("post", "Tavrix window class #2", WM_CLOSE, 0, 0)
    script.wait_until(lambda: script.lines[-2:] == ["inner ended", "outer ended"], "the end of both runs")
    assert desktop("state", main) == "enabled"
    desktop("post", "Dialogs", WM_COMMAND, 103, 0)
    script.wait()
