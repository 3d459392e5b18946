"""VBScript's own functions, as the language defines them, in the engine that the product runs.

Each expected value is worked out from the language's rules: its defaults, its compare modes, its weeks and its
errors (5 "Invalid procedure call or argument", 9 "Subscript out of range", 13 "Type mismatch", 94 "Invalid use
of Null"). A case gives "Type:value", "Null", "Empty", "(elements)" or "error <number>".
"""

import pytest

from library_script import assert_values
from web import Site

_EVALUATOR = """
Function Two(n)
    Two = Right("0" & n, 2)
End Function

Function Describe(value)
    Dim i, parts
    If IsArray(value) Then
        For i = LBound(value) To UBound(value)
            If i > LBound(value) Then parts = parts & ","
            parts = parts & Describe(value(i))
        Next
        Describe = "(" & parts & ")"
    ElseIf IsNull(value) Then
        Describe = "Null"
    ElseIf IsEmpty(value) Then
        Describe = "Empty"
    ElseIf VarType(value) = vbDate Then
        Describe = "Date:" & Year(value) & "-" & Two(Month(value)) & "-" & Two(Day(value)) & " " & _
            Two(Hour(value)) & ":" & Two(Minute(value)) & ":" & Two(Second(value))
    Else
        Describe = TypeName(value) & ":" & value
    End If
End Function

Function Hex8(value)
    Hex8 = Tavrix.Encoding.HexEncode(value)
End Function

Function Bin(text)
    Bin = Tavrix.Encoding.StrToBin(text, 1252)
End Function

On Error Resume Next
"""


def evaluate(app, expressions, setup=""):
    """What each VBScript expression gives, in one process."""
    steps = "".join(
        f"Err.Clear : r = Empty : r = {e} : If Err.Number Then Print \"error \" & Err.Number Else Print Describe(r)\n"
        for e in expressions
    )
    return app.vbs(_EVALUATOR + setup + "\n" + steps).lines


def check(app, cases, setup=""):
    """Asserts that each (expression, value) pair holds."""
    assert_values(cases, evaluate(app, [expression for expression, _ in cases], setup))


def test_join(app):
    check(app, [
        ('Join(Array("a", "b", "c"))', "String:a b c"),
        ('Join(Array("a", "b"), ", ")', "String:a, b"),
        ('Join(Array("a", "b"), "")', "String:ab"),
        ('Join(Array(1, True, Empty, 2.5), "-")', "String:1-True--2.5"),
        ("Join(Array())", "String:"),
        ('Join(fixed, "/")', "String:x//z"),
        ('Join("abc")', "error 13"),
        ('Join(Array("a"), Null)', "error 94"),
    ], setup='Dim fixed(2) : fixed(0) = "x" : fixed(2) = "z"')


def test_split(app):
    check(app, [
        ('Split("a,b,c", ",", 2)', "(String:a,String:b,c)"),
        ('Split("a,b,c", ",", 1)', "(String:a,b,c)"),
        ('Split("a,b,c", ",", 3)', "(String:a,String:b,String:c)"),
        ('Split("a,b,c", ",", 9)', "(String:a,String:b,String:c)"),
        ('Split("a,,b", ",", 2)', "(String:a,String:,b)"),
        ('Split("aXbxc", "x", 2, vbTextCompare)', "(String:a,String:bxc)"),
        ('UBound(Split(""))', "Long:-1"),
        ('UBound(Split("", ",", 2))', "Long:-1"),
        ('Split(",", ",")', "(String:,String:)"),
    ])


def test_filter(app):
    check(app, [
        ('Filter(fruit, "apple")', "(String:Pineapple)"),
        ('Filter(fruit, "apple", True, vbTextCompare)', "(String:Apple,String:Pineapple)"),
        ('Filter(fruit, "apple", False)', "(String:Apple,String:banana,String:cherry)"),
        ('Filter(fruit, "APPLE", False, vbTextCompare)', "(String:banana,String:cherry)"),
        ('UBound(Filter(fruit, "z"))', "Long:-1"),
        ("Filter(Array(12, 3, 123), 12)", "(String:12,String:123)"),
        ('Filter("abc", "a")', "error 13"),
        ('Filter(fruit, Null)', "error 94"),
        ('Filter(fruit, "a", True, 3)', "error 5"),
    ], setup='fruit = Array("Apple", "banana", "cherry", "Pineapple")')


