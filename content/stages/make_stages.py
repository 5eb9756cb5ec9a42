#!/usr/bin/python3
"""Draws the game's stages: for each one an origin picture and its cover.

Each stage is a line of stages.json: a kind of scene, its options and a seed. The scene is
drawn with Cairo, its differences are chosen and checked, and two files are written:

  Pictures/origin/N.jpg       the picture (JPEG, 4:4:4, quality 90)
  Pictures/diff/N_cover.webp  the changed pixels on a fully transparent background (lossless WebP)

plus Pictures/stages.json, a summary of every stage's differences and regions. The same
inputs give the same bytes on every run.

  make_stages.py outputs                        the files `build` writes, one a line
  make_stages.py build --out-dir DIR [--jobs N] [--only 1,7] [--cache DIR]
  make_stages.py preview N --out FILE.png       both pictures side by side, regions boxed
  make_stages.py plan [--stages 200]            draws and orders a new stages.json

With --cache, every stage is drawn once into CACHE/stages-KEY and copied from there: KEY is a hash
of this generator's sources, stages.json and the versions of the libraries that draw and encode,
so each build tree (and every preset) of a machine shares one drawing, and a changed generator
draws anew. Runs on one cache wait for each other (a lock file), so two builds draw once.

Run it with /usr/bin/python3: pycairo, numpy and PIL come from Debian's python3-cairo,
python3-numpy and python3-pil.
"""

import argparse
import fcntl
import hashlib
import json
import multiprocessing
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

STAGES_FILE = os.path.join(HERE, "stages.json")


def load_entries():
    with open(STAGES_FILE, encoding="utf-8") as f:
        entries = json.load(f)
    if not isinstance(entries, list) or not entries:
        raise SystemExit("%s: expected a non-empty list of stages" % STAGES_FILE)
    return entries


def origin_name(n):
    return "Pictures/origin/%d.jpg" % n


def cover_name(n):
    return "Pictures/diff/%d_cover.webp" % n


SUMMARY = "Pictures/stages.json"


def write_if_changed(path, data):
    """Writes only when the bytes differ, so that builds depending on the file do not rerun."""
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def _build_one(job):
    number, entry, out_dir = job
    from stagegen import stage as st
    s = st.build(number, entry)
    write_if_changed(os.path.join(out_dir, origin_name(number)), s.origin_jpeg)
    write_if_changed(os.path.join(out_dir, cover_name(number)), s.cover_webp)
    return st.summary(s)


def build(out_dir, jobs, only):
    entries = load_entries()
    total = len(entries)
    for sub in ("Pictures/origin", "Pictures/diff"):
        os.makedirs(os.path.join(out_dir, sub), exist_ok=True)
    numbers = only or list(range(1, total + 1))
    work = [(n, entries[n - 1], out_dir) for n in numbers]
    started = time.time()
    if jobs == 1:
        results = [_build_one(w) for w in work]
    else:
        with multiprocessing.Pool(jobs) as pool:
            results = pool.map(_build_one, work, chunksize=1)
    if not only:
        summary = json.dumps(dict(count=total, width=1024, height=768, stages=results), indent=1)
        write_if_changed(os.path.join(out_dir, SUMMARY), (summary + "\n").encode())
    size = sum(r["origin_bytes"] + r["cover_bytes"] for r in results)
    print("%d stages, %.1f MB, %.1f s" % (len(results), size / 1e6, time.time() - started))


def _plan_one(entry):
    from stagegen import measure, plan
    from stagegen import stage as st
    s = st.build(0, entry)
    return plan.Drawn(entry, sum(f["figure"] for f in s.figures),
                      measure.phash(st.decode(s.origin_jpeg, "RGB")))


def make_plan(stages, jobs, seed):
    """Draws a new list of stages and writes it to stages.json (stagegen/plan.py)."""
    from stagegen import plan
    from stagegen import stage as st
    from stagegen.themes import THEMES

    def options(theme, rng):
        return st.theme_module(theme).options(rng)

    started = time.time()
    with multiprocessing.Pool(jobs) as pool:
        def draw_all(entries):
            return pool.map(_plan_one, entries, chunksize=1)
        entries = plan.plan(THEMES, options, stages, draw_all, seed=seed)
    lines = ",\n".join("  " + json.dumps(e) for e in entries)
    write_if_changed(STAGES_FILE, ("[\n" + lines + "\n]\n").encode())
    print("plan: %d stages in %s, %.0f s" % (len(entries), STAGES_FILE, time.time() - started))


