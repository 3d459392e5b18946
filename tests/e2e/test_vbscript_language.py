"""VBScript's statements and run-time errors, as the language defines them, in the engine that the product runs.

Each expected value is worked out from the language's rules and its own texts for its errors.
"""

import re
from pathlib import Path

from library_script import assert_values

_SETUP = """
Class Plain
    Public Value
End Class

Function Twice(n)
    Twice = 2 * n
End Function

Sub Walk(group)
    Dim item
    For Each item In group : Next
End Sub

Dim empty_value, nothing_value, dictionary, plain, text, unsized()
Set nothing_value = Nothing
Set dictionary = CreateObject("Scripting.Dictionary")
Set plain = New Plain
text = "abc"
"""


def run_statements(app, statements, setup=_SETUP, head=""):
    """What Err says after each statement, "<number> <description>" or "0", each in a procedure of its own."""
    procedures = "".join(
        f"Sub Case{i}()\n    On Error Resume Next\n    {statement}\n"
        "    Print Trim(Err.Number & \" \" & Err.Description)\nEnd Sub\n"
        for i, statement in enumerate(statements)
    )
    calls = "".join(f"Case{i}\n" for i in range(len(statements)))
    return app.vbs(head + setup + procedures + calls).lines


def check_errors(app, cases, **options):
    assert_values(cases, run_statements(app, [statement for statement, _ in cases], **options))


def test_run_time_errors_have_their_numbers_and_descriptions(app):
    check_errors(app, [
        ("x = 1 / 0", "11 Division by zero"),
        ("x = 7 \\ 0", "11 Division by zero"),
        ("x = 7 Mod 0", "11 Division by zero"),
        ("x = 1.5 / 0", "11 Division by zero"),
        ("x = 1 / empty_value", "11 Division by zero"),
        ("x = 7 \\ empty_value", "11 Division by zero"),
        ("x = empty_value.Member", "424 Object required"),
        ("x = text.Length", "424 Object required"),
        ("nothing_value.Member = 1", "424 Object required"),
        ("x = nothing_value.Member", "424 Object required"),
        ("Set x = 1", "424 Object required"),
        ("x = Twice(1, 2)", "450 Wrong number of arguments or invalid property assignment"),
        ("Call Twice()", "450 Wrong number of arguments or invalid property assignment"),
        ("Set x = New NoSuchClass", "506 Class not defined"),
        ("x = NoSuchFunction(1)", "13 Type mismatch: 'NoSuchFunction'"),
        ("x = NoSuchFunction()", "13 Type mismatch: 'NoSuchFunction'"),
        ("x = nosuchFUNCTION()", "13 Type mismatch: 'nosuchFUNCTION'"),
        ("x = NoSuchVariable : y = IsEmpty(x) : z = 1 / y", "0"),
        ("Call NoSuchProcedure()", "13 Type mismatch: 'NoSuchProcedure'"),
        ("x = text(1)", "13 Type mismatch"),
        ("x = unsized(0)", "9 Subscript out of range"),
        ("x = Array(1, 2)(0, 0)", "9 Subscript out of range"),
        ("unsized(0) = 1", "9 Subscript out of range"),
        ("text(0) = 1", "13 Type mismatch"),
        ("x = 5 : x(0) = 1", "13 Type mismatch"),
        ('Execute "Dim a, a"', "1041 Name redefined"),
        ('Execute "Class TwiceNamed" & vbLf & "Private a, b, a" & vbLf & "End Class"', "1041 Name redefined"),
        ("Walk 5", "451 Object not a collection"),
        ("Walk nothing_value", "424 Object required"),
        ("x = dictionary.NoSuchMember", "438 Object doesn't support this property or method"),
        ("x = plain", "438 Object doesn't support this property or method"),
        ("x = CInt(40000)", "6 Overflow"),
        ('x = "a" + 1', "13 Type mismatch"),
        ("x = CStr(Null)", "94 Invalid use of Null"),
        ("x = 1 / 4", "0"),
    ])


def test_undefined_variables_under_option_explicit(app):
    check_errors(app, [
        ("x = 1", "500 Variable is undefined: 'x'"),
        ("y = undeclared", "500 Variable is undefined: 'undeclared'"),
        ("Dim y : y = Undeclared", "500 Variable is undefined: 'Undeclared'"),
        ("Set w = Nothing", "500 Variable is undefined: 'w'"),
        ("Dim z : z = NoSuchFunction(1)", "500 Variable is undefined: 'NoSuchFunction'"),
        ("Dim declared : declared = 1", "0"),
    ], head="Option Explicit\n", setup="")


def test_an_error_that_ends_the_script_is_reported_with_its_text(app):
    for statement, text in [("y = x / 0", "Division by zero"), ("y = NoSuchFunction()", "Type mismatch: 'NoSuchFunction'")]:
        events = app.vbs(f"x = 1\n{statement}\n", allow_events=True).events
        assert text in events and "Line: 2" in events, (statement, events)