def test_erase(app):
    assert app.vbs("""
        On Error Resume Next
        Dim fixed(2), grid(1, 1), dynamic()
        fixed(0) = 1 : fixed(1) = "x" : grid(1, 1) = 5
        Erase fixed : Erase grid
        Print UBound(fixed) & " " & IsEmpty(fixed(0)) & IsEmpty(fixed(1)) & " " & UBound(grid, 2) & IsEmpty(grid(1, 1))
        ReDim dynamic(3) : dynamic(3) = 1
        Erase dynamic
        n = UBound(dynamic) : PrintError
        ReDim dynamic(1)
        Print UBound(dynamic) & IsEmpty(dynamic(1))
        kept = Array(1, 2) : copy = kept
        Erase kept
        Print UBound(copy)
        number = 5 : Erase number : PrintError
        ReDim dynamic(2) : fixed(1) = 1
        Erase fixed, dynamic
        n = UBound(dynamic) : PrintError
        Print IsEmpty(fixed(1))
        ReDim dynamic(2)
        Erase dynamic, number : PrintError
    """).lines == ["2 TrueTrue 1True", "9 Subscript out of range", "1True", "1", "D Type mismatch",
                   "9 Subscript out of range", "True", "D Type mismatch"]


def test_erase_of_an_array_that_a_class_declares(app):
    # Erase changes the object's own arrays; a property that returns an array gives a copy to erase.
    assert app.vbs("""
        On Error Resume Next
        Class Buffers
            Public fixed(2), dynamic()
            Public Sub Fill
                fixed(0) = 1 : fixed(2) = "x" : ReDim dynamic(3)
            End Sub
            Public Property Get Copy
                Copy = fixed
            End Property
        End Class
        Set k = New Buffers
        k.Fill
        Erase k.fixed, k.dynamic
        Print UBound(k.fixed) & " " & IsEmpty(k.fixed(0)) & IsEmpty(k.fixed(2))
        n = UBound(k.dynamic) : PrintError
        k.Fill
        Erase k.Copy
        Print k.fixed(0)
        With k
            Erase .fixed
        End With
        Print IsEmpty(k.fixed(0))
        Set k = Nothing
        Erase k.fixed : PrintError
    """).lines == ["2 TrueTrue", "9 Subscript out of range", "1", "True", "1A8 Object required"]


def test_bounds_of_byte_arrays_and_other_arrays(app):
    check(app, [
        ('LBound(Bin("abc"))', "Long:0"),
        ('UBound(Bin("abc"))', "Long:2"),
        ('UBound(Bin(""))', "Long:-1"),
        ('Bin("abc")(1)', "Byte:98"),
        ('Bin("abc")(3)', "error 9"),
        ("UBound(Array())", "Long:-1"),
        ("UBound(grid, 2)", "Long:4"),
        ("UBound(Array(1), 2)", "error 9"),
        ("UBound(nothingYet)", "error 9"),
        ("UBound(5)", "error 13"),
        ("LBound(Null)", "error 13"),
    ], setup="Dim grid(2, 4), nothingYet()")


def test_chrw_and_ascw(app):
    check(app, [
        ("AscW(ChrW(8364))", "Integer:8364"),
        ('AscW("Az")', "Integer:65"),
        ("AscW(12)", "Integer:49"),
        ("AscW(ChrW(&HFFFF))", "Integer:-1"),
        ("ChrW(-1) = ChrW(65535)", "Boolean:True"),
        ("ChrW(8364)", "String:\u20ac"),
        ("Hex8(ChrW(8364))", "String:AC20"),
        ("Len(ChrW(0))", "Long:1"),
        ("ChrW(65536)", "error 5"),
        ("ChrW(-32769)", "error 5"),
        ("ChrW(Null)", "error 94"),
        ('AscW("")', "error 5"),
        ("AscW(Null)", "error 94"),
    ])


