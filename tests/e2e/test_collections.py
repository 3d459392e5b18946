"""Dictionary, Queue, List, structs, Identity and Arguments, and their stored form."""

import hashlib
import struct
import uuid

from components import UNTIL, write_job
from library_script import check

END = b"\xff\xff"
QUEUE_CLASS = uuid.UUID("94650000-0000-0000-0000-005175657565").bytes_le
BACK_REFERENCE = uuid.UUID("00000109-0000-0000-C000-000000000046").bytes_le


def text_record(text):
    data = (text + "\0").encode("utf-16-le")
    return struct.pack("<HI", 8, len(data)) + data


def test_dictionary(app):
    assert app.vbs("""
        Set d = CreateObject("Tavrix.Dictionary")
        d.Add "1", "z" : d.Add 7, "x" : d(1.5) = "y" : d("Name") = "n" : d(0) = "first"
        Print d.Join & " " & d.Count & d.Key(1) & d.Key("NAME") & d.Exists(7) & d.Exists(0) & IsEmpty(d("gone"))
        d.Sort : Print d.Join(":", ";")
        d.Sort False : For Each key In d : Print key : Next
        d.name = d.NAME & "!" : Print d("name")
        d.ArrayMode = False : Print d(7) & IsEmpty(d(0)) & d.ArrayMode
        d.Remove 7 : d.Remove "gone" : keys = d.Keys : items = d.Items : Print keys(0) & items(2)
        d.RemoveAll : d.Split "a=1,b,a=3=4,": Print d.Join
        d.RemoveAll : d.Split "a=1,b=2", "=", "" : Print d("a")
        d.RemoveAll : d(Empty) = 1 : d(CCur(2.5)) = 2 : d(CCur(-1)) = 3 : Print d(Null) & d(CCur(2.5)) & d.Count
        Set d("inner") = CreateObject("Tavrix.Dictionary") : d.inner("k") = 5 : Print d.inner("k") & d("inner").k
        d.ArrayMode = True
        On Error Resume Next
        x = d.Item(9) : Print Err.Number : Err.Clear
        d.gone = 1 : Print Err.Number : Err.Clear
        d.Add Array(1), 1 : Print Err.Number <> 0 : Err.Clear
        d.Add "a" & Chr(0), 1 : Print Err.Number
    """).lines == [
        "1=first,7=x,1.5=y,Name=n 47NameTrueFalseTrue",
        "1.5:y;1:first;Name:n;7:x",
        *["7", "Name", "1", "1.5"],
        "n!",
        "xTrueFalse",
        "Namey",
        "a=3=4,b=",
        "1,b=2",
        "123",
        "55",
        *["9", "438", "True", "13"],
    ]


def test_large_dictionary(app):
    assert app.js("""
        var d = new ActiveXObject("Tavrix.Dictionary"), sum = 0;
        for (var i = 0; i < 200000; i++) d.Add("k" + i, 1);
        for (i = 0; i < 200000; i++) sum += d("K" + i) + d["k" + i];
        print(d.Count + " " + sum);
    """).lines == ["200000 400000"]


def test_jscript_assigns_through_a_call(app):
    # A put on the default member with the call's arguments, wherever the object is held.
    assert app.js("""
        var d = new ActiveXObject("Tavrix.Dictionary");
        function local() { var e = d; e("l") = 2; e("l") *= 5; return e("l"); }
        function count(n) { return n; }
        d("k") = 7; d("k") += 1;
        print([d("k"), local(), d.Count]);
        attempt(function () { count(1) = 2; });
    """).lines == ["8,10,2", "800A1390 Illegal assignment"]


def test_queue_and_list(app):
    assert app.vbs("""
        Set q = CreateObject("Tavrix.Queue")
        q.AddTail 1 : q.AddTail True : q.AddHead 0 : items = q.Items
        Print q.Join & " " & items(1) & q.GetHead & q.GetTail & q.RemoveHead & q.RemoveTail & q.Count
        q.RemoveAll : Print IsEmpty(q.RemoveHead) & IsEmpty(q.GetTail)
        q.Split "a b   c ", " " : q.Split ",x,,y," : q.Split "p,q", "" : Print q.Join("|")

        Set l = CreateObject("Tavrix.List")
        l.Insert 0, 2 : l.Add "b" : l.Add CCur(10) : l.Add CCur(9) : l.Insert 1, 1.5
        l.Sort : Print l.Join
        l.Sort False : l.Remove 0 : l(0) = "B" : l.Split "s;t", ";"
        For Each item In l : Print item : Next
        On Error Resume Next
        l.Insert 7, 0 : Print Hex(Err.Number) : Err.Clear
        l.Remove -1 : Print Hex(Err.Number) : Err.Clear
        l(6) = 0 : Print Hex(Err.Number) : Err.Clear
        l.Add Null : l.Join : Print Err.Number <> 0
    """).lines == [
        "0,1,True 10True0True1",
        "TrueTrue",
        "a|b|c||x||y|p,q",
        "9,10,1.5,b,2",
        *["B", "1.5", "10", "9", "s", "t"],
        *["9"] * 3,
        "True",
    ]


