<%@ Language=JScript EnableSessionState=False %>
<%
var db = Server.CreateObject("Tavrix.Database");
db.Open(Tavrix.MapPath("guests.db"));

// Only a number ever reaches the statement.
var id = parseInt(Request.QueryString("id").Item, 10) | 0;
var found = db.Execute("select picture from entries where picture is not null and id = " + id);
if (found.EOF) {
    Response.Status = "404 Not Found";
} else {
    // Browsers tell the kinds of picture apart by themselves.
    Response.ContentType = "image/jpeg";
    Response.BinaryWrite(found.Value(0));
}
%>