def test_byte_strings(app):
    check(app, [
        ('LenB("abc")', "Long:6"),
        ("LenB(12)", "Long:4"),
        ("LenB(ChrB(65))", "Long:1"),
        ('LenB(Bin("hello"))', "Long:5"),
        ("LenB(Null)", "Null"),
        ("Hex8(ChrB(1) & ChrB(2) & ChrB(255))", "String:0102FF"),
        ("ChrB(256)", "error 5"),
        ("ChrB(-1)", "error 5"),
        ('AscB("A")', "Integer:65"),
        ("AscB(ChrW(8364))", "Integer:172"),
        ('AscB(Bin("xyz"))', "Integer:120"),
        ('AscB("")', "error 5"),
        ("AscB(Null)", "error 94"),
        # "abc" is the bytes 61 00 62 00 63 00.
        ('Hex8(LeftB("abc", 3))', "String:610062"),
        ('LenB(LeftB("abc", 100))', "Long:6"),
        ('Hex8(RightB("abc", 3))', "String:006300"),
        ('Hex8(MidB("abc", 2, 3))', "String:006200"),
        ('Hex8(MidB("abc", 5))', "String:6300"),
        ('MidB("abc", 10)', "String:"),
        ('Hex8(MidB(Bin("hello"), 2, 3))', "String:656C6C"),
        ('LenB(MidB(Bin("hello"), 2))', "Long:4"),
        ('Hex8(LeftB(Bin("hello"), 1) & RightB(Bin("hello"), 2))', "String:686C6F"),
        ('MidB("abc", 0)', "error 5"),
        ('LeftB("abc", -1)', "error 5"),
        ('RightB("abc", Null)', "error 94"),
        ("MidB(Null, 1)", "Null"),
        ('InStrB("abcabc", "b")', "Long:3"),
        ('InStrB(4, "abcabc", "b")', "Long:9"),
        ('InStrB("abc", ChrB(98))', "Long:3"),
        ('InStrB(Bin("hello"), ChrB(108))', "Long:3"),
        ('InStrB("abc", "")', "Long:1"),
        ('InStrB("", "a")', "Long:0"),
        ('InStrB(1, "aBc", "b", vbTextCompare)', "Long:3"),
        ('InStrB(1, "aBc", "b", vbBinaryCompare)', "Long:0"),
        ('InStrB(Null, "a")', "Null"),
        ('InStrB(0, "abc", "a")', "error 5"),
    ])


def test_dateadd_by_months_keeps_to_the_month_it_lands_in(app):
    check(app, [
        ('DateAdd("m", 1, #1/31/2024#)', "Date:2024-02-29 00:00:00"),
        ('DateAdd("m", 1, #1/31/2023#)', "Date:2023-02-28 00:00:00"),
        ('DateAdd("m", -1, #3/31/2024#)', "Date:2024-02-29 00:00:00"),
        ('DateAdd("m", 1, #5/31/2024 13:05:07#)', "Date:2024-06-30 13:05:07"),
        ('DateAdd("m", -25, #1/15/2024#)', "Date:2021-12-15 00:00:00"),
        ('DateAdd("q", 1, #11/30/2024#)', "Date:2025-02-28 00:00:00"),
        ('DateAdd("q", -1, #5/31/2024#)', "Date:2024-02-29 00:00:00"),
        ('DateAdd("yyyy", 1, #2/29/2024#)', "Date:2025-02-28 00:00:00"),
        ('DateAdd("yyyy", 4, #2/29/2024#)', "Date:2028-02-29 00:00:00"),
        ('DateAdd("yyyy", 100, #2/29/2000#)', "Date:2100-02-28 00:00:00"),
        ('DateAdd("d", 1, #2/28/2024#)', "Date:2024-02-29 00:00:00"),
    ])


def test_dateadd_by_days_and_times_stays_in_the_range_of_dates(app):
    check(app, [
        ('DateAdd("d", 1, #11/30/2023#)', "Date:2023-12-01 00:00:00"),
        ('DateAdd("ww", 12, #11/30/2023#)', "Date:2024-02-22 00:00:00"),
        ('DateAdd("d", 100000, #1/1/2024#)', "Date:2297-10-16 00:00:00"),
        ('DateAdd("s", 100000, #1/1/2024#)', "Date:2024-01-02 03:46:40"),
        ('DateAdd("h", 1, #12/29/1899 11:00:00 PM#)', "Date:1899-12-30 00:00:00"),
        ('DateAdd("n", -1, #1/1/1800#)', "Date:1799-12-31 23:59:00"),
        ('DateAdd("d", 1, #12/31/9999#)', "error 5"),
        ('DateAdd("s", -1, #1/1/100#)', "error 5"),
        ('DateAdd("yyyy", -1, #6/1/100#)', "error 5"),
        ('DateAdd("m", -1, #1/31/100#)', "error 5"),
    ])


