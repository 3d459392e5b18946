"""Writes component files."""

import textwrap


def write_component(app, name, public, code, language="js", head="", encoding="utf-8", declaration=""):
    """A component whose code can print. The code's first line is line 3 of the file."""
    engine = {"js": "JScript", "vbs": "VBScript"}[language]
    code = textwrap.dedent(code).removeprefix("\n")
    app.write(
        name,
        f"{declaration}<component>{head}<public>{' '.join(public.split())}</public>\n"
        f'<script language="{engine}"><![CDATA[\n{code}\n{app.prelude(language)}]]></script></component>',
        encoding,
    )


def write_job(app, body, name="job.wsc", code=""):
    """The script of a job or TCP server: JScript that sees `job` and `shared`."""
    write_component(app, name, '<method name="OnAccept"/>', f"{code}\nfunction OnAccept(job, shared) {{ {body} }}")


# For a JScript main script. The test's own deadline ends a wait that never does.
UNTIL = "function until(done) { while (!done()) Tavrix.Sleep(5); }\n"
