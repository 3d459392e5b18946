<!-- #include file="../database.inc" -->
<%
Dim entries
Set entries = db.Execute("select id, name, message, signed, length(picture) as size from entries order by id desc limit 20")
Session("visits") = Session("visits") + 1

Function Html(text)
    Html = Server.HtmlEncode(text & "")
End Function
%><!doctype html>
<html lang="en">
<meta charset="windows-1252">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Tavrix guest book</title>
<link rel="stylesheet" href="style.css">

<header>
  <h1>Guest book</h1>
  <p id="visits">Welcome<% If Session("name") <> "" Then Response.Write " back, " & Html(Session("name")) %>.
     This is page view <%= Session("visits") %> of your session.</p>
</header>

<main>
  <form method="post" action="sign.asp" enctype="multipart/form-data">
    <h2>Leave a note</h2>
    <% If Session("problem") <> "" Then %><p class="problem"><%= Html(Session("problem")) %></p><% End If %>
    <% Session("problem") = "" %>
    <label>Name <input name="name" required maxlength="40" value="<%= Html(Session("name")) %>"></label>
    <label>Message <textarea name="message" required maxlength="500" rows="4"></textarea></label>
    <label>Picture <small>JPEG or GIF, up to 2 MB</small> <input name="picture" type="file" accept=".jpg,.jpeg,.gif"></label>
    <button>Sign the book</button>
  </form>

  <section id="entries">
    <% If entries.EOF Then %><p class="empty">Nobody has signed yet. Be the first.</p><% End If %>
    <% Do Until entries.EOF %>
    <article>
      <% If Not IsNull(entries("size")) Then %><img src="picture.asp?id=<%= entries("id") %>" alt=""><% End If %>
      <h3><%= Html(entries("name")) %></h3>
      <time><%= Html(entries("signed")) %></time>
      <p><%= Html(entries("message")) %></p>
    </article>
    <% entries.MoveNext : Loop %>
  </section>
</main>

<footer>A server page, a session, an upload and a database, served by <%= Tavrix.Version %></footer>
</html>