def test_isdate_takes_what_cdate_takes(app):
    check(app, [
        ('IsDate("3/17/2024")', "Boolean:True"),
        ('IsDate("2024-03-17")', "Boolean:True"),
        ('IsDate("17 March 2024")', "Boolean:True"),
        ('IsDate("12:30:15")', "Boolean:True"),
        ("IsDate(#3/17/2024#)", "Boolean:True"),
        ('IsDate("")', "Boolean:False"),
        ('IsDate("2024-13-45")', "Boolean:False"),
        ('IsDate("4")', "Boolean:False"),
        ('IsDate("x")', "Boolean:False"),
        ("IsDate(4)", "Boolean:False"),
        ("IsDate(Null)", "Boolean:False"),
    ])


def test_case_rules_hold_for_every_letter(app):
    check(app, [
        ("AscW(LCase(ChrW(196))) & AscW(LCase(ChrW(201))) & AscW(LCase(ChrW(937)))", "String:228233969"),
        ("AscW(UCase(ChrW(228))) & AscW(UCase(ChrW(233))) & AscW(UCase(ChrW(969)))", "String:196201937"),
        ('Len(UCase("a" & ChrW(0) & "b")) & Right(UCase("a" & ChrW(0) & "b"), 1)', "String:3B"),
        ("StrComp(ChrW(228), ChrW(196), vbTextCompare)", "Integer:0"),
        ("StrComp(ChrW(228), ChrW(196), vbBinaryCompare)", "Integer:1"),
        ('StrComp("abc", "ABD", vbTextCompare)', "Integer:-1"),
        ('InStr(1, "x" & ChrW(196), ChrW(228), vbTextCompare)', "Long:2"),
        ('Replace("a" & ChrW(196), ChrW(228), "z", 1, -1, vbTextCompare)', "String:az"),
    ])


def test_trim_strips_spaces_only(app):
    check(app, [
        ('"[" & Trim("  a b  ") & "]"', "String:[a b]"),
        ('"[" & LTrim("  a  ") & "][" & RTrim("  a  ") & "]"', "String:[a  ][  a]"),
        ('"[" & Trim("   ") & "][" & RTrim("   ") & "][" & LTrim("   ") & "]"', "String:[][][]"),
        ('Len(Trim(vbTab & "a" & vbLf)) & Len(LTrim(vbCr & "a")) & Len(RTrim("a" & vbTab))', "String:322"),
        ('Len(Trim(ChrW(160) & " a " & ChrW(160)))', "Long:5"),
    ])


def test_datediff(app):
    check(app, [
        # Leap years and month ends: days and months are counted as the boundaries between the dates.
        ('DateDiff("d", DateSerial(2024, 2, 28), DateSerial(2024, 3, 1))', "Long:2"),
        ('DateDiff("d", DateSerial(2023, 2, 28), DateSerial(2023, 3, 1))', "Long:1"),
        ('DateDiff("d", DateSerial(2024, 3, 1), DateSerial(2024, 2, 28))', "Long:-2"),
        ('DateDiff("y", DateSerial(2024, 1, 1), DateSerial(2025, 1, 1))', "Long:366"),
        ('DateDiff("m", DateSerial(2024, 1, 31), DateSerial(2024, 2, 1))', "Long:1"),
        ('DateDiff("m", DateSerial(2024, 1, 1), DateSerial(2024, 1, 31))', "Long:0"),
        ('DateDiff("q", DateSerial(2024, 3, 31), DateSerial(2024, 4, 1))', "Long:1"),
        ('DateDiff("q", DateSerial(2024, 1, 1), DateSerial(2024, 3, 31))', "Long:0"),
        ('DateDiff("yyyy", DateSerial(2023, 12, 31), DateSerial(2024, 1, 1))', "Long:1"),
        # "w" counts whole weeks; "ww" the first days of weeks after the first date, up to the second.
        ('DateDiff("w", DateSerial(2024, 1, 1), DateSerial(2024, 1, 14))', "Long:1"),
        ('DateDiff("w", DateSerial(2024, 1, 1), DateSerial(2024, 1, 15))', "Long:2"),
        ('DateDiff("ww", DateSerial(2024, 1, 6), DateSerial(2024, 1, 7))', "Long:1"),
        ('DateDiff("ww", DateSerial(2024, 1, 7), DateSerial(2024, 1, 13))', "Long:0"),
        ('DateDiff("ww", DateSerial(2024, 1, 7), DateSerial(2024, 1, 14))', "Long:1"),
        ('DateDiff("ww", DateSerial(2024, 1, 6), DateSerial(2024, 1, 8), vbMonday)', "Long:1"),
        ('DateDiff("ww", DateSerial(2024, 1, 6), DateSerial(2024, 1, 8), vbTuesday)', "Long:0"),
        ('DateDiff("h", DateSerial(2024, 1, 1) + TimeSerial(10, 59, 0), DateSerial(2024, 1, 1) + TimeSerial(11, 1, 0))',
         "Long:1"),
        ('DateDiff("h", DateSerial(2024, 2, 28), DateSerial(2024, 3, 1))', "Long:48"),
        ('DateDiff("n", TimeSerial(10, 59, 59), TimeSerial(11, 0, 0))', "Long:1"),
        ('DateDiff("S", TimeSerial(0, 0, 0), TimeSerial(1, 0, 1))', "Long:3601"),
        ('DateDiff("d", "2024-02-28", "2024-03-01")', "Long:2"),
        ('DateDiff("s", DateSerial(100, 1, 1), DateSerial(9999, 12, 31))', "error 6"),
        ('DateDiff("d", Null, Date)', "Null"),
        ("DateDiff(Null, Date, Date)", "error 94"),
        ('DateDiff("x", Date, Date)', "error 5"),
        ('DateDiff("d", Date, Date, 8)', "error 5"),
        ('DateDiff("d", Date, Date, vbSunday, 4)', "error 5"),
        ('DateDiff("d", "not a date", Date)', "error 13"),
    ])