def test_structs(app):
    assert app.vbs("""
        Tavrix.RegisterClass "Person", " Name , age,,"
        Set p = CreateObject("person")
        p.NAME = "Ada" : p(0) = 36
        Set q = CreateObject("Tavrix.Queue") : q.AddTail p : q.Save "people.bin"
        q.Load "people.bin", 1 : Print q.GetHead.name & q.GetHead.Age
        Set other = CreateObject("Person") : other.Load p.Item : Print other(1)
        Set p.name = q : Print p.name.Count
        On Error Resume Next
        p(2) = 1 : Print Hex(Err.Number)
    """).lines == ["Ada36", "Ada", "1", "9"]
    class_id = struct.pack("<I", 0x94659465) + hashlib.md5("age\0name\0".encode("utf-16-le")).digest()[4:]
    stored = b"\x09\0" + class_id + struct.pack("<Hh", 2, 36) + text_record("Ada") + END
    assert (app.path / "people.bin").read_bytes() == stored


def test_identity(app):
    assert app.vbs("""
        Set id = CreateObject("Tavrix.Identity")
        id.Add "order", 1000 : id.Add "byte", CByte(255) : id.Add "money", CCur(0.5) : id.Add "real", 1.5
        Print id("order") & " " & id("ORDER", 10) & " " & id("order", -5) & " " & id("order", 0) & " " & id("order")
        For Each name In id : Print id(name) & " " & id(name) : Next
        keys = id.Keys : items = id.Items
        Print keys(1) & items(1) & IsEmpty(id("gone")) & id.Exists("gone") & Len(id.GenGUIDString)
        On Error Resume Next
        id.Add "order", 5 : Print Err.Number : Err.Clear
        id.Add "text", "abc" : Print Err.Number
    """).lines == ["1000 1001 1011 1012 1012", "1013 1014", "255 0", "0.5 1.5", "1.5 2.5", "byte1TrueFalse38", "457", "13"]


def test_arguments(app):
    assert app.js(r"""
        var a = new ActiveXObject("Tavrix.Arguments");
        a.CommandLine = ' "a b"cd "" e"f g" "rest ';
        print(new VBArray(a.Items).toArray().join("|") + a.Count + a("2") + (a() == a.CommandLine));
        attempt(function () { a(0); });
    """).lines == ['a b|cd|e"f|g"|rest 5cdtrue', "8002000B"]


def test_stored_form_is_the_same_in_both_builds(app, other_app):
    app.vbs("""
        Set d = CreateObject("Tavrix.Dictionary") : Set q = CreateObject("Tavrix.Queue")
        Dim grid(1, 0) : grid(0, 0) = CLng(-2) : grid(1, 0) = Null
        q.AddTail d : q.AddTail True
        d.Add "a", grid : d.Add 1.5, q : d.Add CByte(7), Nothing
        d.Save "d.bin"
    """)
    stored = (app.path / "d.bin").read_bytes()
    assert stored == b"".join([
        b"\x01",
        text_record("a"), struct.pack("<HHIiIi", 0x200C, 2, 1, 0, 2, 0), struct.pack("<HiH", 3, -2, 1),
        struct.pack("<Hd", 5, 1.5), b"\x09\0", QUEUE_CLASS, b"\x09\0", BACK_REFERENCE, bytes(4), b"\x0b\0\xff\xff", END,
        b"\x11\0\x07", b"\x09\0", bytes(16),
        END,
    ])  # fmt: skip

    other_app.write("d.bin", stored)
    assert other_app.vbs("""
        Set d = CreateObject("Tavrix.Dictionary") : d.Load "d.bin"
        grid = d("a") : Print grid(0, 0) & IsNull(grid(1, 0)) & (d(1.5).GetHead Is d) & (d(2) Is Nothing)
        Set s = CreateObject("Tavrix.Stream") : s.Open : d.Save s : s.Position = 0
        Set copy = CreateObject("Tavrix.Dictionary") : copy.Load s : d.Load copy.Item : d.Save "again.bin"
        On Error Resume Next
        d.Save s, 3 : Print Hex(Err.Number) & " " & Err.Source & " " & Err.Description : Err.Clear
        d.Save s, 0 : Print Hex(Err.Number)
    """).lines == ["-2TrueTrueTrue", "4005 IVariantDictionary Duplicate object.", "80070005"]
    assert (other_app.path / "again.bin").read_bytes() == stored


