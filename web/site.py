#!/usr/bin/env python3
"""Finishes the web game's folder after the build: site.py SOURCE_DIR SITE_DIR APPICON.

Copies the page's own files (web/), draws the install icons from the game's
art with the game's own SVG loader (APPICON: tolvane-appicon), names the
version the service worker caches the files under (a hash of them all), and
writes a .br and a .gz beside every file a server may send compressed.

A file is written only when its content changes and a compressed copy only
when its original did, so a second run with nothing changed touches nothing.
"""
import gzip
import hashlib
import json
import os
import subprocess
import sys
import tempfile

import brotli

# What the page serves from web/ as it is.
PAGE_FILES = ["index.html", "shape.js", "offline.js", "manifest.webmanifest"]
# The desktop's icon: the hero's marker, a flame in a glowing ring.
ICON_ART = "resources/ui/Main/images/marker_hero.svg"
# Chrome asks for 192 and 512 (the home screen, the splash screen), iOS for
# 180; the browser tab for 32 and 48.
ICON_SIZES = [32, 48, 180, 192, 512]
MASKABLE_SIZES = [192, 512]
# The page's own dark, warmed towards the middle like the camp's firelight.
BACKGROUND = "#15100c"
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest", ".svg", ".json")


def write_if_changed(path, data):
    if os.path.isfile(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def full_bleed(svg):
    """The marker on a full square of the page's dark, inside the middle 72 %:
    a maskable icon's shape is cut by the launcher, anything outside the
    central circle of 80 % may be lost."""
    start = svg.index(">", svg.index("<svg")) + 1
    end = svg.rindex("</svg>")
    inner = svg[start:end]
    size = 512
    box = size * 0.72
    at = (size - box) / 2
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">'
            f'<defs><radialGradient id="tv-bg" cx="50%" cy="50%" r="60%">'
            f'<stop offset="0" stop-color="#5a2c10"/><stop offset="0.55" stop-color="#2a1a0e"/>'
            f'<stop offset="1" stop-color="{BACKGROUND}"/></radialGradient></defs>'
            f'<rect width="{size}" height="{size}" fill="url(#tv-bg)"/>'
            f'<g transform="translate({at:g},{at:g}) scale({box / 56:g})">{inner}</g></svg>')


def draw_icons(source, site, appicon):
    with open(os.path.join(source, ICON_ART), encoding="utf-8") as f:
        art = f.read()
    drawn = {}
    with tempfile.TemporaryDirectory() as tmp:
        for kind, svg, sizes in (("any", art, ICON_SIZES), ("maskable", full_bleed(art), MASKABLE_SIZES)):
            svg_file = os.path.join(tmp, f"{kind}.svg")
            with open(svg_file, "w", encoding="utf-8") as f:
                f.write(svg)
            out = os.path.join(tmp, kind)
            subprocess.run([appicon, svg_file, out] + [str(s) for s in sizes], check=True)
            for s in sizes:
                with open(os.path.join(out, f"{s}x{s}", "tolvane.png"), "rb") as f:
                    drawn[f"icons/{kind}-{s}.png"] = f.read()
        # iOS takes the full square too, and rounds its corners itself.
        subprocess.run([appicon, os.path.join(tmp, "maskable.svg"), os.path.join(tmp, "apple"), "180"], check=True)
        with open(os.path.join(tmp, "apple", "180x180", "tolvane.png"), "rb") as f:
            drawn["icons/apple-touch-icon.png"] = f.read()
    drawn["favicon.svg"] = art.encode("utf-8")
    return drawn


def icons_up_to_date(source, site, appicon):
    """The icons are drawn again only when the art, this script or the tool changed."""
    h = hashlib.sha256()
    for path in (os.path.join(source, ICON_ART), __file__, appicon):
        with open(path, "rb") as f:
            h.update(f.read())
    stamp = os.path.join(site, "icons", ".drawn-from")
    digest = h.hexdigest()
    if os.path.isfile(stamp) and open(stamp).read() == digest:
        return True, stamp, digest
    return False, stamp, digest


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        return 2
    source, site, appicon = sys.argv[1:]
    web = os.path.join(source, "web")
    for name in PAGE_FILES:
        with open(os.path.join(web, name), "rb") as f:
            write_if_changed(os.path.join(site, name), f.read())

    fresh, stamp, digest = icons_up_to_date(source, site, appicon)
    if not fresh:
        for name, data in draw_icons(source, site, appicon).items():
            write_if_changed(os.path.join(site, name), data)
        write_if_changed(stamp, digest.encode())

    # The service worker caches every file the page loads, under a version
    # that is the hash of them all: any change to any of them is a new version.
    files = sorted(os.path.relpath(os.path.join(d, n), site).replace(os.sep, "/")
                   for d, _, names in os.walk(site) for n in names
                   if not n.startswith(".") and not n.endswith((".br", ".gz", ".tmp")) and n != "sw.js")
    version = hashlib.sha256()
    for name in files:
        with open(os.path.join(site, name), "rb") as f:
            version.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    with open(os.path.join(web, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    # The install icons are fetched once by the browser when the game is
    # installed, and kept by the phone: the page itself never needs them.
    precache = ["./"] + [n for n in files if n != "index.html" and not n.startswith("icons/")]
    worker = (worker.replace('"@VERSION@"', json.dumps(version.hexdigest()[:16]))
                    .replace('["@FILES@"]', json.dumps(precache)))
    write_if_changed(os.path.join(site, "sw.js"), worker.encode("utf-8"))

    # Compressed copies for any static server (web/serve.py, or nginx's
    # gzip_static and brotli_static), made only when the original is newer.
    for name in files + ["sw.js"]:
        if not name.endswith(COMPRESSED):
            continue
        path = os.path.join(site, name)
        mtime = os.path.getmtime(path)
        for suffix, pack in ((".gz", lambda b: gzip.compress(b, 9, mtime=0)),
                             (".br", lambda b: brotli.compress(b, quality=11))):
            packed = path + suffix
            if os.path.isfile(packed) and os.path.getmtime(packed) >= mtime:
                continue
            with open(path, "rb") as f:
                data = pack(f.read())
            with open(packed + ".tmp", "wb") as f:
                f.write(data)
            os.replace(packed + ".tmp", packed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
