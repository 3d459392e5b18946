"""Every member of the library's objects, called with hostile arguments, answers with a script error at worst.

One process walks one class, in each language, and prints "alive" when the walk is over, so a crash, a hang or a
runaway allocation names its class. Each member is called with each value alone, repeated, and beside ordinary
arguments, and put to. An object that can be closed is walked a second time, closed; a collection is emptied after
each member, so that what the walk added does not make the next member slow.
"""

import pytest

# Ordinary arguments, beside which each hostile value takes every place in turn.
FILLERS = ["1", '"a"']

# A value list for each language. "target" is the object under walk, "stranger" an object of another class.
JS_VALUES = r"""
var big = "x";
while (big.length < 1048576) big += big;
var encoding = Tavrix.Encoding;
var stranger = Tavrix.CreateObject("Tavrix.Random");
var emptyList = Tavrix.CreateObject("Tavrix.List");
var pairList = Tavrix.CreateObject("Tavrix.List");
pairList.Add(1); pairList.Add("a");
var values = [
    undefined, null, 0, -1, -2147483648, 2147483647, 2147483648, 4294967296, -4294967297, 1e308, -1e308, 5e-324,
    NaN, Infinity, -Infinity, 0.5, true, "", big, "a\0b", "\0", "-1", "1e400", new Date(0),
    pairList.Items, emptyList.Items, encoding.HexDecode("00ff41"), encoding.HexDecode(""),
    {}, [1, 2], function () { return 1; }, stranger, target
];
"""

VBS_VALUES = r"""
Dim stranger, emptyList, pairList, twoDimensions(1, 2), values(29), i, v
Set stranger = Tavrix.CreateObject("Tavrix.Random")
Set emptyList = Tavrix.CreateObject("Tavrix.List")
Set pairList = Tavrix.CreateObject("Tavrix.List")
pairList.Add 1
pairList.Add "a"
twoDimensions(1, 2) = "z"
values(0) = Empty
values(1) = Null
Set values(2) = Nothing
values(3) = 0
values(4) = -1
values(5) = CLng(-2147483647) - 1
values(6) = 2147483647
values(7) = 2147483648
values(8) = 1E308
values(9) = -1E308
values(10) = 0.5
values(11) = CCur("922337203685477")
values(12) = CByte(255)
values(13) = True
values(14) = ""
values(15) = String(1048576, "x")
values(16) = "a" & Chr(0) & "b"
values(17) = "-1"
values(18) = Array(1, "a")
values(19) = twoDimensions
values(20) = Array()
values(21) = Tavrix.Encoding.HexDecode("00ff41")
values(22) = pairList.Items
values(23) = emptyList.Items
values(24) = CDate("2000-01-01")
values(25) = CInt(-32768)
Set values(26) = stranger
Set values(27) = target
values(28) = "1E400"
values(29) = CSng(1E38)
"""

JS_WALKER = r"""
function invoke(name, args) {
    switch (args.length) {
    case 0: return target[name]();
    case 1: return target[name](args[0]);
    case 2: return target[name](args[0], args[1]);
    case 3: return target[name](args[0], args[1], args[2]);
    case 4: return target[name](args[0], args[1], args[2], args[3]);
    default: return target[name](args[0], args[1], args[2], args[3], args[4]);
    }
}
function attemptCall(name, args) {
    try { invoke(name, args); } catch (error) {}
}
function walk(members, reset) {
    for (var m = 0; m < members.length; m++) {
        var name = members[m];
        print(name);
        try { var got = target[name]; } catch (error) {}
        for (var i = 0; i < values.length; i++) {
            var v = values[i];
            for (var count = 0; count <= 5; count++) {
                var same = [];
                for (var k = 0; k < count; k++) same.push(v);
                attemptCall(name, same);
            }
            for (var f = 0; f < fillers.length; f++) {
                for (var count = 1; count <= 4; count++) {
                    for (var place = 0; place < count; place++) {
                        var args = [];
                        for (var k = 0; k < count; k++) args.push(k == place ? v : fillers[f]);
                        attemptCall(name, args);
                    }
                }
            }
            try { target[name] = v; } catch (error) {}
        }
        if (reset) try { target[reset](); } catch (error) {}
    }
}
"""


def js_walk(setup, members, reset, extra):
    names = ", ".join(f'"{name}"' for name in members)
    walks = "walk(members, reset);\n" * passes(members)
    return (
        f"{setup}\n{JS_VALUES}\nvar fillers = [{', '.join(FILLERS)}];\n{JS_WALKER}\n"
        f'var members = [{names}], reset = "{reset}";\n{walks}{extra}\nprint("alive");\n'
    )


def passes(members):
    return 2 if "Close" in members else 1