def cache_key():
    """What the drawn bytes depend on: the generator's files and the drawing libraries' versions."""
    import cairo
    import numpy
    import PIL
    from PIL import features
    h = hashlib.sha256()
    for root, dirs, files in sorted(os.walk(HERE)):
        dirs[:] = sorted(d for d in dirs if d != "__pycache__")
        for name in sorted(files):
            if name.endswith((".py", ".json")):
                path = os.path.join(root, name)
                h.update(os.path.relpath(path, HERE).encode() + b"\0")
                with open(path, "rb") as f:
                    h.update(f.read() + b"\0")
    versions = [cairo.version, cairo.cairo_version_string(), numpy.__version__, PIL.__version__,
                str(features.version("webp")), str(features.version("jpg")), sys.version]
    h.update("\n".join(versions).encode())
    return h.hexdigest()[:16]


def stage_files(total):
    return ([origin_name(i) for i in range(1, total + 1)] +
            [cover_name(i) for i in range(1, total + 1)] + [SUMMARY])


def build_cached(out_dir, jobs, cache):
    """Draws every stage into the cache once, then copies them into out_dir."""
    os.makedirs(cache, exist_ok=True)
    drawn = os.path.join(cache, "stages-" + cache_key())
    names = stage_files(len(load_entries()))
    with open(os.path.join(cache, "stages.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.exists(os.path.join(drawn, ".complete")):
            shutil.rmtree(drawn, ignore_errors=True)
            build(drawn, jobs, [])
            with open(os.path.join(drawn, ".complete"), "w") as f:
                f.write("\n".join(names) + "\n")
            # Drawings of other generator versions that no build has used for a week.
            for old in os.listdir(cache):
                path = os.path.join(cache, old)
                if old.startswith("stages-") and path != drawn:
                    marker = os.path.join(path, ".complete")
                    if not os.path.exists(marker) or time.time() - os.path.getmtime(marker) > 7 * 86400:
                        shutil.rmtree(path, ignore_errors=True)
        else:
            os.utime(os.path.join(drawn, ".complete"))
            print("stages: drawn already in %s" % drawn)
    for sub in ("Pictures/origin", "Pictures/diff"):
        os.makedirs(os.path.join(out_dir, sub), exist_ok=True)
    for name in names:
        with open(os.path.join(drawn, name), "rb") as f:
            write_if_changed(os.path.join(out_dir, name), f.read())


def preview(number, out):
    import numpy as np
    from PIL import Image, ImageDraw
    from stagegen import stage as st
    entries = load_entries()
    s = st.build(number, entries[number - 1])
    origin = st.decode(s.origin_jpeg, "RGB")
    a = s.cover[:, :, 3:] / 255.0
    shown = (origin * (1 - a) + s.cover[:, :, :3] * a).astype(np.uint8)
    w, h = origin.shape[1], origin.shape[0]
    im = Image.new("RGB", (2 * w + 16, h), (30, 30, 30))
    im.paste(Image.fromarray(origin), (0, 0))
    im.paste(Image.fromarray(shown), (w + 16, 0))
    d = ImageDraw.Draw(im)
    for b in s.taps:
        d.rectangle((b[0] + w + 16, b[1], b[2] + w + 16, b[3]), outline=(255, 0, 255), width=2)
    im.save(out)
    line = st.summary(s)
    print(number, line["theme"], "level %.2f, difficulty %.2f" % (line["level"], line["difficulty"]))
    for c in line["changes"]:
        print("  %-8s %-12s %.2f" % (c["what"], c["object"], c["difficulty"]))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    sub = p.add_subparsers(dest="command", required=True)
    sub.add_parser("outputs")
    b = sub.add_parser("build")
    b.add_argument("--out-dir", required=True)
    b.add_argument("--jobs", type=int, default=0, help="worker processes (default: one per core)")
    b.add_argument("--only", default="", help="comma-separated stage numbers")
    b.add_argument("--cache", default="", help="draw once into this folder and copy from there")
    pl = sub.add_parser("plan", help="draw and order a new stages.json (a developer's step)")
    pl.add_argument("--stages", type=int, default=200)
    pl.add_argument("--jobs", type=int, default=0)
    pl.add_argument("--seed", type=int, default=1)
    v = sub.add_parser("preview")
    v.add_argument("number", type=int)
    v.add_argument("--out", required=True)
    args = p.parse_args()
    if args.command == "outputs":
        print("\n".join(stage_files(len(load_entries()))))
    elif args.command == "build":
        jobs = args.jobs or len(os.sched_getaffinity(0))
        only = [int(x) for x in args.only.split(",") if x.strip()]
        if args.cache and not only:
            build_cached(args.out_dir, jobs, args.cache)
        else:
            build(args.out_dir, jobs, only)
    elif args.command == "plan":
        make_plan(args.stages, args.jobs or len(os.sched_getaffinity(0)), args.seed)
    else:
        preview(args.number, args.out)


if __name__ == "__main__":
    main()
