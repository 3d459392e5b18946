"""Database and Recordset, against the sqlite3 program."""

import struct
import subprocess

import pytest

OPEN = 'Set db = CreateObject("Tavrix.Database") : db.Open "data.db"\n'
TWELVE_ROWS = "with recursive t(n) as (select 0 union all select n + 1 from t where n < 11) select n, 'r' || n Name from t"


def sqlite3(app, sql):
    command = ["sqlite3", "-cmd", ".timeout 10000", app.path / "data.db", sql]
    return subprocess.run(command, check=True, capture_output=True, encoding="utf-8").stdout.splitlines()


def test_values_from_sqlite3(app):
    sqlite3(app, """
        create table t(v);
        insert into t values (-5), (1.5), ('größe 中文 😀'), (null), (4294967296), (-9007199254740993), (x'00ff41')
    """)
    assert app.vbs(OPEN + """
        Set rs = db.Execute("select v from t")
        For i = 1 To 6 : Print VarType(rs(0)) & " " & rs("V") : rs.MoveNext : Next
        Set f = CreateObject("Tavrix.File") : f.Create "blob.bin" : f.Write rs(0)
    """).lines == ["3 -5", "5 1.5", "8 größe 中文 😀", "1 ", "5 4294967296", "14 -9007199254740993"]
    assert (app.path / "blob.bin").read_bytes() == b"\0\xffA"


def test_jscript_reads_decimals(app):
    # SQLite's integers beyond 2^53 come as decimals; JScript takes the nearest double.
    sqlite3(app, "create table t(v); insert into t values (-9007199254740993), (123456789012345678)")
    assert app.js("""
        var db = new ActiveXObject("Tavrix.Database"); db.Open("data.db");
        var rs = db.Execute("select v from t"), first = rs(0);
        print([typeof first, first === -9007199254740992, first + 1 === -9007199254740991, first < 0]);
        rs.MoveNext(); print(rs(0) / 2 === 61728394506172840);
    """).lines == ["number,true,true,true", "true"]


def test_update_binds_its_values(app):
    table = '"o\'dd ""t"'
    sqlite3(app, f"""create table {table} ("a]"");--", kept default 'default')""")
    app.write("blob.bin", b"\0\xff")
    app.vbs(OPEN + """
        Set f = CreateObject("Tavrix.File") : f.Open "blob.bin"
        Set t = db.GetTable("o'dd " & Chr(34) & "t")
        For Each v In Array("'); drop table x; -- é", "", True, 3.0, 0.1 + 0.2, CSng(1.1), CCur(2.5), f.Read, _
                            CDate(38063.5), CDate(38063), CDate(0.25))
            t.AddNew : t(0) = v : t("KEPT") = Null : t.Update
        Next
    """)
    assert sqlite3(app, f"""select quote("a]"");--") from {table} where kept = 'default' and rowid <> 5""") == [
        "'''); drop table x; -- é'",
        *["''", "-1", "3", "1.1", "2.5", "X'00FF'"],
        *["'2004-03-17 12:00:00'", "'2004-03-17'", "'06:00:00'"],
    ]
    assert sqlite3(app, f"""select "a]"");--" = 0.1 + 0.2 from {table} where rowid = 5""") == ["1"]


def test_window_cursor_and_chain(app):
    assert app.vbs(OPEN + f"""
        Sub Show : Print rs.AbsolutePosition & " " & rs.BOF & " " & rs.EOF : End Sub
        Set rs = db.Execute("{TWELVE_ROWS}; -- note" & vbLf & "select 1 union select 2;  ", 9, 2147483647)
        Print rs.FirstPosition & " " & rs.RecordCount & " " & rs.ResultCount & " " & rs.Fields.Count & rs.Fields(2)
        Show : rs.MovePrevious : rs.MovePrevious : Show
        rs.MoveLast : Print rs("name") : rs.MoveNext : rs.MoveNext : Show
        rs.Move -2147483647 : Show : rs.AbsolutePosition = 10 : Print rs.Value(1) : rs.MoveFirst : Print rs(0)
        Print rs.NextRecordset.RecordCount
        Set rs = db.Execute("{TWELVE_ROWS}", 20, 1) : Show
        Print db.Execute("{TWELVE_ROWS}", 1, 2).RecordCount & (db.Execute(" ") Is Nothing)
        Set rs = db.Execute(Replace(Space(50000), " ", "select 1;")) : Set rs = Nothing
    """).lines == [
        "9 3 12 2Name",
        *["9 False False", "8 True False", "r11", "12 False True", "8 True False", "r10", "9"],
        *["2", "12 True True", "2True"],
    ]