def vbs_member(index, name, reset):
    """A Sub that calls one member with every value."""
    lines = [f"Sub Walk{index}()", "    Dim i, v, got", "    On Error Resume Next", f"    got = target.{name}"]
    lines.append("    For i = 0 To UBound(values)")
    lines.append("        If IsObject(values(i)) Then Set v = values(i) Else v = values(i)")
    for count in range(6):
        lines.append(f"        target.{name} " + ", ".join(["v"] * count))
    lines.append(f"        target.{name} , v")
    lines.append(f"        target.{name} v, , v")
    lines.append(f"        got = target.{name}(v)")
    for filler in FILLERS:
        for count in range(1, 5):
            for place in range(count):
                lines.append(f"        target.{name} " + ", ".join("v" if k == place else filler for k in range(count)))
    lines.append(f"        target.{name} = v")
    lines.append(f"        If IsObject(v) Then Set target.{name} = v")
    lines.append("    Next")
    if reset:
        lines.append(f"    target.{reset}")
    lines.append("End Sub")
    return "\n".join(lines)


def vbs_walk(setup, members, reset, extra):
    members = [name for name in members if not name.startswith("_")]  # For Each is the only way to _NewEnum
    subs = "\n".join(vbs_member(index, name, reset) for index, name in enumerate(members))
    calls = "\n".join(f'Print "{name}"\nWalk{index}' for index, name in enumerate(members))
    walks = f"{calls}\n" * passes(members)
    return f"Dim target\n{setup}\n{VBS_VALUES}\n{walks}{extra}\nPrint \"alive\"\n{subs}\n"


def create(name):
    return {"js": f'var target = Tavrix.CreateObject("Tavrix.{name}");', "vbs": f'Set target = Tavrix.CreateObject("Tavrix.{name}")'}


def reach(expression):
    return {"js": f"var target = {expression};", "vbs": f"Set target = {expression}"}


def on_database(expression):
    """A member of an open database with one table, t(a, b), of one row."""
    steps = ['Open(":memory:")', 'Execute("create table t(a, b)")', "Execute(\"insert into t values(1, 'x')\")"]
    return {
        "js": 'var db = Tavrix.CreateObject("Tavrix.Database");' + "".join(f" db.{step};" for step in steps)
        + f" var target = db.{expression};",
        "vbs": 'Dim db: Set db = Tavrix.CreateObject("Tavrix.Database")' + "".join(f": db.{step}" for step in steps)
        + f"\nSet target = db.{expression}",
    }


STREAM = (
    "CodePage Open Read Write ReadLine WriteLine WriteBlankLines ReadRawLine ReadText WriteText ReadVariant "
    "WriteVariant Attach CopyTo CopyFrom setEOS EOS Handle lastModify Position Size Type Close"
)

RECORDSET = (
    "Value Move MoveFirst MoveLast MoveNext MovePrevious Load Save AddNew Update BOF EOF AbsolutePosition ResultCount "
    "RecordCount FirstPosition Fields NextRecordset"
)

