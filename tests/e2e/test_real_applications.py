"""Small applications in the idioms of pages and scripts written for Windows, run as they stand.

Each checks what its page or script shows; the expected texts are what Windows' own engines give for the same code.
"""

import pytest

from web import Site

FORM = "application/x-www-form-urlencoded"

LOGIN = """<%
If Request.ServerVariables("REQUEST_METHOD") = "POST" Then
    user = Trim(Request.Form("user"))
    If user = "ann" And Request.Form("pass") = "s3cret" Then
        Session("user") = user
        Session("roles") = Array("admin", "buyer")
        Response.Cookies("remember")("user") = user
        Response.Cookies("remember")("since") = "2024-01-31"
        Response.Cookies("remember").Expires = #2030-01-02 03:04:05#
        Response.Redirect "cart.asp?from=" & Server.URLEncode("login page")
    End If
    Response.Write "<p>No login for " & Server.HTMLEncode(user) & "</p>"
End If
%><input name="user" value="<%= Server.HTMLEncode(Request.Form("user")) %>">"""

CART = """<%
If IsEmpty(Session("user")) Then Response.Redirect "login.asp"
If Not IsObject(Session("qty")) Then Set Session("qty") = Server.CreateObject("Scripting.Dictionary")
Set qty = Session("qty")
item = Request.QueryString("add")
If item <> "" Then
    If qty.Exists(item) Then qty(item) = qty(item) + 1 Else qty.Add item, 1
End If
Application.Lock
Application("views") = Application("views") + 1
Application.UnLock
Response.Write Session("user") & " " & Join(Session("roles"), "+") & " from " & Request("from") & ", "
Response.Write Request.Cookies("remember")("user") & " " & Request.Cookies("remember").HasKeys & ":"
For Each item In qty
    Response.Write " " & Server.HTMLEncode(item) & " x" & qty(item)
Next
%>"""


@pytest.fixture(scope="module")
def site(wine, new_app):
    with new_app(wine) as app:
        yield Site(app).start()


def test_a_shop_keeps_its_visitor_and_cart(site):
    site.write("login.asp", LOGIN)
    site.write("cart.asp", CART)
    answer = site.request("/cart.asp")
    assert (answer.status, answer.headers["Location"]) == (302, "login.asp")
    answer = site.request("/login.asp", "POST", "user=%3Cb%3E&pass=x", Content_Type=FORM)
    assert answer.text == '<p>No login for &lt;b&gt;</p><input name="user" value="&lt;b&gt;">'

    answer = site.request("/login.asp", "POST", "user=+ann+&pass=s3cret", Content_Type=FORM)
    assert (answer.status, answer.headers["Location"]) == (302, "cart.asp?from=login%20page")
    session, remember = answer.cookies
    assert remember == "remember=user=ann&since=2024-01-31; expires=Wed, 02 Jan 2030 03:04:05 GMT; path=/"
    cookie = session.split(";")[0] + "; " + remember.split(";")[0]
    pages = [site.request(f"/cart.asp?{query}", Cookie=cookie).text for query in ("add=pear", "add=pear", "add=a%26b")]
    assert pages == [
        "ann admin+buyer from , ann True: pear x1",
        "ann admin+buyer from , ann True: pear x2",
        "ann admin+buyer from , ann True: pear x2 a&amp;b x1",
    ]
    assert site.page('<%= Application("views") %>').text == "3"


UPLOAD_VBS = r"""<%
Function Text(bytes)
    For i = 1 To LenB(bytes)
        Text = Text & Chr(AscB(MidB(bytes, i, 1)))
    Next
End Function
data = Request.BinaryRead(Request.TotalBytes)
If TypeName(data) <> "Byte()" Then Response.End
crlf = ChrB(13) & ChrB(10)
boundary = LeftB(data, InStrB(data, crlf) - 1)
start = 1
Do
    start = start + LenB(boundary) + 2
    finish = InStrB(start, data, boundary)
    If finish = 0 Then Exit Do
    body = InStrB(start, data, crlf & crlf) + 4
    head = Text(MidB(data, start, body - start))
    content = MidB(data, body, finish - body - 2)
    Response.Write Mid(head, InStr(head, "name=") + 5, 6) & LenB(content) & "," & AscB(RightB(content, 1)) & ";"
    start = finish
Loop Until MidB(data, finish + LenB(boundary), 2) = ChrB(45) & ChrB(45)
%>"""