def test_errors(app):
    calls = {
        'db.Execute("select 1")': "80004001",
        'db.Open("gone/x.db")': "800A4005 unable to open database file",
        'db.Open("data.db")': "80004001",
        'db.Close(); db.Open("data.db", 5)': "80070057",
        'db.Execute("create table t(a unique); insert into t values (1); insert into t values (1); drop table t")':
            "800A4005 UNIQUE constraint failed: t.a",
        'db.Execute("select 1 union all select abs(-9223372036854775808)")': "800A4005 integer overflow",
        'db.Execute("delete from t\\0 where 0")': "80070057",
        'db.Execute("select 1", -1)': "80070057",
        'db.GetTable("t] where 1; --")': "80070057",
        'db.GetTable("t").MoveNext()': "80004001",
        'db.GetTable("t").Update()': '800A4005 near ")": syntax error',
        'db.Execute("select a from t").AddNew()': "80004001",
        'db.Execute("select a from t").NextRecordset': "80004001",
        'db.Execute("select a from t").Value(1)': "8002000B",
        'db.Execute("select a from t").Value("b")': "80070057",
        'db.Execute("select a from t where 0").Value(0)': "8002000B",
        'db.Execute("begin; select 1").EOF': "80004001",
    }  # fmt: skip
    source = "".join(f"attempt(function () {{ {call}; }});\n" for call in calls)
    lines = app.js('var db = new ActiveXObject("Tavrix.Database");\n' + source).lines
    assert [line[: len(expected)] for line, expected in zip(lines, calls.values(), strict=True)] == list(calls.values())
    assert sqlite3(app, "select a from t") == ["1"]


def test_transactions_settings_and_statistics(app):
    assert app.vbs(OPEN + """
        Set made = db.Execute("create table t(a)")
        Print made.WriteTimes = db.TotalWriteTimes And made.WriteBytes >= 8192 And db.TotalExecTime >= made.ExecTime
        db.BeginTrans : db.Execute "insert into t values (zeroblob(100000))" : db.RollbackTrans
        db.BeginTrans : db.Execute "insert into t values (7)" : db.CommitTrans : db.Shrink
        Print db.Synchronous : db.CommandTimeout = 32767 : Print db.CommandTimeout
        db.Close : Print db.CommandTimeout & " " & db.TotalWriteBytes & " " & db.TotalReadTimes
        db.Open "data.db", 0 : Print db.Synchronous
        before = db.TotalReadBytes : Set rs = db.Execute("select sum(a), count(*) from t")
        Print rs(0) & rs(1) & " " & (rs.ReadBytes = db.TotalReadBytes - before) & (rs.ReadBytes >= 4096) & rs.WriteTimes
    """).lines == ["True", "2", "32767", "5000 0 0", "0", "71 TrueTrue0"]


def test_times_are_whole_milliseconds_times_a_thousandth(app):
    # 9 ms is one of the counts for which that differs from a division by 1000.
    app.vbs(OPEN + f'db.Execute("{TWELVE_ROWS}").Save "rs.bin"')
    app.write("rs.bin", (app.path / "rs.bin").read_bytes()[:-8] + struct.pack("<q", 9))
    assert app.vbs(OPEN + """
        Set rs = CreateObject("Tavrix.Recordset") : rs.Load "rs.bin"
        Print "" & (rs.ExecTime = 9 * 0.001) & (rs.ExecTime = 9 / 1000)
        Do While telling < 3
            Set rs = db.Execute("with recursive t(n) as (select 0 union all select n + 1 from t where n < 5000) select count(*) from t")
            For Each seconds In Array(rs.ExecTime, db.TotalExecTime)
                count = CLng(seconds * 1000)
                If seconds <> count * 0.001 Then Print "not times a thousandth: " & seconds
            Next
            If count * 0.001 <> count / 1000 Then telling = telling + 1
        Loop
    """).lines == ["TrueFalse"]


