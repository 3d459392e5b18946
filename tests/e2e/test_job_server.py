"""The job server, and what its workers share."""

from components import UNTIL, write_component, write_job

START = UNTIL + 'var jobs = new ActiveXObject("Tavrix.JobServer");\n'


def test_grows_to_its_limit_and_drains(app):
    write_job(app, 'Tavrix.Lock("gate"); shared.Item("sum") = shared.Item("sum") + job;')
    assert app.js(START + """
        function counts() { print([jobs.Workers, jobs.idleWorkers, jobs.queueWorks, jobs.totalWorks]); }
        print([jobs.Timeout, jobs.MaxWorkers, jobs.AutoStop]);
        jobs.Add(1000);
        jobs.Item("sum") = 0; jobs.MaxWorkers = 3;
        jobs.Create("job.wsc"); counts();
        Tavrix.Lock("gate");
        var start = new Date();
        for (var i = 1; i <= 10; ++i) jobs.Add(i);
        until(function () { return jobs.queueWorks == 7; });
        print(new Date() - start >= 80);
        Tavrix.Sleep(250); counts();
        Tavrix.Unlock("gate");
        jobs.Close(); counts(); print(jobs.Item("sum"));
    """).lines == ["10,256,false", "1,1,0,0", "true", "3,0,7,0", "0,0,0,10", "55"]


def test_stop_ends_running_jobs_and_the_next_gets_a_fresh_script(app):
    write_job(app, """
        print(job + " " + ++runs);
        Tavrix.Item("running") = job;
        if (job == "plain") for (;;) Tavrix.Sleep(1);
        if (job == "stubborn") for (;;) try { Tavrix.Sleep(1); } catch (e) {}
        if (job == "faulty") null.x();
    """, code="var runs = 0;")
    assert app.js(START + """
        function run(job) { jobs.Add(job); until(function () { return Tavrix.Item("running") == job; }); }
        jobs.MaxWorkers = 1; jobs.Create("job.wsc");
        run("plain"); jobs.Add("dropped"); jobs.Stop();
        run("stubborn"); jobs.Stop();
        run("faulty"); run("plain");
        jobs.AutoStop = true; jobs.Close(); print(jobs.Workers);
    """).lines == ["plain 1", "stubborn 1", "faulty 1", "plain 2", "0"]


def test_create_and_close_return_whatever_the_settings(app):
    write_job(app, 'if (job == "close") Tavrix.Item("jobs").Close(); else print(job);')
    write_component(app, "bad.wsc", "", 'Err.Raise 5, "", "Early"', "vbs")
    write_component(app, "deaf.wsc", '<method name="Other"/>', "")
    app.write("plain.kiv", "Function OnAccept(job, contents)\nEnd Function\n")
    app.write("mute.wsc", '<component><script><![CDATA[\nfunction OnAccept() {}\n]]></script></component>')
    assert app.js(START + """
        attempt(function () { jobs.Create("gone.wsc"); });
        attempt(function () { jobs.Create("bad.wsc"); });
        attempt(function () { jobs.Create("plain.kiv"); });
        attempt(function () { jobs.Create("mute.wsc"); });
        jobs.Create("deaf.wsc"); jobs.Add(1); jobs.Close();
        var settings = [[0, 1], [-1, 1], [10, 0], [0, -1], [2147483647, 1]];
        for (var i in settings) {
            jobs.Timeout = settings[i][0]; jobs.MaxWorkers = settings[i][1];
            jobs.Create("job.wsc"); jobs.Add(i); jobs.Close();
        }
        Tavrix.Contents.Add("jobs", jobs);
        jobs.Create("job.wsc"); jobs.Add("close");
        until(function () { return jobs.Workers == 0; });
    """).lines == [
        r"800A4005 File not found : \gone.wsc",
        r'800A4005 File "\bad.wsc", Line 3 : Early',
        r'800A4005 File "\plain.kiv", Line 1 : The file is not a script component: it has no "component" element.',
        r'800A4005 File "\mute.wsc", Line 1 : The file is not a script component: it names no language for its script.',
        *"01234",
    ]


def test_pipe_line_and_named_locks_between_workers(app):
    write_job(app, """
        if (job == shared.Item("writer")) {
            Tavrix.Lock("Turn");
            for (var i = 0; i < 2000; ++i) job.WriteLine(i);
            job.Close();
            while (!Tavrix.Item("tried")) Tavrix.Sleep(1);
        } else {
            for (var sum = 0, i = 0; i < 2000; ++i) sum += +job.ReadLine();
            print(sum + " " + Tavrix.TryLock("turn"));
            Tavrix.Item("tried") = true;
            Tavrix.Lock("turn");
            print("freed by the end of the job");
        }
    """)
    assert app.js(START + """
        var near = new ActiveXObject("Tavrix.PipeLine"), far = near.Open(1024);
        jobs.Item("writer") = near;
        jobs.Create("job.wsc"); jobs.Add(near); jobs.Add(far); jobs.Close();
    """).lines == ["1999000 false", "freed by the end of the job"]


def test_stop_ends_a_loop_that_calls_nothing(app):
    # Nothing but the engine itself can stop these, and a try block must not catch the interruption.
    write_job(app, """
        Tavrix.Item("running") = job;
        if (job == "bare") for (;;) {}
        if (job == "caught") for (;;) try { for (;;) {} } catch (e) {}
    """)
    assert app.js(START + """
        function stops(job, how) {
            jobs.Add(job);
            until(function () { return Tavrix.Item("running") == job; });
            var start = new Date();
            how();
            return new Date() - start < 1000;
        }
        jobs.MaxWorkers = 1; jobs.Create("job.wsc");
        print(stops("bare", function () { jobs.Stop(); }));
        print(stops("caught", function () { jobs.Stop(); }));
        print(stops("bare", function () { jobs.AutoStop = true; jobs.Close(); }) + " " + jobs.Workers);
    """).lines == ["true", "true", "true 0"]


def test_a_job_assigns_through_a_call(app):
    write_job(app, 'shared(job) = job + 1; shared("sum") += job;')
    assert app.js(START + """
        jobs.Item("sum") = 0; jobs.MaxWorkers = 1; jobs.Create("job.wsc");
        for (var i = 1; i <= 3; ++i) jobs.Add(i);
        jobs.Close(); print([jobs.Item(1), jobs.Item(3), jobs.Item("sum")]);
    """).lines == ["2,4,6"]