def test_the_error_of_a_default_member_reaches_the_script(app):
    assert app.vbs("""
        Class Strict
            Public Default Function Item(index)
                If index > 1 Then Err.Raise 9
                Item = "item " & index
            End Function
        End Class
        Set d = CreateObject("Tavrix.Dictionary") : d.ArrayMode = True : d.Add "k", "v"
        Set s = New Strict
        On Error Resume Next
        x = "kept" : x = d(9) : Print Err.Number & " " & x : Err.Clear
        x = "kept" : x = s(9) : Print Err.Number & " " & x : Err.Clear
        Print d(0) & " " & s(1) & " " & Err.Number
        d 9 : Print Err.Number
    """).lines == ["9 kept", "9 kept", "v item 1 0", "9"]


def test_a_constant_is_known_throughout_its_scope(app):
    assert app.vbs("""
        Print Greeting & " " & Limit * 2
        Print Describe()
        Sub Outer()
            Print Inner & " " & IsEmpty(Limit)
            If True Then
                Const Inner = "in a block"
            End If
        End Sub
        Function Describe()
            Describe = Local & " " & Limit & " " & Greeting
            Const Local = "local", Limit = 5
        End Function
        Outer
        Const Greeting = "hello", Limit = 21
        Print Greeting
    """).lines == ["hello 42", "local 5 hello", "in a block False", "hello"]


def test_a_constant_above_its_line_under_option_explicit(app):
    assert app.vbs("""
        Option Explicit
        Print Answer
        Const Answer = 42
    """).lines == ["42"]


def test_assigning_to_the_elements_of_a_byte_array(app):
    assert app.vbs("""
        Function Hex8(value) : Hex8 = Tavrix.Encoding.HexEncode(value) : End Function
        b = Tavrix.Encoding.StrToBin("abc", 1252) : kept = b
        b(0) = 65 : b(2) = "7" : b(1) = 255.4
        Print Hex8(b) & " " & Hex8(kept) & " " & TypeName(b(0)) & " " & b(0)
        On Error Resume Next
        b(1) = 256 : Print Err.Number & " " & b(1) : Err.Clear
        b(1) = -1 : Print Err.Number : Err.Clear
        b(1) = "x" : Print Err.Number : Err.Clear
        b(3) = 1 : Print Err.Number : Err.Clear
        b(0, 0) = 1 : Print Err.Number : Err.Clear
        Print Hex8(b)
    """).lines == ["41FF07 616263 Byte 65", "6 255", "6", "13", "9", "9", "41FF07"]


def test_execute_declares_local_variables_and_reads_the_return_value(app):
    assert app.vbs("""
        Dim shared : shared = "global"
        Sub Declares()
            Execute "Dim shared : shared = ""local"" "
            Execute "Dim grid(1) : grid(1) = shared"
            Print shared & " " & grid(1)
        End Sub
        Function Total(n)
            Total = n
            Execute "Total = Total + 1"
            Total = Eval("Total * 10")
        End Function
        Class Box
            Property Get Size()
                Size = 3
                Execute "Size = Size + 4"
            End Property
        End Class
        Sub Redefines()
            Dim kept
            On Error Resume Next
            Execute "Dim kept(3)"
            Print Err.Number & " " & Err.Description & " " & IsEmpty(kept)
            Err.Clear
            Execute "Dim twice : Dim twice"
            Print Err.Number
        End Sub
        Declares
        Print shared & " " & IsEmpty(grid)
        Print Total(1)
        Set b = New Box : Print b.Size
        Redefines
    """).lines == ["local local", "global True", "20", "7", "1041 Name redefined True", "1041"]


def test_getref_keeps_no_memory_for_each_reference(app):
    script = app.start_vbs("""
        Function Add(a, b) : Add = a + b : End Function
        Sub Take(count)
            Dim i, f
            For i = 1 To count : Set f = GetRef("Add") : Next
            Print f(count, 1)
        End Sub
        Set files = CreateObject("Scripting.FileSystemObject")
        Take 20000
        Do Until files.FileExists("go") : Tavrix.Sleep 10 : Loop
        Take 200000
        Do Until files.FileExists("end") : Tavrix.Sleep 10 : Loop
    """, timeout=120)
    script.wait_for_line("20001")
    before = resident_kb(script)
    app.write("go", "")
    script.wait_for_line("200001")
    grown = resident_kb(script) - before
    app.write("end", "")
    script.wait()
    # A reference that kept a hundred bytes would add about 20 MB.
    assert grown < 4_000


def resident_kb(process):
    return int(re.search(r"VmRSS:\s+(\d+)", Path(f"/proc/{process.id}/status").read_text())[1])