def test_datepart(app):
    check(app, [
        ('DatePart("yyyy", DateSerial(2024, 2, 29))', "Integer:2024"),
        ('DatePart("q", DateSerial(2024, 3, 31))', "Integer:1"),
        ('DatePart("q", DateSerial(2024, 4, 1))', "Integer:2"),
        ('DatePart("m", DateSerial(2024, 2, 29))', "Integer:2"),
        ('DatePart("d", DateSerial(2024, 2, 29))', "Integer:29"),
        ('DatePart("y", DateSerial(2024, 3, 1))', "Integer:61"),
        ('DatePart("y", DateSerial(2024, 12, 31))', "Integer:366"),
        ('DatePart("y", DateSerial(2023, 12, 31))', "Integer:365"),
        # 29 February 2024 is a Thursday.
        ('DatePart("w", DateSerial(2024, 2, 29))', "Integer:5"),
        ('DatePart("w", DateSerial(2024, 2, 29), vbMonday)', "Integer:4"),
        ('DatePart("w", DateSerial(2024, 2, 29), vbFriday)', "Integer:7"),
        # Weeks of the year, with each first week: 1 January 2000 is a Saturday, 2021 a Friday, 2023 a Sunday.
        ('DatePart("ww", DateSerial(2000, 1, 1))', "Integer:1"),
        ('DatePart("ww", DateSerial(2000, 1, 2))', "Integer:2"),
        ('DatePart("ww", DateSerial(2000, 12, 31))', "Integer:54"),
        ('DatePart("ww", DateSerial(2023, 1, 1), vbMonday)', "Integer:1"),
        ('DatePart("ww", DateSerial(2023, 1, 2), vbMonday)', "Integer:2"),
        ('DatePart("ww", DateSerial(2021, 1, 1), vbMonday, vbFirstFourDays)', "Integer:53"),
        ('DatePart("ww", DateSerial(2021, 1, 4), vbMonday, vbFirstFourDays)', "Integer:1"),
        ('DatePart("ww", DateSerial(2004, 12, 31), vbMonday, vbFirstFourDays)', "Integer:53"),
        ('DatePart("ww", DateSerial(2008, 12, 29), vbMonday, vbFirstFourDays)', "Integer:1"),
        # Weeks from Thursday: the one that begins on Thursday 31 December 2020 has six days in 2021.
        ('DatePart("ww", DateSerial(2020, 12, 31), vbThursday, vbFirstFourDays)', "Integer:1"),
        ('DatePart("ww", DateSerial(2023, 1, 1), vbMonday, vbFirstFullWeek)', "Integer:52"),
        ('DatePart("ww", DateSerial(2023, 1, 2), vbMonday, vbFirstFullWeek)', "Integer:1"),
        ('DatePart("ww", DateSerial(2023, 12, 31), vbMonday, vbFirstFullWeek)', "Integer:52"),
        ('DatePart("ww", DateSerial(2022, 1, 1), vbSunday, vbFirstFullWeek)', "Integer:52"),
        ('DatePart("h", TimeSerial(13, 45, 30))', "Integer:13"),
        ('DatePart("n", TimeSerial(13, 45, 30))', "Integer:45"),
        ('DatePart("s", TimeSerial(13, 45, 30))', "Integer:30"),
        ('DatePart("d", Null)', "Null"),
        ('DatePart("yy", Date)', "error 5"),
        ('DatePart("w", Date, 9)', "error 5"),
        ('DatePart("ww", Date, vbSunday, 4)', "error 5"),
        ('DatePart("ww", Date, Null)', "error 94"),
    ])


