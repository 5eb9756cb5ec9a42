"""Choosing a stage's differences and cutting its cover mask.

A difference is one change to one item: added, removed, recoloured, resized, moved, mirrored,
or a detail of it switched on or off. Each candidate change is rendered and kept only when what
it changes in the picture is large enough, visible in lightness (so that no change is one of hue
alone), and far from every difference already kept. Stages later in the order get smaller
objects and smaller changes.
"""

import numpy as np

from . import paint
from .scene import HEIGHT, WIDTH, components, convex_hull, lightness_map, mask_of_polygon, render

MIN_SPAN = 18  # a difference's box is at least this many pixels wide and high
# The cover is made of whole 8 x 8 blocks, the blocks of the pictures' JPEG compression: outside
# them the compressed changed picture equals the compressed origin exactly, so the cover meets
# the origin without a seam.
BLOCK = 8
GAP = 16  # pixels between the block-aligned boxes of two differences
assert WIDTH % BLOCK == 0 and HEIGHT % BLOCK == 0
EDGE = 6  # pixels between a box and the picture's edge
MAX_W = int(WIDTH * 0.42)
MAX_H = int(HEIGHT * 0.48)
MIN_MEAN_LIGHTNESS_STEP = 9.0  # mean |delta L*| over a difference's changed pixels


def difference_count(n):
    return 5 if n <= 30 else 6 if n <= 65 else 7


def difficulty(n, total=100):
    return min(1.0, max(0.0, (n - 1) / float(max(total - 1, 1))))


class Change:
    def __init__(self, what, index, item=None, **p):
        self.what = what
        self.index = index  # the origin item changed, or None for an added item
        self.item = item  # the added item
        self.p = p

    def describe(self, items):
        target = self.item if self.item is not None else items[self.index]
        return "%s %s" % (self.what, target.kind)


def apply(items, changes):
    out = [it.clone() for it in items]
    removed = set()
    for c in changes:
        if c.what == "add":
            out.append(c.item.clone())
            continue
        it = out[c.index]
        if c.what == "remove":
            removed.add(c.index)
        elif c.what == "recolor":
            it.opt[it.k.recolor] = c.p["colour"]
        elif c.what == "resize":
            it.s *= c.p["factor"]
        elif c.what == "move":
            it.x += c.p["dx"]
            it.y += c.p["dy"]
        elif c.what == "mirror":
            it.flip = not it.flip
        elif c.what == "part":
            it.opt[c.p["part"]] = not it.opt.get(c.p["part"], True)
    return [it for i, it in enumerate(out) if i not in removed]


WEIGHTS_EASY = {"add": 3.0, "remove": 3.0, "recolor": 3.0, "resize": 1.2, "move": 0.8,
                "mirror": 0.6, "part": 1.5}
WEIGHTS_HARD = {"add": 1.2, "remove": 1.4, "recolor": 1.8, "resize": 2.0, "move": 2.0,
                "mirror": 1.6, "part": 3.0}


def _candidates(rng, origin, extras, t):
    """Every change that could be made, each with its weight, in a seeded random order."""
    weights = {w: WEIGHTS_EASY[w] + (WEIGHTS_HARD[w] - WEIGHTS_EASY[w]) * t for w in WEIGHTS_EASY}
    # The target size of a changed object shrinks along the stages.
    big = 36000.0 * (1.0 - t) + 7000.0 * t
    small = 3500.0 * (1.0 - t) + 500.0 * t
    out = []

    def fit(area):
        if area > big:
            return max(0.15, big / area)
        if area < small:
            return max(0.004, (area / small) ** 2)
        return 1.0

    for i, it in enumerate(origin):
        k = it.k
        if it.fixed or k.size == (WIDTH, HEIGHT):
            continue
        f = fit(it.area())
        if k.removable:
            out.append(("remove", i, weights["remove"] * f))
        if k.recolor and k.recolor in it.opt:
            out.append(("recolor", i, weights["recolor"] * f))
        if k.resizable:
            out.append(("resize", i, weights["resize"] * f))
        if k.movable:
            out.append(("move", i, weights["move"] * f))
        if k.asym:
            out.append(("mirror", i, weights["mirror"] * f))
        for part in k.parts:
            # A detail is smaller than its object: judge it by a quarter of the area.
            out.append(("part:" + part, i, weights["part"] * fit(it.area() * 0.25)))
    for j, it in enumerate(extras):
        out.append(("add", j, weights["add"] * fit(it.area())))
    keyed = [(rng.random() ** (1.0 / w), n, c) for n, c in enumerate(out) for w in [c[2]]]
    keyed.sort(key=lambda e: (-e[0], e[1]))
    return [c for _, _, c in keyed]


