"""Script components: members, loading, pooling, registration and threads."""

import pytest

from components import write_component, write_job

MEMBERS = """
    <property name="Plain"/> <property name="Alias" internalName="Plain"/>
    <property name="Twice"><get/><put internalName="Store"/></property>
    <property name="Cell" get="ReadCell" put="WriteCell"><parameter/><parameter/></property>
    <method name="Kinds" dispid="0"><parameter/><parameter/></method>
    <method name="Fail"/> <method/>
"""
CODE = {
    "vbs": """
        Dim Plain, kept : Plain = 1
        Function get_Twice() : get_Twice = kept * 2 : End Function
        Sub Store(v) : kept = v : End Sub
        Function ReadCell(a, b) : ReadCell = kept & a : End Function
        Sub WriteCell(a, b, v) : kept = a & v : End Sub
        Function Kinds(a, b) : Kinds = a & (VarType(b) = 10) * -1 : End Function
        Sub Fail() : Err.Raise 1234, "Mine", "It broke" : End Sub
        Sub Hidden() : End Sub
    """,
    "js": """
        var Plain = 1, kept;
        function get_Twice() { return kept * 2; }
        function Store(v) { kept = v; }
        function ReadCell(a, b) { return kept + a; }
        function WriteCell(a, b, v) { kept = a + v; }
        function Kinds(a, b) { return a + (arguments.length - 1); }
        function Fail() { Tavrix.LoadObject("gone.wsc"); }
        function Hidden() {}
    """,
}


@pytest.mark.parametrize("language", CODE)
def test_members(app, language):
    write_component(app, "c.wsc", MEMBERS, CODE[language], language)
    lines = app.vbs("""
        Set c = Tavrix.LoadObject("c.wsc")
        Print c.plain : c.Plain = 5 : Print c.Alias
        c.Twice = 21 : Print c.Twice
        c.Cell("a") = "b" : Print c.Cell("c")
        Print c("x")
        On Error Resume Next
        c.Hidden : Print Err.Number : Err.Clear
        c.Fail : PrintError
        Print c.Kinds("y") : PrintError
        c.Fail : PrintError
    """).lines
    failure = {"vbs": "4D2 It broke", "js": r"4005 File not found : \gone.wsc"}[language]
    # A member that the file does not declare is found, but can't be called.
    assert lines == ["1", "5", "42", "abc", "x1", "445", failure, "y1", "no error", failure]
    assert app.js('var c = Tavrix.LoadObject("c.wsc"); c.Twice = 2; print(c.Twice + c.Plain);').lines == ["5"]


def test_jscript_sees_missing_arguments_as_undefined(app):
    write_component(app, "c.wsc", '<method name="Two"><parameter/><parameter/></method>', """
        function Two(a, b) { return [typeof a, typeof b, b === undefined, b == null, "" + b].join(); }
    """)
    assert app.vbs('Set c = Tavrix.LoadObject("c.wsc") : Print c.Two(1) : Print c.Two()').lines == [
        "number,undefined,true,true,undefined",
        "undefined,undefined,true,true,undefined",
    ]


def test_reading_a_method_runs_it_only_where_functions_are_no_values(app):
    write_component(app, "js.wsc", '<method name="Act"/>', 'function Act() { print("ran"); }')
    write_component(app, "vbs.wsc", '<method name="Act"/>', "Function Act() : Act = 7 : End Function", "vbs")
    assert app.js("""
        var js = Tavrix.LoadObject("js.wsc"), vbs = Tavrix.LoadObject("vbs.wsc");
        if (js.Act) js.Act();
        print(vbs.Act);
    """).lines == ["ran", "7"]


def test_files_that_fail(app):
    app.write("xml.wsc", "<component>\n</Component>")
    app.write("private.wsc", '<component><script language="JScript"/></component>')
    app.write("broken.wsc", '<component><script language="JScript"><![CDATA[\n\nvar = ;]]></script></component>')
    app.write("empty.wsc", "")
    write_component(app, "run.wsc", '<method name="A"/>', '\n\nErr.Raise 5, "", "Early"', "vbs")
    write_component(app, "good.wsc", '<method name="A"/>', "")
    assert app.js("""
        var names = ["Gone", "xml", "private", "broken", "run"];
        for (var i in names) attempt(function () { Tavrix.LoadObject(names[i] + ".wsc"); });
        attempt(function () { Tavrix.RegisterClass("Good.wsc"); });
        var loader = new ActiveXObject("Tavrix.ScriptObject");
        print([loader.Load("empty.wsc"), loader.Load("private.wsc"), loader.Load("good.wsc")]);
    """).lines == [
        r"800A4005 File not found : \gone.wsc",
        r'800A4005 File "\xml.wsc", Line 2 : The end tag does not match the start tag : component',
        '800A4005 File "", Line 0 : ',
        r'800A4005 File "\broken.wsc", Line 3 : Syntax error',
        r'800A4005 File "\run.wsc", Line 4 : Early',
        r"800A4005 There are no components with registration info : \Good.wsc",
        "500,500,0",
    ]