def test_stored_recordset(app):
    app.vbs(OPEN + f'Set rs = db.Execute("{TWELVE_ROWS}", 4, 1) : rs.MoveNext : rs.Save "rs.bin"')
    names = struct.pack("<II4sI10s", 2, 4, "n".encode("utf-16-le"), 10, "Name".encode("utf-16-le"))
    values = struct.pack("<HiHI6s", 3, 4, 8, 6, "r4".encode("utf-16-le"))

    def stored(names=names, count=2, position=2):
        return names + struct.pack("<III", 12, 4, count) + values + struct.pack("<i", position)

    saved = (app.path / "rs.bin").read_bytes()
    assert saved[:-32] == stored()

    damaged = [saved[:length] for length in range(len(saved))] + [
        data + bytes(32)
        for data in [stored(position=4), stored(position=-4), stored(position=1), stored(count=1), stored(count=2**32 - 2)]
        + [stored(names=struct.pack("<IIB", 1, 1, 0)), stored(names=bytes(4)), stored(names=b"\xff" * 8)]
    ]
    for number, data in enumerate(damaged):
        app.write(f"{number}.bin", data)
    # Cut inside the second value: what came whole stays.
    app.write("cut.bin", saved[: len(names) + 12 + 6 + 3])
    no_columns = struct.pack("<IiiIiIdIdq", 0, 3, 1, 0, 0, 5, 100.0, 0, 0.0, 7)
    app.write("no_columns.bin", no_columns)
    assert app.vbs(f"""
        On Error Resume Next
        For i = 0 To {len(damaged) - 1}
            Set rs = CreateObject("Tavrix.Recordset")
            Err.Clear : rs.Load i & ".bin"
            If Err.Number = 0 Then Print "took " & i
        Next
        Set rs = CreateObject("Tavrix.Recordset")
        rs.Load "cut.bin" : Print Hex(Err.Number) & " " & rs.Fields.Count & rs.Fields(2) & rs.ResultCount & " " & rs.RecordCount
        Err.Clear : rs.Load "rs.bin" : Print Hex(Err.Number)
        Set rs = CreateObject("Tavrix.Recordset")
        Err.Clear : rs.Load "no_columns.bin" : Print Err.Number & " " & rs.ReadTimes & " " & rs.ReadBytes
        x = rs.EOF : Print Hex(Err.Number)
        On Error GoTo 0
        Set rs = CreateObject("Tavrix.Recordset")
        rs.Load "rs.bin"
        Set q = CreateObject("Tavrix.Queue") : q.AddTail rs : q.Load q.Item
        Set rs = CreateObject("Tavrix.Recordset") : rs.Load q.GetHead.Value
        Print rs.EOF : rs.MovePrevious : Print rs("name") & " " & rs.AbsolutePosition & " " & rs.ResultCount
    """).lines == ["80070026 2Name12 0", "1BD", "0 5 100", "1BD", "True", "r4 4 12"]


def link(app, name="link.db"):
    """Another name of data.db, from which nothing tells that it is the same file."""
    (app.path / name).symlink_to(app.path / "data.db")
    return name


@pytest.mark.parametrize("spelling", ["data.db", "DATA.DB", "link"])
def test_blocked_writer_waits_for_its_timeout(app, spelling):
    sqlite3(app, "create table t(a)")
    other = link(app) if spelling == "link" else spelling
    process = app.start_vbs(OPEN + f"""
        db.BeginTrans : db.Execute "insert into t values (1)"
        Set other = CreateObject("Tavrix.Database") : other.Open "{other}" : other.CommandTimeout = 700
        On Error Resume Next
        before = other.TotalExecTime : other.Execute "insert into t values (2)" : PrintError
        Print CLng((other.TotalExecTime - before) * 1000)
    """).wait()
    assert process.lines[0] == "4005 database is locked"
    assert 690 <= int(process.lines[1]) < 4000


def test_killed_in_a_transaction(app):
    app.start_vbs(OPEN + """
        db.Execute "create table t(a); insert into t values (1), (2); pragma cache_size = 5"
        db.BeginTrans : db.Execute "update t set a = 9"
        For i = 1 To 100 : db.Execute "insert into t values (randomblob(10000))" : Next
        Print "half way" : Tavrix.Sleep 600000
    """).wait_for_line("half way").stop()
    assert (app.path / "data.db").stat().st_size > 100000
    reader = app.vbs(OPEN + 'Print db.Execute("select sum(a) from t").Value(0)')
    assert (reader.lines, sqlite3(app, "pragma integrity_check; select a from t")) == (["3"], ["ok", "1", "2"])


def test_workers_lose_no_row(app):
    sqlite3(app, "create table t(n)")
    # Half of them know the file by another name.
    app.write("writer.wsc", f"""<component><public><method name="OnAccept"/></public>
        <script language="VBScript"><![CDATA[
            Sub OnAccept(job, shared)
                Set db = CreateObject("Tavrix.Database") : db.CommandTimeout = 32767
                If job Mod 2 = 0 Then db.Open "data.db", 0 Else db.Open "{link(app)}", 0
                Set t = db.GetTable("t")
                For i = 1 To 25 : t("n") = job * 100 + i : t.Update : Tavrix.Sleep 5 : Next
            End Sub
        ]]></script></component>""")
    app.vbs("""
        Set jobs = CreateObject("Tavrix.JobServer") : jobs.Create "writer.wsc"
        For job = 1 To 12 : jobs.Add job : Next
        jobs.Close
    """)
    assert sqlite3(app, "select count(*), count(distinct n) from t") == ["300|300"]