def test_datevalue_and_timevalue(app):
    check(app, [
        ("DateValue(DateSerial(2024, 2, 29) + TimeSerial(13, 45, 30))", "Date:2024-02-29 00:00:00"),
        ('DateValue("2024-02-29 13:45:30")', "Date:2024-02-29 00:00:00"),
        # Before 1899-12-30 the time is counted away from zero: -1.25 is the 29th at 06:00.
        ("CDbl(DateValue(CDate(-1.25)))", "Double:-1"),
        ("TimeValue(DateSerial(2024, 2, 29) + TimeSerial(13, 45, 30))", "Date:1899-12-30 13:45:30"),
        ("CDbl(TimeValue(TimeSerial(18, 0, 0)))", "Double:0.75"),
        ("CDbl(TimeValue(CDate(-1.25)))", "Double:0.25"),
        ("DateValue(Null)", "Null"),
        ("TimeValue(Null)", "Null"),
        ('DateValue("not a date")', "error 13"),
    ])


def test_escape_and_unescape(app):
    check(app, [
        ('Escape("a b+c/d@e*f_g-h.i")', "String:a%20b+c/d@e*f_g-h.i"),
        ('Escape("100%!~")', "String:100%25%21%7E"),
        ("Escape(ChrW(233) & ChrW(8364))", "String:%E9%u20AC"),
        ('Escape("")', "String:"),
        ("Escape(Null)", "Null"),
        ('Unescape("%41%u20AC%zz%4")', "String:A\u20ac%zz%4"),
        ('Unescape("a%20b+c%u12")', "String:a b+c%u12"),
        ('Unescape(Escape("x y" & ChrW(8364) & "%"))', "String:x y\u20ac%"),
        ("Unescape(Null)", "Null"),
    ])


def test_locale(app):
    assert app.vbs("""
        On Error Resume Next
        start = GetLocale()
        Print SetLocale(1031) = start
        Print GetLocale() & " " & DatePart("w", DateSerial(2024, 2, 29), vbUseSystemDayOfWeek) & " " & _
            DatePart("ww", DateSerial(2021, 1, 1), vbUseSystemDayOfWeek, vbUseSystem)
        Print SetLocale("en-us") & " " & GetLocale() & " " & DatePart("w", DateSerial(2024, 2, 29), 0) & " " & _
            DatePart("ww", DateSerial(2021, 1, 1), 0, 0)
        Print SetLocale("en-gb") & " " & GetLocale()
        n = SetLocale(12345678) : PrintError
        n = SetLocale("xx-nowhere") : PrintError
        Print GetLocale()
    """).lines == [
        "True",
        "1031 4 53",
        "1031 1033 5 1",
        "1033 2057",
        "5 Invalid procedure call or argument",
        "5 Invalid procedure call or argument",
        "2057",
    ]


def test_eval_and_execute_see_the_scope_they_run_in(app):
    assert app.vbs("""
        Dim g : g = 1
        Function Twice(n) : Twice = n * 2 : End Function
        Print Eval("g + 1") & " " & Eval("Twice(g) = 2") & " " & TypeName(Eval("1.5"))
        Execute "g = 5"
        Print g
        Sub Scope(arg)
            Dim l : l = 10
            Print Eval("l * 2 + arg")
            Execute "l = l + 1 : fresh = 7"
            Execute "Dim declared(2) : declared(2) = l"
            Print l & " " & fresh & " " & declared(2)
            ExecuteGlobal "g = l"
            ExecuteGlobal "Dim fromGlobal : fromGlobal = 42"
        End Sub
        Scope 3
        Print IsEmpty(fresh) & " " & IsEmpty(declared) & " " & TypeName(g) & " " & fromGlobal
        Class Counter
            Private count
            Function Bump(n)
                Execute "count = count + n"
                Bump = count
            End Function
            Function Myself()
                Execute "Set Myself = Me"
            End Function
        End Class
        Set c = New Counter : c.Bump 2
        Print c.Bump(3) & " " & (c.Myself() Is c)
        Execute "Function Made(x) : Made = x + 100 : End Function"
        Print Made(1)
        For i = 1 To 3 : Execute "total = total + i" : Next
        Print total
    """).lines == ["2 True Double", "5", "23", "11 7 11", "True True Empty 42", "5 True", "101", "6"]


