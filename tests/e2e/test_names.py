"""Every name by which the file system knows a file or a folder gets the same settings: short names, and letters whose
case it folds beyond A to Z."""

from xml.etree import ElementTree

import pytest

from harness import windows_path
from web import Site, short_name

PAGE = '<%= "ra" & "n" %>'
# What the page shows when it runs.
RAN = "ran"
# The plain host runs no scripts, but two of its folders do; a third shows one of those without them.
SETUP = """
    var uploads = host.AddFolder("useruploads", "web/useruploads");
    uploads.EnableScript = false;
    uploads.EnableWrite = uploads.EnableBrowse = true;
    var plain = server.AddHost("plain.test", "plain");
    plain.EnableBrowse = true;
    plain.EventSink = "plain/Site Events.wsc";
    plain.AddFolder("scriptfolder", "plain/scriptfolder").EnableScript = true;
    plain.AddFolder("caf\\u00e9", "plain/caf\\u00e9").EnableScript = true;
    plain.AddFolder("other", "plain/scriptfolder");
"""


@pytest.fixture(scope="module")
def site(wine, new_app):
    with new_app(wine) as app:
        # A virtual folder of the application's own, whose files lie elsewhere on disk.
        elsewhere = windows_path(app.write("elsewhere/page.aspx", PAGE).parent).replace("\\", "\\\\")
        site = Site(app, f'Tavrix.AddFolder("web/mapped", "{elsewhere}");' + SETUP)
        (app.path / "web/useruploads").mkdir(parents=True)
        site.write("page.aspx", PAGE)
        for name, content in {
            "scriptfolder/secret.asp": PAGE,
            "scriptfolder/global.wsc": "EVENTS",
            "café/secret.asp": PAGE,
            "Site Events.wsc": "EVENTS",
            "global.wsc": "a file like any other here",
        }.items():
            app.write(f"plain/{name}", content, "cp1252")
        yield site.start()


@pytest.fixture(scope="module")
def short(site):
    """The short names that Windows gives these, whatever its way of making them."""
    paths = {"uploads": "web/useruploads", "page": "web/page.aspx", "scripts": "plain/scriptfolder"}
    paths["mapped"] = "elsewhere/page.aspx"
    paths["events"] = "plain/Site Events.wsc"
    return {name: short_name(site.app, site.app.path / path) for name, path in paths.items()}


def files_in(folder):
    return {path.name: path.read_text() for path in folder.iterdir()}


def test_webdav_by_short_name_works_in_the_folder_and_only_there(site, short):
    uploads = short["uploads"]
    for method, path, destination, status in [
        ("PUT", f"/{uploads}/evil.asp", "", 201),
        ("PROPFIND", f"/{uploads}/evil.asp", "", 207),
        ("COPY", f"/{uploads}/evil.asp", "/useruploads/copy.asp", 201),
        ("COPY", "/useruploads/evil.asp", f"/{uploads}/second.asp", 201),
        ("MOVE", f"/{uploads}/copy.asp", f"/{uploads.lower()}/moved.asp", 201),
        ("DELETE", f"/{uploads}/moved.asp", "", 204),
        # Out of the folder, where the host would run it.
        ("MOVE", f"/{uploads}/second.asp", "/moved.asp", 409),
        ("COPY", "/useruploads/second.asp", f"/{uploads}/../second.asp", 409),
    ]:
        body = PAGE if method == "PUT" else None
        answer = site.request(path, method, body, Destination=destination)
        assert answer.status == status, (method, path, destination)
    assert files_in(site.app.path / "web/useruploads") == {"evil.asp": PAGE, "second.asp": PAGE}
    assert not (site.app.path / "web/moved.asp").exists()
    hrefs = ElementTree.fromstring(site.request(f"/{uploads}/", "PROPFIND", Depth="1").body).iter("{DAV:}href")
    assert sorted(href.text.rsplit("/", 1)[1] for href in hrefs) == ["", "evil.asp", "second.asp"]


def test_a_page_runs_where_its_folder_runs_pages_and_by_its_real_name_only(site, short):
    site.request("/useruploads/shown.asp", "PUT", PAGE)
    uploads, page, scripts, mapped = short["uploads"], short["page"], short["scripts"], short["mapped"]
    for host, path, text in [
        ("", "/useruploads/shown.asp", PAGE),
        ("", f"/{uploads}/shown.asp", PAGE),
        ("", f"/{uploads.lower()}/SHOWN.ASP", PAGE),
        ("", "/page.aspx", PAGE),
        ("", f"/{page}", PAGE),
        ("", f"/{page.lower()}", PAGE),
        ("", f"/mapped/{mapped}", PAGE),
        ("plain.test", "/scriptfolder/secret.asp", RAN),
        ("plain.test", f"/{scripts}/secret.asp", RAN),
        ("plain.test", f"/{scripts.lower()}/SECRET.asp", RAN),
        ("plain.test", "/caf%E9/secret.asp", RAN),
        ("plain.test", "/CAF%C9/secret.asp", RAN),
        ("plain.test", "/CAF%C3%89/secret.asp", RAN),
    ]:
        answer = site.request(path, Host=host)
        assert (answer.status, answer.text) == (200, text), (host, path)


def test_no_events_file_is_served_in_any_spelling_nor_listed(site, short):
    forbidden = ["/Site%20Events.wsc", "/SITE%20EVENTS.WSC", "/site%20events.wsc.", f"/{short['events']}"]
    # A folder that runs no scripts shows no other folder's events file either.
    forbidden += ["/scriptfolder/global.wsc", f"/{short['scripts']}/GLOBAL.WSC", "/other/global.wsc", "/other/Global.wsc"]
    for method in ("GET", "HEAD"):
        for path in forbidden:
            assert site.request(path, method, Host="plain.test").status == 403, (method, path)
    assert site.request("/global.wsc", Host="plain.test").text == "a file like any other here"
    assert site.request("/global.wsc").status == 403

    listing = site.request("/", Host="plain.test").text
    assert "global.wsc" in listing and "Events" not in listing
    listed = ElementTree.fromstring(site.request("/", "PROPFIND", Host="plain.test", Depth="1").body)
    assert [href.text for href in listed.iter("{DAV:}href") if "wsc" in href.text] == ["http://plain.test/global.wsc"]
    assert site.request("/Site%20Events.wsc", "PROPFIND", Host="plain.test").status == 403
