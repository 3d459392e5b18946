<!-- #include file="../database.inc" -->
<%
Function Field(name, longest)
    Field = Left(Trim(Request.Form(name).Item & ""), longest)
End Function

Function IsPicture(bytes)
    On Error Resume Next
    Server.CreateObject("Tavrix.Image").Load bytes
    IsPicture = Err.Number = 0
End Function

' Ends the page, as every redirection does.
Sub Refuse(problem)
    Session("problem") = problem
    Response.Redirect "./"
End Sub

Dim entry, picture
If Request.TotalBytes > 0 And Request.Form.Count = 0 Then Refuse "That picture is too large."
If Field("name", 40) = "" Or Field("message", 500) = "" Then Refuse "Please give a name and a message."

Set entry = db.GetTable("entries")
entry.AddNew
entry("name") = Field("name", 40)
entry("message") = Field("message", 500)
entry("signed") = Now

Set picture = Request.Form("picture")
If picture.Size > 0 Then
    If Not IsPicture(picture.Item) Then Refuse "That file is not a picture."
    entry("picture") = picture.Item
End If
entry.Update

Session("name") = Field("name", 40)
Response.Redirect "./"
%>