def test_errors_in_evaluated_text_are_raised_where_it_runs(app):
    assert app.vbs("""
        On Error Resume Next
        Execute "x = Sqr(-1)"
        PrintError
        Execute "y = 1 : z = Sqr(-1) : w = 2"
        PrintError
        Print y & " " & IsEmpty(w)
        Execute "Err.Raise 1234, ""Mine"", ""Made up"" "
        Print Err.Number & " " & Err.Source & " " & Err.Description
        Err.Clear
        v = Eval("1 +")
        Print CStr(Err.Number <> 0) & " " & Err.Source
        Err.Clear
        Execute "If x Then"
        Print CStr(Err.Number <> 0) & " " & Err.Source
        Err.Clear
        Execute "On Error Resume Next : q = Sqr(-1) : r = 2"
        Print r
    """).lines == [
        "5 Invalid procedure call or argument",
        "5 Invalid procedure call or argument",
        "1 True",
        "1234 Mine Made up",
        "True Microsoft VBScript compilation error",
        "True Microsoft VBScript compilation error",
        "2",
    ]
    run = app.vbs('x = 1\nExecute "q = Sqr(-1)"\nx = 2', allow_events=True)
    assert "File: \\main.kiv\nLine: 2\nInvalid procedure call or argument" in run.events


def test_getref(app):
    assert app.vbs("""
        Function Add(a, b) : Add = a + b : End Function
        Sub Note(text) : Print "note " & text : End Sub
        Set f = GetRef("add")
        Print f(2, 3) & " " & TypeName(f)
        Set s = GetRef("Note")
        s "x"
        ExecuteGlobal "Function Later() : Later = ""later"" : End Function"
        Set l = GetRef("Later")
        Print l()
        On Error Resume Next
        Set missing = GetRef("Nowhere") : PrintError
        Set notProcedure = GetRef("f") : PrintError
    """).lines == [
        "5 Object",
        "note x",
        "later",
        "5 Invalid procedure call or argument",
        "5 Invalid procedure call or argument",
    ]


@pytest.fixture(scope="module")
def site(wine, new_app):
    with new_app(wine) as app:
        yield Site(app).start()


def test_bytes_from_a_request_and_an_upload(site):
    page = """<%
        Sub Show(b)
            Response.Write LBound(b) & "," & UBound(b) & "," & LenB(b) & "," & AscB(b) & "," & _
                AscB(MidB(b, 3, 1)) & "," & LenB(MidB(b, 2)) & "," & b(1) & ";"
            b(1) = b(1) + 32 : Response.Write b(1) & ";"
        End Sub
        If Request.QueryString("upload") = "" Then
            Show Request.BinaryRead(Request.TotalBytes)
        Else
            Show Request.Form("f").Item
        End If
        Show Tavrix.Encoding.StrToBin("ABCDE", 1252)
        Response.Write UBound(Request.BinaryRead(0))
    %>"""
    path = site.add_page(page)
    answer = site.request(path, method="POST", body=b"ABCDE")
    assert answer.text == "0,4,5,65,67,4,66;98;0,4,5,65,67,4,66;98;-1"
    boundary = "xyzzy"
    body = (
        f'--{boundary}\r\nContent-Disposition: form-data; name="f"; filename="a.bin"\r\n\r\nABCDE\r\n--{boundary}--\r\n'
    )
    answer = site.request(
        path + "?upload=1", method="POST", body=body.encode(), Content_Type=f"multipart/form-data; boundary={boundary}"
    )
    assert answer.text == "0,4,5,65,67,4,66;98;0,4,5,65,67,4,66;98;-1"


def test_loadpicture(app):
    # A bitmap of 2 x 1 pixels, 24 bits each, its row padded to 8 bytes.
    pixels = bytes([0, 0, 255, 255, 255, 255, 0, 0])
    info = (40).to_bytes(4, "little") + (2).to_bytes(4, "little") + (1).to_bytes(4, "little")
    info += (1).to_bytes(2, "little") + (24).to_bytes(2, "little") + bytes(4) + len(pixels).to_bytes(4, "little")
    info += bytes(16)
    head = b"BM" + (14 + len(info) + len(pixels)).to_bytes(4, "little") + bytes(4) + (14 + len(info)).to_bytes(4, "little")
    app.write("dot.bmp", head + info + pixels)
    app.write("bad.bmp", b"not a picture")
    assert app.vbs("""
        On Error Resume Next
        Set p = LoadPicture("dot.bmp")
        Print p.Type & " " & (p.Handle <> 0)
        Print LoadPicture("").Type
        Set p = LoadPicture("missing.bmp") : Print Err.Number : Err.Clear
        Set p = LoadPicture("bad.bmp") : Print Err.Number : Err.Clear
        Set p = LoadPicture(Null) : Print Err.Number
    """).lines == ["1 True", "0", "53", "481", "94"]