def test_values_that_scripts_cannot_make_are_saved_as_they_were_loaded(app):
    odd = [struct.pack("<HI", 25, 0x80004005), b"\x18\0", struct.pack("<HI", 8, 0)]
    values = [*odd, struct.pack("<HHIi", 0x200C, 1, 3, 0) + b"".join(odd)]
    stored = {
        "Tavrix.Dictionary": b"\x01" + b"".join(text_record(key) + value for key, value in zip("hvna", values)) + END,
        "Tavrix.Queue": b"".join(values) + END,
        "Tavrix.List": b"".join(values) + END,
        "Odd": b"".join(values),
    }
    for name, data in stored.items():
        app.write(name + ".bin", data)
    app.vbs("""
        Tavrix.RegisterClass "Odd", "a, b, c, d"
        For Each name In Array("Tavrix.Dictionary", "Tavrix.Queue", "Tavrix.List", "Odd")
            Set c = CreateObject(name) : c.Load name & ".bin" : c.Save name & ".again"
        Next
    """)
    for name, data in stored.items():
        assert (app.path / (name + ".again")).read_bytes() == data, name


def test_contents_and_string_list(app):
    check(app, [
        ("j = make('JobServer'), j.Contents.Add('Name', 1), [j('NAME'), j.Contents.Exists(), j.Contents.Exists('name')]", [1, False, True]),
        ("j.Contents.Remove(), j.Contents.Remove('gone'), j.Contents.Count", 1),
        # A string list is known by its class id alone.
        ("l = Tavrix.CreateObject('{94650000-0000-5374-7269-6E674C697374}'), [l.Count, l.Item(), list(l.Items).length]", [0, None, 0]),
    ])  # fmt: skip


def test_a_split_is_seen_whole_by_other_threads(app):
    write_job(app, """
        for (var round = 1; round <= 100; round++) {
            for (var pairs = [], i = 0; i < 300; i++) pairs.push("k" + i + "=" + round);
            job.Split(pairs.join(","));
        }
        job.Add("done", 1);
    """)
    assert app.js(UNTIL + """
        var jobs = new ActiveXObject("Tavrix.JobServer"), d = new ActiveXObject("Tavrix.Dictionary"), torn = 0;
        jobs.Create("job.wsc");
        jobs.Add(d);
        until(function () {
            var values = new VBArray(d.Items).toArray();
            for (var i = 1; i < Math.min(values.length, 300); i++) if (values[i] != values[0]) torn++;
            if (values.length % 300 > 1 || values.length == 1) torn++;
            return d.Exists("done");
        });
        print(torn + " " + d.Count);
        jobs.Close();
    """).lines == ["0 301"]


def test_damaged_data_is_an_error(app):
    sample = b"\x01" + text_record("key") + b"\x09\0" + QUEUE_CLASS + struct.pack("<HHIi", 0x2011, 1, 2, 0) + b"ab" + END * 2
    key = b"\x01" + text_record("k")
    damaged = [sample[:length] for length in range(len(sample))] + [
        key + END + END,
        key + struct.pack("<HI", 8, 0xFFFFFFF0),
        key + struct.pack("<HI", 8, 1) + b"x" + END,
        key + struct.pack("<HH", 0x200C, 0) + END,
        key + struct.pack("<HH", 0x200C, 0xFFFF),
        key + struct.pack("<HHIi", 0x200C, 1, 0x7FFFFFFF, 0) + END,
        key + struct.pack("<HH", 0x2005, 3) + struct.pack("<Ii", 0x80000000, 0) * 3 + END,
        key + struct.pack("<HHIi", 0x2008, 1, 1, 0) + END,
        key + struct.pack("<HHIi", 0x200C, 1, 1, 0) * 100000,
        key + (b"\x09\0" + QUEUE_CLASS) * 100000,
        key + b"\x09\0" + BACK_REFERENCE + struct.pack("<I", 5) + END,
        key + b"\x03\x40" + bytes(8) + END,
        b"\x01\x0a\0\0\0\0\0" + END,
    ]
    for number, data in enumerate([*damaged, sample]):
        app.write(f"{number}.bin", data)
    assert app.vbs(f"""
        Set d = CreateObject("Tavrix.Dictionary")
        On Error Resume Next
        For i = 0 To {len(damaged)}
            Err.Clear : d.Load i & ".bin"
            If Err.Number = 0 Then Print i
        Next
        For i = 1 To 1000 : Set outer = CreateObject("Tavrix.List") : outer.Add d : Set d = outer : Next
        d.Save "deep.bin" : PrintError
    """).lines == [str(len(damaged)), "4005 Data is nested too deeply."]


def test_long_chain_of_objects_is_released(app):
    # Each queue holds the one before it, so the file is flat and yet the last queue owns them all.
    links = (b"\x09\0" + QUEUE_CLASS + b"\x09\0" + BACK_REFERENCE + struct.pack("<I", n) + END for n in range(1, 50000))
    app.write("chain.bin", b"\x09\0" + QUEUE_CLASS + END + b"".join(links) + END)
    assert app.vbs("""
        Class Witness
            Sub Class_Terminate() : Print "released" : End Sub
        End Class
        Set q = CreateObject("Tavrix.Queue")
        q.Load "chain.bin"
        q.GetHead().AddTail New Witness
        Set last = q.GetTail() : Set q = Nothing
        Print "loaded"
        Set last = Nothing
        Print "went on"
    """).lines == ["loaded", "released", "went on"]