UPLOAD_JS = r"""<%@ Language=JScript %><%
var file = Request.Form("f"), bytes = file.Item;
Response.AddHeader("X-Upload", [file.FileName, file.Size, file.ContentType, typeof bytes, String(Request.Form("who"))].join(","));
if (typeof bytes == "unknown") Response.BinaryWrite(bytes);
%>"""


def test_an_upload_read_by_a_parser_of_its_own_and_by_the_host(site):
    body = (
        b'--XyZ\r\nContent-Disposition: form-data; name="who"\r\n\r\nAnn\r\n'
        b'--XyZ\r\nContent-Disposition: form-data; name="f"; filename="C:\\up\\a.bin"\r\n'
        b"Content-Type: application/octet-stream\r\n\r\nline\r\n\x00\xff\r\n--XyZ--\r\n"
    )
    multipart = "multipart/form-data; boundary=XyZ"
    site.write("parse.asp", UPLOAD_VBS)
    assert site.request("/parse.asp", "POST", body, Content_Type=multipart).text == '"who"\r3,110;"f"; f8,255;'
    site.write("upload.asp", UPLOAD_JS)
    answer = site.request("/upload.asp", "POST", body, Content_Type=multipart)
    assert answer.headers["X-Upload"] == r"C:\up\a.bin,8,application/octet-stream,unknown,Ann"
    assert answer.body == b"line\r\n\x00\xff"


JSON_JS = r"""<%@ Language=JScript %><%
function quote(s) {
    return '"' + s.replace(/[\\"\x00-\x1f\u007f-\uffff]/g, function (c) {
        var named = { '"': '\\"', "\\": "\\\\", "\n": "\\n" };
        return named[c] || "\\u" + ("0000" + c.charCodeAt(0).toString(16)).slice(-4);
    }) + '"';
}
function pad(n) { return n < 10 ? "0" + n : String(n); }
function encode(v) {
    if (v === null) return "null";
    if (v instanceof Date)
        return '"' + v.getUTCFullYear() + "-" + pad(v.getUTCMonth() + 1) + "-" + pad(v.getUTCDate()) + "T" +
            pad(v.getUTCHours()) + ":" + pad(v.getUTCMinutes()) + 'Z"';
    if (v instanceof Array) {
        var items = [];
        for (var i = 0; i < v.length; i++) items.push(encode(v[i]));
        return "[" + items.join(",") + "]";
    }
    if (typeof v == "object") {
        var members = [];
        for (var k in v) members.push(quote(k) + ":" + encode(v[k]));
        return "{" + members.sort().join(",") + "}";
    }
    if (typeof v == "string") return quote(v);
    return isFinite(v) ? String(v) : "null";
}
function decode(text) {
    var bare = text.replace(/"(\\.|[^"\\])*"|true|false|null|-?\d+(\.\d+)?([eE][+-]?\d+)?/g, "0");
    if (/[^\[\]{}:,0\s]/.test(bare)) throw new Error(1, "Not JSON at " + RegExp.index + ": " + RegExp.lastMatch);
    return eval("(" + text + ")");
}
var name = decodeURIComponent(Request.QueryString("name"));
var text = encode({ name: name, sizes: [10, 9, 1.5, -2, 1 / 0].sort(), seen: new Date(Date.UTC(2024, 1, 29, 13, 5)), none: null });
var back = decode(text);
Response.Write(text + "\n" + back.name.length + " " + back.sizes.length + " " + back.seen + "\n");
var rows = decode('[{"n":"a","k":1},{"n":"b","k":1},{"n":"c","k":0},{"n":"d","k":2},{"n":"e","k":0}]');
rows.sort(function (x, y) { return x.k - y.k; });
for (var i = 0; i < rows.length; i++) Response.Write(rows[i].n);
Response.Write(" " + ["bea", "Cy", "al"].sort(function (x, y) { return x.localeCompare(y); }) + "\n");
try { decode("{bad}"); } catch (e) { Response.Write((e.number & 0xFFFF) + " " + e.description + "\n"); }
try { decodeURIComponent(Request.QueryString("bad")); } catch (e) { Response.Write((e.number & 0xFFFF) + " " + e.name); }
%>"""