def test_inputbox_needs_a_window_from_the_host(app):
    # Like MsgBox, InputBox shows its dialog over the site's window. The product gives its scripts none: it answers
    # E_NOTIMPL (445) for every interface it lacks. The arguments are checked before that.
    assert app.vbs("""
        On Error Resume Next
        x = MsgBox("Name?") : Print Err.Number : Err.Clear
        x = InputBox("Name?", "Title", "default", 100, 100) : Print Err.Number : Err.Clear
        x = InputBox(Null) : Print Err.Number : Err.Clear
        x = InputBox("Name?", "Title", "default", "left") : Print Err.Number
    """).lines == ["445", "445", "94", "13"]


def test_typename_names_a_component_by_its_class(app):
    # An object that gives no class information, as the product's own, is named by its dispatch interface.
    assert app.vbs("""
        Class Thing : End Class
        Print TypeName(CreateObject("Scripting.Dictionary")) & " " & TypeName(CreateObject("Scripting.FileSystemObject"))
        Print TypeName(New RegExp) & " " & TypeName(New Thing) & " " & TypeName(Nothing)
        Print TypeName(CreateObject("Tavrix.Dictionary")) & " " & TypeName(Tavrix.Encoding)
    """).lines == ["Dictionary FileSystemObject", "IRegExp2 Thing Nothing", "IVariantDictionary IEncoding"]


def test_numbers_become_text_in_the_form_of_cstr(site):
    cases = [
        ("1.5E-07", "1.5E-07"),
        ("-1.5E-07", "-1.5E-07"),
        ("0.0001", "0.0001"),
        ("0.00001", "1E-05"),
        ("1E+15", "1E+15"),
        ("123456789012345", "123456789012345"),
        ("0.1 + 0.2", "0.3"),
        ("1 / 3", "0.333333333333333"),
        ("CSng(1) / 3", "0.3333333"),
        ("CSng(12345678)", "1.234568E+07"),
        ("CDbl(0)", "0"),
    ]
    # The same text through CStr, the & operator and a function's string argument. Response.Write converts a number
    # itself, as the server's conversion writes it.
    page = "<%\n" + "".join(
        f'x = {e} : Response.Write CStr(x) & "|" & x & "|" & Len(x) & ";"\n' for e, _ in cases
    ) + '%><%= 1.5E-07 %>'
    *lines, written = site.request(site.add_page(page)).text.split(";")
    assert_values(cases, [line.split("|")[0] for line in lines])
    for line in lines:
        text, joined, length = line.split("|")
        assert (joined, length) == (text, str(len(text))), line
    assert written == "0.00000015"


def test_setlocale_changes_how_numbers_and_dates_are_written_and_read(app):
    assert app.vbs("""
        d = DateSerial(2024, 3, 17)
        start = SetLocale(1031)
        Print CStr(1.5) & " " & 2.5E-07 & " " & CDbl("1,5") * 2 & " " & IsNumeric("1,5") & " " & CLng("2,5")
        Print FormatNumber(1234.5) & " " & FormatPercent(0.125, 1) & " " & (CDate("17.03.2024") = d) & " " & _
            IsDate("17.03.2024") & " " & Left(CStr(d), 3) & Right(d, 5)
        SetLocale "en-us"
        Print CStr(1.5) & " " & CDbl("1.5") * 2 & " " & FormatNumber(1234.5) & " " & d
        SetLocale start
    """).lines == ["1,5 2,5E-07 3 True 2", "1.234,50 12,5% True True 17..2024", "1.5 3 1,234.50 3/17/2024"]


def test_setlocale_leaves_what_the_page_writes_of_a_number_itself_in_the_servers_locale(site):
    page = '<% SetLocale 1031 : Response.Write CStr(2.5) & " " : Response.Write 2.5 : Response.Write " " & 2.5 %>'
    assert site.request(site.add_page(page)).text == "2,5 2.5 2,5"