def _make_change(rng, what, index, origin, extras, t):
    if what == "add":
        return Change("add", None, extras[index])
    it = origin[index]
    if what == "remove":
        return Change("remove", index)
    if what == "recolor":
        delta = 42.0 * (1.0 - t) + 24.0 * t
        return Change("recolor", index, colour=paint.recoloured(it.opt[it.k.recolor], rng, delta))
    if what == "resize":
        step = 0.45 * (1.0 - t) + 0.22 * t
        factor = 1.0 + step if rng.random() < 0.6 else 1.0 / (1.0 + step)
        return Change("resize", index, factor=factor)
    if what == "move":
        w, h = it.k.size
        frac = 0.6 * (1.0 - t) + 0.3 * t
        d = max(16.0, frac * max(w, h) * it.s)
        if it.k.movable == "v":
            dx, dy = 0.0, d * rng.choice((-1, 1))
        elif it.k.movable == "hv" and rng.random() < 0.5:
            dx, dy = 0.0, d * rng.choice((-1, 1))
        else:
            dx, dy = d * rng.choice((-1, 1)), 0.0
        return Change("move", index, dx=dx, dy=dy)
    if what == "mirror":
        return Change("mirror", index)
    if what.startswith("part:"):
        return Change("part", index, part=what[5:])
    raise ValueError(what)


def _box(mask):
    ys = np.flatnonzero(mask.any(axis=1))
    xs = np.flatnonzero(mask.any(axis=0))
    return (int(xs[0]), int(ys[0]), int(xs[-1]), int(ys[-1]))


def _apart(a, b, gap):
    return (a[2] + gap < b[0] or b[2] + gap < a[0] or a[3] + gap < b[1] or b[3] + gap < a[1])


def blocks_of(region):
    """The region grown to every whole BLOCK x BLOCK block it touches."""
    h, w = region.shape
    blocks = region.reshape(h // BLOCK, BLOCK, w // BLOCK, BLOCK).any(axis=(1, 3))
    return np.repeat(np.repeat(blocks, BLOCK, axis=0), BLOCK, axis=1)


def region_of(mask, box):
    """The difference's cover pixels: its changed pixels and everything inside their convex
    hull, so that the difference is one 4-connected region even when an object in front splits
    what changed."""
    x0, y0, x1, y1 = box
    sub = mask[y0:y1 + 1, x0:x1 + 1]
    ys, xs = np.nonzero(sub)
    # The hull of the changed pixels' corners covers every changed pixel.
    pts = []
    rows = {}
    for y, x in zip(ys.tolist(), xs.tolist()):
        lo, hi = rows.get(y, (x, x))
        rows[y] = (min(lo, x), max(hi, x))
    for y, (lo, hi) in rows.items():
        pts.extend([(lo, y), (hi, y)])
    hull = convex_hull(pts)
    if len(hull) < 3:
        filled = sub.copy()
    else:
        filled = mask_of_polygon(hull, 0, 0, sub.shape[1], sub.shape[0]) | sub
    out = np.zeros_like(mask)
    out[y0:y1 + 1, x0:x1 + 1] = filled
    return out


def choose(rng, origin, extras, n, total=100):
    """Picks the stage's differences. Returns (changes, masks, base picture)."""
    t = difficulty(n, total)
    want = difference_count(n)
    base = render(origin)
    base_l = None
    kept, masks, boxes = [], [], []
    used = set()
    per_type = {}
    limit = 2 if want <= 6 else 3
    for what, index, _ in _candidates(rng, origin, extras, t):
        if len(kept) == want:
            break
        key = ("extra" if what == "add" else "item", index)
        target = extras[index] if what == "add" else origin[index]
        family = what.split(":")[0]
        if key in used or per_type.get(family, 0) >= limit:
            continue
        # The nominal box of the object is a cheap first test before rendering the change.
        if not all(_apart(target.bounds(), b, GAP) for b in boxes):
            continue
        change = _make_change(rng, what, index, origin, extras, t)
        picture = render(apply(origin, [change]))
        changed = (picture != base).any(axis=2)
        if not changed.any():
            continue
        box = _box(changed)
        w, h = box[2] - box[0] + 1, box[3] - box[1] + 1
        if w < MIN_SPAN or h < MIN_SPAN or w > MAX_W or h > MAX_H:
            continue
        if box[0] < EDGE or box[1] < EDGE or box[2] >= WIDTH - EDGE or box[3] >= HEIGHT - EDGE:
            continue
        count = int(changed.sum())
        if count < 260 or count < 0.12 * w * h:
            continue
        region = blocks_of(region_of(changed, box))
        block_box = _box(region)
        if not all(_apart(block_box, b, GAP) for b in boxes):
            continue
        if base_l is None:
            base_l = lightness_map(base)
        x0, y0, x1, y1 = box
        step = np.abs(lightness_map(picture[y0:y1 + 1, x0:x1 + 1]) - base_l[y0:y1 + 1, x0:x1 + 1])
        if float(step[changed[y0:y1 + 1, x0:x1 + 1]].mean()) < MIN_MEAN_LIGHTNESS_STEP:
            continue
        bx0, by0, bx1, by1 = block_box
        if len(components(region[by0:by1 + 1, bx0:bx1 + 1])) != 1:
            continue
        kept.append(change)
        masks.append(region)
        boxes.append(block_box)
        used.add(key)
        per_type[family] = per_type.get(family, 0) + 1
    if len(kept) < want:
        raise RuntimeError("only %d of %d differences fit" % (len(kept), want))
    return kept, masks, base