def test_encodings(app):
    declarations = {"utf-8": "", "utf-8-sig": "", "utf-16": "", "cp1252": '<?xml encoding="windows-1252"?>'}
    for encoding, declaration in declarations.items():
        code = 'var Text = "é€";'
        write_component(app, f"{encoding}.wsc", '<property name="Text"/>', code, "js", "", encoding, declaration)
    script = "".join(f'print(Tavrix.LoadObject("{encoding}.wsc").Text);' for encoding in declarations)
    assert app.js(script).lines == ["é€"] * 4


def test_pooling_and_registration(app):
    class_id = "{12345678-1234-1234-1234-123456789ABC}"
    counter = 'var n = 0; function Next() { return ++n + " " + typeof Shell; }'
    head = f'<?component pool="on"?><registration progid="My.Counter" classid="{class_id}"/>'
    write_component(app, "lib/pooled.wsc", '<method name="Next"/>', counter, head=head)
    write_component(app, "lib/fresh.wsc", '<method name="Next"/>', counter)
    write_job(app, 'print(new ActiveXObject("My.Counter").Next());')
    assert app.js("""
        for (var i = 0; i < 2; ++i) print(Tavrix.LoadObject("lib/fresh.wsc").Next());
        Tavrix.RegisterClass("lib/pooled.wsc");
        print(Tavrix.LoadObject("LIB/Pooled.wsc").Next());
        print(new ActiveXObject("My.Counter").Next());
        var jobs = new ActiveXObject("Tavrix.JobServer");
        jobs.Create("job.wsc"); jobs.Add(1); jobs.Close();

        var loader = new ActiveXObject("Tavrix.ScriptObject"), made = loader.LoadObject("lib/pooled.wsc");
        print([loader.ProgID, loader.ClassID, made.Next(), made == loader.Object]);
        loader.Close();
        attempt(function () { made.Next(); });
    """).lines == [
        *["1 object", "1 object", "1 undefined", "2 undefined", "1 undefined"],
        f"My.Counter,{class_id},1 undefined,true",
        "80004001",
    ]


def test_other_threads(app):
    write_component(app, "c.wsc", '<method name="Add"/><method name="Fail"/>', """
        Dim total
        Function Add(n) : total = total + n : Add = total : End Function
        Sub Fail() : Err.Raise 1234, "Mine", "It broke" : End Sub
        Sub OnScriptEnd() : Print "ended" : End Sub
    """, "vbs")
    write_job(app, "attempt(function () { print(job.Add(1)); job.Fail(); }); attempt(function () { job.Add(1); });")
    refused = "800A000D Cannot use an instance of a script object across the different thread."
    assert app.vbs("""
        Set jobs = CreateObject("Tavrix.JobServer")
        Set c = Tavrix.LoadObject("c.wsc", True)
        Print c.Add(10)
        jobs.MaxWorkers = 0 : jobs.Create "job.wsc"
        jobs.Add c : Set c = Nothing
        jobs.Close
        Set c = Tavrix.LoadObject("c.wsc")
        jobs.Create "job.wsc" : jobs.Add c : jobs.Close
    """).lines == ["10", "11", "800A04D2 It broke", "no error", "ended", refused, refused, "ended"]


def test_main_thread_component_lets_go_of_its_callers_objects(app):
    write_component(app, "c.wsc", '<method name="Keep"/>', """
        var kept;
        function Keep(object) { kept = object; }
        function OnScriptEnd() { print(kept.Name); }
    """)
    assert app.vbs("""
        Class Thing
            Public Name
            Sub Class_Terminate() : Print "released" : End Sub
        End Class
        Set c = Tavrix.LoadObject("c.wsc", True)
        Set t = New Thing : t.Name = "called back"
        c.Keep t
        Set t = Nothing : Set c = Nothing
        Print "went on"
    """, timeout=20).lines == ["called back", "released", "went on"]