# The class, how a script gets one, and the members to call, and the member that empties a collection. Members that
# wait or end the process by design (Sleep, Lock) are left out, and so is the serial port, which would open the
# machine's own.
CLASSES = {
    "System": (
        {"js": "var target = Tavrix;", "vbs": "Set target = Tavrix"},
        "Item Contents _NewEnum Folders AddFolder RemoveFolder Encoding SysInfo FileSystem Scripts Version "
        "ApplicationName ApplicationPath ScriptName MapPath Config ConfigFile LoadObject CreateObject RegisterClass",
    ),
    "Contents": (reach("Tavrix.Contents"), "Item Contents _NewEnum"),
    "Folders": (reach("Tavrix.Folders"), "Item _NewEnum Count Key Exists Items Keys"),
    "Scripts": (reach("Tavrix.Scripts"), "Item Count _NewEnum Items"),
    "ErrorTrace": (reach("Tavrix.Scripts(1)"), "Name StartTime Write ReadAll Clear"),
    "Encoding": (
        reach("Tavrix.Encoding"),
        "Base32Decode Base32Encode Base64Decode Base64Encode BinToStr CsvDecode CsvEncode Deflate HexDecode HexEncode "
        "HtmlEncode HtmlFormat Inflate JSEncode SQLEncode StrToBin UrlDecode UrlEncode xmlEncode FormatMessage",
    ),
    "SysInfo": (reach("Tavrix.SysInfo"), "Item Count _NewEnum Key Exists Save Update Add"),
    "FileSystem": (
        reach("Tavrix.FileSystem"),
        "Packages LoadPackage RemovePackage BuildPath CopyFile CreateFolder DeleteFile FileExists GetBaseName "
        "GetExtensionName GetFile GetFileName GetFolder GetFullPathName GetParentFolderName GetTempName IsFolder "
        "MapPath MoveFile SetFileAttributes",
    ),
    "Folder": (
        reach('Tavrix.FileSystem.GetFolder(".")'),
        "Files SubFolders IsModified Path AbsolutePath Name Attributes DateCreated DateLastModified DateLastAccessed "
        "Size Type ContentType",
    ),
    "Dictionary": (
        create("Dictionary"),
        "Item Key Count _NewEnum Remove RemoveAll Items Keys ArrayMode Add Exists Sort Load Save Join Split",
        "RemoveAll",
    ),
    "Queue": (
        create("Queue"),
        "Item Count Items AddHead AddTail GetHead GetTail RemoveHead RemoveTail RemoveAll Load Save Join Split",
        "RemoveAll",
    ),
    "Arguments": (create("Arguments"), "CommandLine Items Item Count _NewEnum"),
    "List": (create("List"), "Item Load Save _NewEnum Items Count Add Insert Remove RemoveAll Sort Join Split",
        "RemoveAll",
    ),
    "Stream": (create("Stream"), STREAM),
    "File": (create("File"), "Create " + STREAM),
    "PipeLine": (create("PipeLine"), "dataAvailable " + STREAM),
    "Script": (
        create("Script"),
        "Source Language EnableDebug StepDebug Transaction Load AddNameItem SetGlobalObjects GetLastError Run Close",
    ),
    "ScriptObject": (create("ScriptObject"), "ProgID ClassID Object Init LoadObject Run"),
    "Identity": (create("Identity"), "Item _NewEnum Items Keys Add Exists GenGUIDString"),
    "MessageManager": (create("MessageManager"), "GetLanguage AddLanguage RemoveLanguage Count Languages Load Save"),
    "MessageColl": (
        reach('Tavrix.CreateObject("Tavrix.MessageManager").AddLanguage("en")'),
        "GetMessage AddMessage RemoveMessage Count Language CodePage Names Messages FormatMessage",
    ),
    "Hash": (create("Hash"), "_NewEnum Name HashSize Create Update Final"),
    "Cipher": (
        create("Cipher"),
        "_NewEnum Name BlockSize CipherMode KeySize Key GenerateKey IVSize IV GenerateIV Padding Create Encrypt "
        "Decrypt",
    ),
    "RSA": (
        create("RSA"),
        "IsPrivateKey Key KeySize Padding PrivateKey PublicKey Decrypt Encrypt GenerateKey",
    ),
    "Random": (create("Random"), "Generate"),
    "Image": (create("Image"), "Load Save"),
    "Database": (
        create("Database"),
        "Open Execute GetTable BeginTrans CommitTrans RollbackTrans Shrink CommandTimeout Synchronous TotalReadTimes "
        "TotalReadBytes TotalWriteTimes TotalWriteBytes TotalExecTime Close",
    ),
    "Recordset": (
        on_database('Execute("select * from t")'),
        RECORDSET + " ReadTimes ReadBytes WriteTimes WriteBytes ExecTime",
    ),
    "NewRecordset": (create("Recordset"), RECORDSET),
    "Fields": (
        on_database('Execute("select a, b from t").Fields'),
        "Item Count _NewEnum Items",
    ),
}

# What changes a collection while it is being enumerated, in each language.
MUTATIONS = {
    "Dictionary": {
        "js": 'for (var n = 0; n < 20; n++) target.Add("k" + n, n);\n'
        "for (var e = new Enumerator(target); !e.atEnd(); e.moveNext()) {"
        ' try { target.Remove(e.item()); target.Add(e.item() + "x", 1); target.RemoveAll(); } catch (error) {} }',
        "vbs": 'For i = 0 To 19: target.Add "k" & i, i: Next\n'
        'On Error Resume Next\nFor Each v In target: target.Remove v: target.Add v & "x", 1: target.RemoveAll: Next',
    },
    "List": {
        "js": "for (var n = 0; n < 20; n++) target.Add(n);\n"
        "for (var e = new Enumerator(target); !e.atEnd(); e.moveNext()) {"
        " try { target.Remove(0); target.Insert(0, 5); target.RemoveAll(); } catch (error) {} }",
        "vbs": "For i = 0 To 19: target.Add i: Next\n"
        "On Error Resume Next\nFor Each v In target: target.Remove 0: target.Insert 0, 5: target.RemoveAll: Next",
    },
    "Queue": {
        "js": "for (var n = 0; n < 20; n++) target.AddTail(n);\n"
        "var items = target.Items; target.RemoveAll(); target.AddHead(items);",
        "vbs": "For i = 0 To 19: target.AddTail i: Next\nv = target.Items: target.RemoveAll: target.AddHead v",
    },
}


@pytest.mark.parametrize("language", ["js", "vbs"])
@pytest.mark.parametrize("name", CLASSES)
def test_hostile_calls_leave_the_process_running(app, name, language):
    setup, members, *reset = CLASSES[name]
    extra = MUTATIONS.get(name, {}).get(language, "")
    walk = js_walk if language == "js" else vbs_walk
    source = walk(setup[language], members.split(), "".join(reset), extra)
    run = app.js(source) if language == "js" else app.vbs(source)
    assert run.lines[-1:] == ["alive"]