JSON_VBS = r'''<%
Function ToJson(v)
    Select Case VarType(v)
        Case vbNull: ToJson = "null"
        Case vbString: ToJson = """" & Replace(Replace(v, "\", "\\"), """", "\""") & """"
        Case vbBoolean: ToJson = LCase(v)
        Case vbObject
            Dim key, parts
            parts = Array()
            For Each key In v.Keys
                ReDim Preserve parts(UBound(parts) + 1)
                parts(UBound(parts)) = ToJson(key) & ":" & ToJson(v(key))
            Next
            ToJson = "{" & Join(parts, ",") & "}"
        Case Else
            If IsArray(v) Then
                Dim i, items()
                ReDim items(UBound(v))
                For i = 0 To UBound(v)
                    items(i) = ToJson(v(i))
                Next
                ToJson = "[" & Join(items, ",") & "]"
            Else
                ToJson = CStr(v)
            End If
    End Select
End Function
Set order = CreateObject("Scripting.Dictionary")
order("who") = "O'Brien ""Jr"""
order("lines") = Array(1, 2.5, True, Null)
Set order("ship") = CreateObject("Scripting.Dictionary")
order("ship")("to") = "Cork\IE"
Response.Write ToJson(order)
%>'''


def test_json_written_in_script(site):
    site.write("json.asp", JSON_JS)
    assert site.request("/json.asp?name=Zo%25C3%25AB%2520%2522%250A&bad=%25E0%25A4").text == (
        '{"name":"Zo\\u00eb \\"\\n","none":null,"seen":"2024-02-29T13:05Z","sizes":[-2,1.5,10,9,null]}\n'
        "6 5 2024-02-29T13:05Z\n"
        "ceabd al,bea,Cy\n"
        "1 Not JSON at 1: b\n"
        "5025 URIError"
    )
    site.write("json_vbs.asp", JSON_VBS)
    assert site.request("/json_vbs.asp").text == (
        '{"who":"O\'Brien \\"Jr\\"","lines":[1,2.5,true,null],"ship":{"to":"Cork\\\\IE"}}'
    )


REPORT_CLASSES = """
Class Report
    Private connection
    Public Property Set Db(value)
        Set connection = value
    End Property
    Public Property Get Db()
        Set Db = connection
    End Property
    Public Function Page(number, size)
        Set Page = connection.Execute("select id, item, price, note from orders order by id", (number - 1) * size, size)
    End Function
End Class

Class Money
    Private amount
    Public Default Property Get Value()
        Value = amount
    End Property
    Public Property Let Value(v)
        If Not IsNumeric(v) Then Err.Raise vbObjectError + 1, "Money", "Not an amount: " & v
        amount = CCur(v)
    End Property
    Public Property Get Text()
        Text = FormatCurrency(amount)
    End Property
End Class

Dim db, sales, rows, total
Set db = CreateObject("Tavrix.Database")
db.Open @PATH@
db.Execute "drop table if exists orders; create table orders (id integer primary key, item, price, note)"
Set table = db.GetTable("orders")
For i = 1 To 7
    table.AddNew
    table("item") = "Item " & i
    table("price") = i * 1.2
    If i Mod 2 = 0 Then table("note") = "even"
    table.Update
Next
Set sales = New Report
Set sales.Db = db
Set rows = sales.Page(2, 3)
Function Lines()
    Dim money
    Lines = rows.RecordCount & " of " & rows.ResultCount
    Do Until rows.EOF
        Set money = New Money
        money.Value = rows("price")
        total = total + money
        With rows
            Lines = Lines & "; " & .Value("id") & " " & .Value(1) & " " & money.Text & " " & FormatNumber(money, 1)
            Select Case True
                Case IsNull(.Value("note")): Lines = Lines & " -"
                Case Else: Lines = Lines & " " & .Value("note")
            End Select
        End With
        rows.MoveNext
    Loop
    Lines = Lines & "; " & total & " " & TypeName(total)
    On Error Resume Next
    money.Value = "ten"
    Lines = Lines & "; " & (Err.Number - vbObjectError) & " " & Err.Source & ": " & Err.Description
End Function
"""


