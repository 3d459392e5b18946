"""Shell.Service: under the service manager, from the registry's lists, and at its tray icon."""

import re
import time

from components import write_job
from harness import free_port, wait_until, windows_path
from web import curl

WM_KEYDOWN, WM_COMMAND, WM_TRAY = 0x100, 0x111, 0x400
DOWN, ENTER = 0x28, 0x0D
LEFT_UP, DOUBLE_CLICK, RIGHT_UP = 0x202, 0x203, 0x205

EVENTS = """
    Sub OnServiceStart : Print "start" : End Sub
    Sub OnServiceStop : Print "stop" : End Sub
    Sub OnServicePause : Print "pause" : End Sub
    Sub OnServiceResume : Print "resume" : End Sub
    Sub OnServiceCommand(id)
        Print "command " & id
        If id = 40 Then Shell.Service.Stop
    End Sub
"""


def wait_for_lines(app, *lines):
    wait_until(lambda: app.lines[-len(lines) :] == list(lines), f"the lines {lines}")


def control(app, name, statements, setup="", **options):
    """Runs statements on the Service object in a second process."""
    source = f'With Shell.Service\n{setup}\n.Name = "{name}"\n{statements}\nEnd With'
    return app.run(app.write_vbs("control.kiv", source).name, **options)


def post(app, name, message, word=0, detail=0):
    app.run("post", name, message, word, detail, exe=app.program("desktop.exe"))


def choose_from_menu(app, name, click, position):
    post(app, name, WM_TRAY, 0, click)
    app.run("wait", "#32768", exe=app.program("desktop.exe"))
    for key in [DOWN] * position + [ENTER]:
        post(app, name, WM_KEYDOWN, key)


def registry_value(app, key, name):
    return app.reg("query", key, "/v", name).stdout


def test_life_under_the_service_manager(private_wine, app):
    port = free_port()
    app.write("web/a.txt", "served")
    app.write_vbs("my service.kiv", EVENTS + f"""
        Dim ticks, web
        Sub OnServiceTimer
            ticks = ticks + 1
            If ticks = 1 Then
                Set web = CreateObject("Tavrix.HttpServer")
                web.AddHost "", "web" : web.Create "127.0.0.1", {port} : web.Start
            End If
            If ticks = 3 Then Print "ticking" : Shell.Service.LogEvent 4, "All is well"
        End Sub
        Shell.Service.SetTimer 10
        Shell.Service "My Service", "Shown Name", "What it does"
        If IsObject(web) Then web.Close
        Print "ended"
    """)
    app.run("my service.kiv", "-INSTALL")
    wait_for_lines(app, "start", "ticking")
    assert curl(f"http://127.0.0.1:{port}/a.txt") == b"served"
    key = r"HKLM\System\CurrentControlSet\Services\My Service"
    assert 'my service.kiv" -Dispatch "My Service"' in registry_value(app, key, "ImagePath")
    assert "Shown Name" in registry_value(app, key, "DisplayName")
    assert "What it does" in registry_value(app, key, "Description")
    wait_until(lambda: "All is well" in private_wine.events)

    control(app, "My Service", ".SendCommand 2")
    wait_for_lines(app, "pause")
    control(app, "My Service", ".SendCommand 2 : .SendCommand 300 : .SendCommand 3 : .SendCommand 200")
    wait_for_lines(app, "pause", "resume", "command 200")
    assert control(app, "My Service", "Print .Installed & .Running").lines == ["TrueTrue"]

    app.run("my service.kiv", "-restart")
    wait_for_lines(app, "stop", "ended", "start", "ticking")
    assert app.run("my service.kiv", "-remove").lines == ["stop", "ended"]
    assert control(app, "My Service", ".Stop : .Remove : Print .Installed & .Running").lines == ["FalseFalse"]
    assert control(app, "My Service", ".Start", allow_events=True).events.startswith(
        'Cannot start the service "My Service" (80070424)'
    )


def test_stop_before_the_service_has_its_window(private_wine, app):
    app.write_vbs("main.kiv", EVENTS + """
        If Shell.Arguments(2) = "-Dispatch" Then
            Print "loading"
            Do Until Tavrix.FileSystem.FileExists(Tavrix.MapPath("go")) : Tavrix.Sleep 5 : Loop
        End If
        Shell.Service.RunService "Slow"
    """)
    app.run("main.kiv", "-install")
    wait_for_lines(app, "loading")
    control(app, "Slow", ".SendCommand 1")
    app.write("go", "")
    wait_for_lines(app, "start", "stop")


def test_stop_ends_a_job_that_calls_nothing(private_wine, app):
    # The job server's last release stops its running job.
    write_job(app, 'print("busy"); for (var end = new Date().getTime() + 30000; new Date().getTime() < end;) {}')
    app.write_js("main.kiv", """
        var jobs;
        function OnServiceStart() {
            jobs = new ActiveXObject("Tavrix.JobServer"); jobs.AutoStop = true;
            jobs.Create("job.wsc"); jobs.Add(1);
        }
        function OnServiceStop() { print("stop"); }
        Shell.Service.RunService("Busy");
        print("ended");
    """)
    app.run("main.kiv", "-install")
    wait_for_lines(app, "busy")
    start = time.monotonic()
    app.run("main.kiv", "-stop")
    assert time.monotonic() - start < 5
    assert app.lines == ["busy", "stop", "ended"]


