"""One stage from its description: the pictures, the differences and the cover."""

import importlib
import io
import random

import numpy as np
from PIL import Image

from . import diffs
from .scene import HEIGHT, WIDTH, components, render

JPEG_QUALITY = 90
# 4:4:4 keeps the thin coloured outlines of the drawings crisp; 4:2:0 smears them.
JPEG_SUBSAMPLING = 0

ATTEMPTS = 6


class Stage:
    def __init__(self, number, entry):
        self.number = number
        self.entry = entry
        self.origin = None  # RGB arrays of the pictures as drawn
        self.changed = None
        self.changes = []
        self.masks = []
        self.origin_jpeg = b""
        self.cover_webp = b""
        self.boxes = []  # the regions the game will find, (left, top, right, bottom) from the top


def theme_module(name):
    return importlib.import_module("stagegen.themes." + name)


def draw(number, entry, total=100):
    """Draws the stage's two pictures and chooses its differences (no encoding)."""
    stage = Stage(number, entry)
    theme = theme_module(entry["theme"])
    last = None
    for attempt in range(ATTEMPTS):
        # Each attempt is a new scene from a seed derived from the stage's own.
        rng = random.Random("%s/%d/%d" % (entry["theme"], entry["seed"], attempt))
        items, extras = theme.build(rng, entry)
        origin_items = [it for it in items if not it.extra]
        try:
            changes, masks, base = diffs.choose(rng, origin_items, extras, number, total)
        except RuntimeError as e:
            last = e
            continue
        stage.origin = base
        stage.changed = render(diffs.apply(origin_items, changes))
        stage.changes = [c.describe(origin_items) for c in changes]
        stage.masks = masks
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


def build(number, entry, total=100):
    stage = draw(number, entry, total)
    mask = np.zeros((HEIGHT, WIDTH), dtype=bool)
    for m in stage.masks:
        mask |= m
    # Everything the changed picture differs in lies within the differences.
    outside = (stage.changed != stage.origin).any(axis=2) & ~mask
    if outside.any():
        raise RuntimeError("stage %d: %d changed pixels outside the differences"
                           % (number, int(outside.sum())))
    stage.origin_jpeg = encode_jpeg(stage.origin)
    # The cover is cut from the changed picture after the same compression as the origin, so
    # inside a difference the player sees what a compressed changed picture shows.
    changed_shown = decode(encode_jpeg(stage.changed), "RGB")
    seam = (changed_shown != decode(stage.origin_jpeg, "RGB")).any(axis=2) & ~mask
    if seam.any():
        raise RuntimeError("stage %d: %d pixels of the compressed pictures differ outside the "
                           "cover" % (number, int(seam.sum())))
    cover = cut_cover(changed_shown, mask)
    stage.cover_webp = encode_webp_lossless(cover)
    if not np.array_equal(decode(stage.cover_webp, "RGBA"), cover):
        raise RuntimeError("stage %d: the cover does not survive its encoding" % number)
    boxes = components(cover[:, :, 3] != 0)
    if len(boxes) != len(stage.masks):
        raise RuntimeError("stage %d: %d regions for %d differences"
                           % (number, len(boxes), len(stage.masks)))
    stage.boxes = boxes
    stage.cover = cover
    stage.changed_shown = changed_shown
    return stage
