"""The fixtures of the end-to-end tests. harness.py describes what they give."""

import contextlib
import os

import pytest

from harness import App, Wine, executable


@pytest.fixture(scope="session")
def arch():
    """The build under test: "x86" or "x64"."""
    return os.environ.get("TAVRIX_ARCH", "x64")


@pytest.fixture(scope="session")
def wine(arch):
    """The worker's Wine. It runs one test at a time, but what a test leaves behind the next one finds."""
    with contextlib.closing(Wine(arch)) as shared:
        yield shared


@pytest.fixture
def private_wine(arch):
    """A Wine for this test alone, for changing the registry, services or the Windows version. `app` then uses it."""
    with contextlib.closing(Wine(arch)) as private:
        yield private


@pytest.fixture(scope="session")
def new_app(tmp_path_factory):
    """For a second application, or one that a whole module shares: `with new_app(wine) as app`."""
    return lambda wine: contextlib.closing(App(wine, tmp_path_factory.mktemp("app")))


@pytest.fixture
def app(request, new_app):
    """An empty application folder. Whatever the test started in it is stopped afterwards."""
    wine = request.getfixturevalue("private_wine" if "private_wine" in request.fixturenames else "wine")
    with new_app(wine) as app:
        yield app


@pytest.fixture
def other_app(arch, new_app):
    """Like `app`, for the other architecture as it was last built."""
    other = "x86" if arch == "x64" else "x64"
    if not executable(other).exists():
        pytest.skip(f"there is no {other} build")
    with contextlib.closing(Wine(other)) as wine, new_app(wine) as app:
        yield app


@pytest.fixture
def interactive(private_wine, app):
    """Gives `app` a desktop shell, so that it asks the user instead of writing to the event log."""
    shell = app.start("shell", exe=app.program("desktop.exe"))
    shell.wait_until(lambda: shell.stdout, "its window")


@pytest.fixture
def windows_9x(only_x86, private_wine, app):
    """Makes the Wine of `app` report Windows 98."""
    if private_wine.env["WINEARCH"] != "win32":
        pytest.skip("only a 32-bit Wine can be Windows 9x")
    app.run("/v", "win98", exe="winecfg")


@pytest.fixture
def only_x86(arch):
    if arch != "x86":
        pytest.skip("there is no 64-bit Windows 9x")
