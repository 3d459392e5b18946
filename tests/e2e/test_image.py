"""Tavrix.Image."""

import io

from PIL import Image

from harness import windows_path
from library_script import check, data, evaluate, text

SETUP = 'var image = make("Image");'


def picture(kind):
    encoded = io.BytesIO()
    Image.radial_gradient("L").resize((32, 32)).convert("RGB").save(encoded, kind, bitmap_format="bmp")
    return encoded.getvalue()


def test_accepts_real_pictures(app):
    cases = []
    for kind in ("GIF", "JPEG", "BMP", "ICO"):
        cases.append((f"image.Load({text(windows_path(app.write(kind, picture(kind))))})", None))
        cases.append((f"image.Load({data(picture(kind))})", None))
    target = app.path / "saved"
    check(app, cases + [(f"image.Save({text(windows_path(target))}, 1)", None)], SETUP)
    assert not target.exists()


def test_refuses_everything_else(app):
    others = [b"", b"Plain text, long enough to be looked at.", b"GIF89a<script>alert(1)</script>", picture("JPEG")[:30]]
    icon = picture("ICO")
    for damaged in (icon[:4] + b"\xff" * 60, icon[:18] + b"\0\0\0\x70" + icon[22:]):
        others += [damaged, b"lt\0\0" + len(damaged).to_bytes(4, "little") + damaged]
    others.append(b"lt" + bytes(6))
    sources = [data(other) for other in others]
    sources += [text(windows_path(app.write(f"{n}.gif", other))) for n, other in enumerate(others)]
    for source, result in zip(sources, evaluate(app, [f"image.Load({source})" for source in sources], SETUP)):
        assert str(result).startswith("error "), source
    check(app, [("image.Load('missing.gif')", "error 80070002")], SETUP)
