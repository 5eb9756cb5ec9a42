#!/usr/bin/python3
"""The browser page's generated files (app/velmora-web/WebPage.cmake runs each at build time).

    page_files.py fetched-manifest OUT NAME=PATH...
        The manifest of the files fetched on demand (the stage pictures, the music), for the data
        package: each resource name (NAME, the file's path beside the page, without its
        extension) maps to that path and the first 16 hex digits of the SHA-256 of PATH. The page fetches a file as
        FILE?v=HASH, so a file changed by a new build is another address: neither the browser's
        stored copies nor the service worker can give one build's bytes to another.

    page_files.py icons OUT_DIR --ui-dir content/ui
        The installed app's icons, drawn with the game's own UI drawing (make_ui.py: the home
        screen's sky, hills, clouds and sun, and the ring of a found difference around the sun) at
        the sizes installers ask for: 180 (iOS), 192 and 512. Their picture keeps to the middle
        80 %, which any mask of a maskable icon leaves, so the 512 one is the maskable icon too.

    page_files.py build-list PAGE_DIR
        PAGE_DIR/build.json, what the service worker (sw.js) caches as one build: the first 16 hex
        digits of the SHA-256 of each file of the page's shell (everything in PAGE_DIR but the
        fetched files' folders, sw.js and build.json), and the build's name, a hash of that list.
        A changed shell file is a new build.

Deterministic: the same files give the same output, byte for byte.
"""

import argparse
import hashlib
import json
import math
import os
import sys

HASH_DIGITS = 16
# The icons' sides: 180 for iOS's home screen, 192 and 512 for the others' (the 512 one serves as
# the maskable icon too).
ICON_SIDES = (180, 192, 512)
# Folders of the page that hold files fetched on demand, not part of the shell.
FETCHED_FOLDERS = ("Pictures", "sounds")


def file_hash(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()[:HASH_DIGITS]


def write_if_changed(path, text):
    """Leaves a file that already says the same alone, so that what depends on it is not redone."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path + ".part", "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(path + ".part", path)


def fetched_manifest(args):
    entries = {}
    for pair in args.files:
        name, separator, path = pair.partition("=")
        if not separator:
            sys.exit(f"page_files.py: {pair} is not NAME=PATH")
        entries[os.path.splitext(name)[0]] = {"file": name, "hash": file_hash(path)}
    write_if_changed(args.out, json.dumps(entries, indent=1, sort_keys=True) + "\n")


def icons(args):
    # The game's UI drawing (python3-cairo, as the content generators): the home screen's sky and
    # hills, its sun, clouds and sparkles, and the ring that marks a found difference.
    sys.path.insert(0, args.ui_dir)
    import make_ui as ui

    os.makedirs(args.out_dir, exist_ok=True)
    for side in ICON_SIDES:
        s, c = ui.surface(side, side)
        c.scale(side / 100.0, side / 100.0)  # drawn on a 100 x 100 square
        ui.landscape(c, 0, 0, 100, 100, ui.rgb("#5FB4FF"), ui.rgb("#CDEBFF"), (0, 0, 0, 0))
        for cx, cy, r in ((8, 56, 6), (15, 54, 8), (23, 57, 5.5), (79, 60, 5), (86, 58, 7),
                          (93, 61, 4.5)):
            c.arc(cx, cy, r, 0, 2 * math.pi)
            c.set_source_rgba(1, 1, 1, 0.9)
            c.fill()
        for x, y, size in ((14, 22, 3.2), (86, 18, 2.6), (80, 40, 2)):
            ui.sparkle(c, x, y, size, 0.8)
        # The sun, ringed as a find: everything that matters lies within 40 of the middle, the
        # part that a maskable icon's mask (a circle, a rounded square) always keeps.
        c.arc(50, 40, 16, 0, 2 * math.pi)
        c.set_source_rgba(*ui.rgb("#FFE27A"))
        c.fill()
        for colour, width in (((0.05, 0.1, 0.05, 0.9), 6.3), (ui.FOUND, 4.5)):
            c.arc(50, 40, 22.5, 0, 2 * math.pi)
            c.set_source_rgba(*colour)
            c.set_line_width(width)
            c.stroke()
        path = os.path.join(args.out_dir, f"icon-{side}.png")
        s.write_to_png(path + ".part")
        os.replace(path + ".part", path)


def build_list(args):
    shell = {}
    for folder, dirs, files in os.walk(args.page_dir):
        relative = os.path.relpath(folder, args.page_dir)
        if relative == ".":
            dirs[:] = [d for d in dirs if d not in FETCHED_FOLDERS]
        dirs.sort()
        for name in sorted(files):
            path = name if relative == "." else os.path.join(relative, name).replace(os.sep, "/")
            if path in ("sw.js", "build.json") or name.endswith(".part"):
                continue
            shell[path] = file_hash(os.path.join(folder, name))
    if "index.html" not in shell:
        sys.exit(f"page_files.py: no index.html in {args.page_dir}")
    listing = "".join(f"{path} {digest}\n" for path, digest in sorted(shell.items()))
    build = hashlib.sha256(listing.encode("utf-8")).hexdigest()[:HASH_DIGITS]
    write_if_changed(os.path.join(args.page_dir, "build.json"),
                     json.dumps({"id": build, "files": shell}, indent=1, sort_keys=True) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    manifest = commands.add_parser("fetched-manifest")
    manifest.add_argument("out")
    manifest.add_argument("files", nargs="+")
    icon = commands.add_parser("icons")
    icon.add_argument("out_dir")
    icon.add_argument("--ui-dir", required=True, help="the folder of make_ui.py")
    listing = commands.add_parser("build-list")
    listing.add_argument("page_dir")
    args = parser.parse_args()
    {"fetched-manifest": fetched_manifest, "icons": icons,
     "build-list": build_list}[args.command](args)


if __name__ == "__main__":
    main()