def test_a_report_of_classes_over_the_database(site):
    # A class's members and a procedure's own variables may share a name with a global variable.
    expected = "3 of 7; 4 Item 4 $4.80 4.8 even; 5 Item 5 $6.00 6.0 -; 6 Item 6 $7.20 7.2 even; 18 Currency; 1 Money: Not an amount: ten"
    site.write("report.asp", "<%" + REPORT_CLASSES.replace("@PATH@", 'Server.MapPath("report.db")') + "%><%= Lines %>")
    assert site.request("/report.asp").text == expected
    script = REPORT_CLASSES.replace("@PATH@", 'Tavrix.MapPath("console.db")') + "Print Lines"
    assert site.app.vbs(script).lines == [expected]


ERRORS_VBS = """<%
On Error Resume Next
Set seen = CreateObject("Scripting.Dictionary")
seen.Add "a", 1
seen.Add "a", 2
Response.Write Err.Number & " " & Err.Description & ";"
Err.Clear
seen.Remove "b"
Response.Write Err.Number & " " & Err.Description & ";"
Err.Clear
upload = Request.Form("f")
Response.Write Err.Number & " " & Err.Description & ";"
Err.Clear
Response.Write Request.Form("f")(2).FileName & " " & Err.Number & ";"
Err.Raise vbObjectError + 513, "Orders", "No such order"
Response.Write Hex(Err.Number) & " " & Err.Source & " " & Err.Description & ";"
On Error GoTo 0
Err.Raise vbObjectError + 514, "Orders", "Order <7> is closed"
%>"""


def test_errors_handled_as_windows_code_handles_them(site):
    body = "".join(
        f'--B\r\nContent-Disposition: form-data; name="f"; filename="{name}"\r\n\r\n{name}\r\n' for name in ("a", "b")
    )
    site.write("errors.asp", ERRORS_VBS)
    answer = site.request("/errors.asp", "POST", body + "--B--\r\n", Content_Type="multipart/form-data; boundary=B")
    assert answer.status == 500
    assert answer.text.startswith(
        "457 This key is already associated with an element of this collection;"
        "32811 Element not found;449 Argument not optional;b 0;80040201 Orders No such order;"
        "<font face=\"Arial\" size=2><p>Orders '80040202'\r\n<p>Order &lt;7&gt; is closed\r\n<p>\\web\\errors.asp, line 18</font>"
    ), answer.text


def test_a_console_script_asks_the_management_service(app):
    script = r"""
        var service = GetObject("winmgmts:\\\\.\\root\\cimv2"), names = [];
        for (var e = new Enumerator(service.ExecQuery("select Caption from Win32_OperatingSystem")); !e.atEnd(); e.moveNext())
            names.push(typeof e.item().Caption);
        print(names.join());
        try { GetObject("nonexistent:x"); } catch (error) { print((error.number >>> 0).toString(16)); }
    """
    assert app.js(script).lines == ["string", "800401e4"]
