"""One stage from its description: the pictures, the differences and the cover."""

import importlib
import io
import random

import numpy as np
from PIL import Image

from . import diffs, measure
from .scene import HEIGHT, WIDTH, components, render

JPEG_QUALITY = 86
# 4:4:4 keeps the thin coloured outlines of the drawings crisp; 4:2:0 smears them.
JPEG_SUBSAMPLING = 0

ATTEMPTS = 8


class Stage:
    def __init__(self, number, entry):
        self.number = number
        self.entry = entry
        self.origin = None  # RGB arrays of the pictures as drawn
        self.changed = None
        self.changes = []  # diffs.Change
        self.items = []
        self.masks = []
        self.taps = []  # each difference's region (left, top, right, bottom) from the top
        self.origin_jpeg = b""
        self.cover_webp = b""
        self.figures = []  # measure.difference_figures of each difference, as the game shows it


def theme_module(name):
    return importlib.import_module("stagegen.themes." + name)


def draw(number, entry):
    """Draws the stage's two pictures and chooses its differences (no encoding)."""
    stage = Stage(number, entry)
    theme = theme_module(entry["theme"])
    level = float(entry["level"])
    last = None
    for attempt in range(ATTEMPTS):
        # Each attempt is a new scene from a seed derived from the stage's own.
        rng = random.Random("%s/%d/%d" % (entry["theme"], entry["seed"], attempt))
        items, extras = theme.build(rng, entry)
        origin_items = [it for it in items if not it.extra]
        base = render(origin_items)
        clutter = measure.edges(measure.lightness(base))
        try:
            changes, masks, taps = diffs.choose(rng, origin_items, extras, level, clutter)
            changed = render(diffs.apply(origin_items, changes))
            masks, taps = diffs.exact_regions(base, changed, taps)
        except RuntimeError as e:
            last = e
            continue
        stage.origin = base
        stage.changed = changed
        stage.changes = changes
        stage.masks = masks
        stage.taps = taps
        stage.items = origin_items
        return stage
    raise RuntimeError("stage %d (%s, seed %d): %s" % (number, entry["theme"], entry["seed"], last))


def encode_jpeg(rgb):
    buf = io.BytesIO()
    Image.fromarray(rgb, "RGB").save(buf, "JPEG", quality=JPEG_QUALITY,
                                     subsampling=JPEG_SUBSAMPLING, optimize=True)
    return buf.getvalue()


def decode(data, mode):
    return np.asarray(Image.open(io.BytesIO(data)).convert(mode))


def encode_webp_lossless(rgba):
    buf = io.BytesIO()
    Image.fromarray(rgba, "RGBA").save(buf, "WEBP", lossless=True, quality=100, method=4,
                                       exact=True)
    return buf.getvalue()


def cut_cover(changed_shown, mask):
    """The cover: the changed picture's pixels where it differs, fully transparent (and black)
    elsewhere, so that any alpha above zero marks a difference and nothing else."""
    cover = np.zeros((HEIGHT, WIDTH, 4), dtype=np.uint8)
    cover[mask, :3] = changed_shown[mask]
    cover[mask, 3] = 255
    return cover


def game_box(box):
    """A box (left, top, right, bottom) from the top as the game counts it: rows from the
    bottom, as `velmora-stage regions` prints it."""
    x0, y0, x1, y1 = box
    return dict(left=int(x0), top=int(HEIGHT - 1 - y0), right=int(x1), bottom=int(HEIGHT - 1 - y1))


def changed_box(stage, k):
    """The box of the pixels difference k changes in the picture as shown (from the top)."""
    diff = (stage.changed != stage.origin).any(axis=2) & stage.masks[k]
    ys = np.flatnonzero(diff.any(axis=1))
    xs = np.flatnonzero(diff.any(axis=0))
    return (int(xs[0]), int(ys[0]), int(xs[-1]), int(ys[-1]))


def build(number, entry):
    stage = draw(number, entry)
    mask = np.zeros((HEIGHT, WIDTH), dtype=bool)
    for m in stage.masks:
        mask |= m
    # Everything the changed picture differs in lies within the differences.
    outside = (stage.changed != stage.origin).any(axis=2) & ~mask
    if outside.any():
        raise RuntimeError("stage %d: %d changed pixels outside the differences"
                           % (number, int(outside.sum())))
    stage.origin_jpeg = encode_jpeg(stage.origin)
    origin_shown = decode(stage.origin_jpeg, "RGB")
    # The cover is cut from the changed picture after the same compression as the origin, so
    # inside a difference the player sees what a compressed changed picture shows; in a region's
    # padding that is the origin, pixel for pixel.
    changed_shown = decode(encode_jpeg(stage.changed), "RGB")
    seam = (changed_shown != origin_shown).any(axis=2) & ~mask
    if seam.any():
        raise RuntimeError("stage %d: %d pixels of the compressed pictures differ outside the "
                           "cover" % (number, int(seam.sum())))
    cover = cut_cover(changed_shown, mask)
    stage.cover_webp = encode_webp_lossless(cover)
    if not np.array_equal(decode(stage.cover_webp, "RGBA"), cover):
        raise RuntimeError("stage %d: the cover does not survive its encoding" % number)
    boxes = components(cover[:, :, 3] != 0)
    if sorted(boxes) != sorted(tuple(t) for t in stage.taps):
        raise RuntimeError("stage %d: the cover's regions %s are not the differences' %s"
                           % (number, sorted(boxes), sorted(stage.taps)))
    stage.cover = cover
    stage.changed_shown = changed_shown
    stage.figures = measure.difference_figures(origin_shown, cover, stage.taps,
                                               [c.what for c in stage.changes])
    return stage


def summary(stage):
    """The stage's line of Pictures/stages.json."""
    changes = []
    for k, (c, tap, f) in enumerate(zip(stage.changes, stage.taps, stage.figures)):
        changes.append(dict(what=c.what, object=c.target(stage.items).kind, box=game_box(tap),
                            changed=game_box(changed_box(stage, k)),
                            difficulty=round(f["figure"], 4)))
    e = stage.entry
    return dict(stage=stage.number, theme=e["theme"], seed=e["seed"], level=e["level"],
                difficulty=round(sum(f["figure"] for f in stage.figures), 4), changes=changes,
                origin_bytes=len(stage.origin_jpeg), cover_bytes=len(stage.cover_webp))
