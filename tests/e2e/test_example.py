"""The example application, in a real browser."""

import re
import shutil
import subprocess

from PIL import Image

from harness import DEADLINE, ROOT, free_port
from web import curl

# Fills in the real form in a frame, and then shows what the guest book said each time.
VISITOR = """<!doctype html><iframe></iframe><pre></pre><script>
const frame = document.querySelector("iframe");
const loaded = () => new Promise(resolve => frame.onload = resolve);

async function sign(name, message, upload) {
    const files = new DataTransfer();
    if (upload) files.items.add(new File([await (await fetch(upload)).blob()], upload));
    const form = frame.contentDocument.forms[0];
    form.elements.name.value = name;
    form.elements.message.value = message;
    form.elements.picture.files = files.files;
    form.requestSubmit();
    await loaded();
}

function report(selector, property = "textContent") {
    const found = [...frame.contentDocument.querySelectorAll(selector)].map(element => element[property]);
    document.querySelector("pre").append(found.join("|").replace(/\\s+/g, " ") + "\\n");
}

(async () => {
    frame.src = "/";
    await loaded();
    await sign("Zo\\u00eb", "<b>O'Brien</b>", "photo.jpg");
    await sign("Zo\\u00eb", "not kept", "style.css");
    report(".problem");
    await sign("Max", "plain");
    report("#visits");
    report("article h3, article p");
    report("article img", "naturalWidth");
})();
</script>"""


def test_a_visitor_signs_the_guest_book(app, tmp_path):
    shutil.copytree(ROOT / "examples/welcome", app.path, dirs_exist_ok=True, ignore=shutil.ignore_patterns("*.db"))
    port = free_port()
    app.write("main.ini", f"[Web]\nPort={port}\n")
    app.write("web/visitor.html", VISITOR)
    Image.new("RGB", (37, 20), "teal").save(app.path / "web/photo.jpg")
    server = app.start("main.kiv", allow_events=True)
    url = f"http://127.0.0.1:{port}/"
    server.wait_until(lambda: url in server.events, "its address")

    options = ["--headless", "--no-sandbox", "--no-proxy-server", f"--user-data-dir={tmp_path}", "--disable-gpu"]
    command = ["chromium", *options, "--virtual-time-budget=30000", "--dump-dom", url + "visitor.html"]
    page = subprocess.run(command, capture_output=True, text=True, timeout=2 * DEADLINE).stdout
    assert re.search("<pre>(.*?)</pre>", page, re.DOTALL)[1].splitlines() == [
        "That file is not a picture.",
        "Welcome back, Max. This is page view 4 of your session.",
        "Max|plain|Zo\u00eb|&lt;b&gt;O'Brien&lt;/b&gt;",
        "37",
    ]
    assert curl(url + "picture.asp?id=1") == (app.path / "web/photo.jpg").read_bytes()