def test_join_and_filter_take_no_null_element(app):
    check_errors(app, [
        ('If Join(Array("a", Empty, 1), "-") <> "a--1" Then Err.Raise 1', "0"),
        ('x = Join(Array("a", Null, "b"))', "13 Type mismatch"),
        ('x = Join(Array(Null))', "13 Type mismatch"),
        ('x = Filter(Array("ab", Null), "a")', "13 Type mismatch"),
        ('If UBound(Filter(Array("ab", Empty), "a")) <> 0 Then Err.Raise 1', "0"),
    ])


def test_a_call_statement_whose_first_argument_begins_with_a_bracket(app):
    assert app.vbs("""
        Sub Show(first, second) : Print first & "|" & second : End Sub
        Sub Bump(n) : n = n + 1 : End Sub
        Function Twice(n) : Twice = 2 * n : End Function
        Class Shower
            Sub Show(value) : Print "method " & value : End Sub
        End Class
        Set s = New Shower
        a = Array(7, 8)
        Show (1+2)*3, "x"
        Show (1), 2
        Show (a)(1) & "!", (a)(0)
        s.Show (1+2)*3
        With s : .Show ("a") & "b" : End With
        If True Then s.Show (2)*5 Else s.Show 0
        v = 1 : Bump (v) : Print v : Bump v : Print v : Bump(v) : Print v
        Show (1 + _
            2) * 3, _
            "y"
        s.Show (1 + _
            2 * _
            3) - 1
        a(1) = 5 : Print a(1)
        Print Twice (1+2)*3 & " " & Eval("Twice (1+2)*3")
        On Error Resume Next
        Execute "Show(1, 2)" : Print Err.Number
    """).lines == [
        "9|x", "1|2", "8!|7", "method 9", "method ab", "method 10", "1", "2", "2", "9|y", "method 6", "5", "18 18",
        "1044",
    ]


def test_a_double_that_leaves_its_range_overflows(app):
    check_errors(app, [
        ("x = 10 ^ 400", "6 Overflow"),
        ("x = 1.7E308 * 10", "6 Overflow"),
        ("x = 1.7E308 + 1.7E308", "6 Overflow"),
        ("x = -1.7E308 - 1.7E308", "6 Overflow"),
        ("x = 1E300 / 1E-300", "6 Overflow"),
        ('x = CDbl("1E400")', "6 Overflow"),
        ('x = CDbl("-1E400")', "6 Overflow"),
        ("x = 10 ^ 300 * 1E8", "0"),
        ("x = -1.7E308 * 1", "0"),
    ])


def test_for_each_walks_the_elements_of_a_byte_array(app):
    assert app.vbs("""
        Function Walk(group)
            Dim item
            Walk = "["
            For Each item In group : Walk = Walk & TypeName(item) & " " & item & ";" : Next
            Walk = Walk & "]"
        End Function
        b = Tavrix.Encoding.StrToBin("A" & Chr(255) & "0", 1252)
        Print Walk(b)
        For Each item In Tavrix.Encoding.StrToBin("hi", 1252) : Print item : Next
        Print Walk(Tavrix.Encoding.StrToBin("", 1252)) & " " & Walk(Array(1, "x"))
    """).lines == ["[Byte 65;Byte 255;Byte 48;]", "104", "105", "[] [Integer 1;String x;]"]


def test_a_for_each_header_that_fails_runs_the_body_once_under_resume_next(app):
    assert app.vbs("""
        On Error Resume Next
        n = 0
        For Each item In 5 : n = n + 1 : Next
        Print Err.Number & " " & Err.Description & " " & n : Err.Clear
        For Each outer In Array("a", "b")
            For Each item In "text" : n = n + 1 : Next
            Print outer & " " & Err.Number & " " & n : Err.Clear
        Next
        For Each item In Array(1, 2) : n = n + item : Next
        Print n & " " & Err.Number
    """).lines == ["451 Object not a collection 1", "a 451 2", "b 451 3", "6 0"]


_RESULTS_SETUP = """
Class Holder
    Public Function Tens(n) : Tens = Array(n, n * 10) : End Function
End Class

Function Letters() : Letters = Array("p", "q") : End Function
Function Pair(n) : Pair = Array(n, n + 1) : End Function
Function Nested() : Nested = Array(Array(1, 2), Array(3, 4)) : End Function

Set holder = New Holder
Set d = CreateObject("Tavrix.Dictionary") : d.Add "x", Array(7, 8)
Set inner = CreateObject("Tavrix.Dictionary") : inner.Add "y", "deep"
Set outer = CreateObject("Tavrix.Dictionary") : outer.Add "x", inner
held = Nested()
"""