def test_stop_reaches_a_busy_script_and_is_bounded(private_wine, app):
    # Busy as it starts, busy before it gets to its loop (in the other engine), and busy as it stops, which no stop may
    # cut short.
    app.write_vbs("starting.kiv", 'Sub OnServiceStart : Print "starting" : Do : Loop : End Sub\nShell.Service "Starting"')
    app.write_js("loading.kiv", """
        if (Shell.Arguments(2) == "-Dispatch") for (print("loading"); ; ) {}
        Shell.Service.RunService("Loading");
    """)
    app.write_vbs("stopping.kiv", """
        Sub OnServiceStart : Print "running" : End Sub
        Sub OnServiceStop : Print "stopping" : Do : Loop : End Sub
        Shell.Service.RunService "Stopping"
    """)
    for script in ("starting.kiv", "loading.kiv", "stopping.kiv"):
        app.run(script, "-install")
    wait_until(lambda: {"starting", "loading", "running"} <= set(app.lines), "all three to run")

    start = time.monotonic()
    env = {"TAVRIX_TEST_STOP_WAIT_MS": "4000"}
    stops = [app.start(script, "-stop", env=env) for script in ("starting.kiv", "loading.kiv")]
    stuck = app.start("stopping.kiv", "-stop", env=env, allow_events=True)
    assert [stop.wait().exit_code for stop in stops] == [0, 0]
    assert time.monotonic() - start < 4
    assert stuck.wait().exit_code == 1
    assert 'Cannot stop the service "Stopping" (800705B4)' in stuck.events
    assert "stopping" in app.lines
    for name, script in [("Starting", "starting.kiv"), ("Loading", "loading.kiv")]:
        assert control(app, name, "Print .Running").lines == ["False"]
        # The interrupted script says where it was busy.
        assert f"Error Number: 80004004\nFile: \\{script}" in private_wine.events


def check_listed_program(app, type, key, word):
    app.write_vbs("main.kiv", EVENTS + f'Shell.Service.Type = {type} : Shell.Service.RunService "Listed"')
    app.run("main.kiv", "-install")
    wait_for_lines(app, "start")
    assert f'"{windows_path(app.path / "main.kiv")}" {word} Listed' in registry_value(app, key, "Listed")

    assert app.run("main.kiv").lines == []
    app.run("main.kiv", "-stop")
    wait_for_lines(app, "start", "stop")
    assert control(app, "Listed", "Print .Installed & .Running", f".Type = {type}").lines == ["TrueFalse"]
    app.run("main.kiv", "-start")
    wait_for_lines(app, "TrueFalse", "start")
    app.run("main.kiv", "-remove")
    wait_for_lines(app, "start", "stop")
    assert control(app, "Listed", ".Remove : Print .Installed", f".Type = {type}").lines == ["False"]


def test_autostart_program(private_wine, app):
    check_listed_program(app, 0, r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run", "-AutoRun")


def test_service_on_windows_9x(windows_9x, app):
    check_listed_program(app, 1, r"HKLM\Software\Microsoft\Windows\CurrentVersion\RunServices", "-Dispatch")


def test_restart_follows_the_whole_shut_down(app):
    app.write_vbs("main.kiv", """
        Sub OnServiceStart
            If Tavrix.FileSystem.FileExists(Tavrix.MapPath("again")) Then Print "again" : Shell.Service.Stop : Exit Sub
            CreateObject("Scripting.FileSystemObject").CreateTextFile(Tavrix.MapPath("again")).Close
            Print "first" : Shell.Service.Restart
        End Sub
        Shell.Service.RunService "Again"
    """)
    # Wine's own trace of the calls: the script uses no sockets, so only start-up and shut-down start and stop them.
    env = {"WINEDEBUG": app.wine.env["WINEDEBUG"] + ",+winsock,+process"}
    first = app.run("main.kiv", env=env)
    calls = re.compile(r"^(\w+):trace:\w+:(WSAStartup version|WSACleanup|CreateProcessInternalW app)", re.MULTILINE)
    # The restarted process writes there too, and its end is the fifth call.
    found = wait_until(lambda: len(calls.findall(first.log)) == 5 and calls.findall(first.log), "the second end")
    main_thread = found[0][0]
    in_order = ["WSAStartup version", "WSACleanup", "CreateProcessInternalW app"]
    assert [call for thread, call in found if thread == main_thread] == in_order
    assert app.lines == ["first", "again"]


def test_tray_icon_and_restart(interactive, app):
    app.write_vbs("sub/main.kiv", EVENTS + 'Shell.Service.Icon = "gone.ico" : Shell.Service.RunService "Tray"')
    first = app.start(r"sub\main.kiv").wait_for_line("start")
    post(app, "Tray", WM_TRAY, 0, DOUBLE_CLICK)
    first.wait_for_line("command 0")
    post(app, "Tray", WM_TRAY, 0, LEFT_UP)

    for click, position, line in [(LEFT_UP, 2, "pause"), (RIGHT_UP, 1, "resume")]:
        choose_from_menu(app, "Tray", click, position)
        first.wait_for_line(line)

    post(app, "Tray", WM_COMMAND, 16)
    wait_for_lines(app, "stop", "start")
    post(app, "Tray", WM_COMMAND, 40)
    wait_for_lines(app, "command 40", "stop")


def test_own_commands_and_quit(interactive, app):
    script = app.start_vbs("""
        Sub OnServiceStart
            Shell.Service.AppendCommand 5, "Reserved" : Shell.Service.AppendCommand 77, "Mine"
            Shell.Service.AppendCommand -1, "" : Print "start"
        End Sub
        Sub OnServiceCommand(id) : Print id : Shell.Quit 0 : End Sub
        Shell.Service.RunService "Own"
        Print "not after Quit"
    """).wait_for_line("start")
    choose_from_menu(app, "Own", RIGHT_UP, 1)
    assert script.wait().lines == ["start", "77"]