def test_indexing_what_a_call_returns(app):
    cases = [
        ('Split("a,b,c", ",")(1)', "b"),
        ("Array(5, 6, 7)(2)", "7"),
        ("Letters()(1)", "q"),
        ("Pair(4)(1)", "5"),
        ("holder.Tens(3)(1)", "30"),
        ('d("x")(1)', "8"),
        ('d.Item("x")(0)', "7"),
        ('outer("x")("y")', "deep"),
        ("Nested()(1)(0)", "3"),
        ("held(1)(0)", "3"),
        ('Split("a,b,c", ",")(0) & Split("a,b,c", ",")(2)', "ac"),
        ("Pair(2)(1) * 10 + Pair(7)(0)", "37"),
        ('UCase(Split("a,b", ",")(1))', "B"),
        ('UBound(Split("a,b", ","))', "1"),
        ("UBound(Nested()(1)) & TypeName(Nested()(0))", "1Variant()"),
    ]
    lines = app.vbs(_RESULTS_SETUP + "".join(f"Print {expression}\n" for expression, _ in cases)).lines
    assert_values(cases, lines)
    check_errors(app, [
        ('x = Split("a,b", ",")(9)', "9 Subscript out of range"),
        ('x = d("x")(2)', "9 Subscript out of range"),
        ("x = Nested()(0)(5)", "9 Subscript out of range"),
    ], setup=_RESULTS_SETUP)


def test_a_class_declares_its_members_in_lists_and_is_named_by_typename(app):
    assert app.vbs("""
        Class Record
            Dim a, b(1), c
            Private hidden, secret
            Public items, e(2), f

            Private Sub Class_Initialize
                Set items = CreateObject("Scripting.Dictionary")
                secret = "s" : c = 3 : e(2) = "x"
            End Sub

            Public Function Peek
                Peek = secret & c & UBound(b)
            End Function
        End Class

        Set r = New record
        r.items("k") = "v"
        r.items.Item("n") = 1
        r.items("k") = r.items("k") & "w"
        Print TypeName(r) & " " & TypeName(New Record) & " " & r.Peek() & " " & UBound(r.e) & r.e(2)
        Print r.items.Count & " " & r.items("k") & " " & r.items("n")
        On Error Resume Next
        x = r.secret
        Print Err.Number
    """).lines == ["Record Record s31 2x", "2 vw 1", "438"]


def test_an_element_of_a_class_array_is_assigned_through_the_object(app):
    assert app.vbs("""
        Class Grid
            Public items(2), cells(1, 1)
        End Class

        Set g = New Grid
        g.items(1) = "b"
        g.cells(1, 0) = 10
        Set g.items(2) = g
        Print g.items(1) & " " & g.cells(1, 0) & " " & (g.items(2) Is g) & " " & IsEmpty(g.items(0))
        Set g.items(2) = Nothing
        On Error Resume Next
        g.items(3) = 1
        Print Err.Number
    """).lines == ["b 10 True True", "9"]


def test_arithmetic_widens_the_type_of_a_result_that_leaves_it(app):
    cases = [
        ("CInt(-32768) - 1", "Long -32769"),
        ("CInt(32767) - CInt(-1)", "Long 32768"),
        ("CInt(5) - CInt(1)", "Integer 4"),
        ("CLng(-2147483647) - 2", "Double -2147483649"),
        ("CLng(5) - CLng(7)", "Long -2"),
        ("CByte(0) - CByte(1)", "Integer -1"),
        ("CByte(5) - CByte(1)", "Byte 4"),
        ("CByte(255) + CByte(1)", "Integer 256"),
        ("CInt(32767) + 1", "Long 32768"),
        ("CInt(-32768) * CInt(2)", "Long -65536"),
        ("CInt(-32768) \\ CInt(-1)", "Long 32768"),
        ("CInt(-32767) \\ CInt(-1)", "Integer 32767"),
        ("CByte(255) \\ CByte(1)", "Byte 255"),
    ]
    lines = app.vbs("".join(f"x = {e} : Print TypeName(x) & \" \" & x\n" for e, _ in cases)).lines
    assert_values(cases, lines)
    check_errors(app, [("x = CLng(-2147483648) \\ CLng(-1)", "6 Overflow")])


def test_strings_compare_as_binary_by_default(app):
    cases = [
        ('"a" < "B"', "False"),
        ('"B" < "a"', "True"),
        ('"a" = "A"', "False"),
        ('"-b" < "a"', "True"),
        ('"ab" > "a"', "True"),
        ('ChrW(228) > "z"', "True"),
    ]
    lines = app.vbs("".join(f"Print {e}\n" for e, _ in cases)
                    + 'Select Case "a"\n    Case "A" : Print "A"\n    Case "a" : Print "a"\nEnd Select\n').lines
    assert_values(cases + [("Select Case", "a")], lines)
