"""Choosing a stage's differences and cutting its cover mask.

A difference is one change to one item: added, removed, recoloured, resized, moved, mirrored,
or a detail of it switched on or off. Each candidate change is rendered around the item and kept
only when what it changes in the picture is large enough, visible in lightness (so that no
change is one of hue alone), far from every difference already kept, and about as hard to see
as the stage's level asks (measure.py's figure, estimated from the candidate's pixels).

Each difference's region is padded to at least TARGET x TARGET pixels: the padding shows the
picture unchanged, but a finger tapping beside a small change still hits it.
"""

import numpy as np

from . import measure, paint
from .scene import HEIGHT, WIDTH, components, convex_hull, ink_box, mask_of_polygon, render_box

MIN_SPAN = 18  # a difference's changed pixels span at least this many pixels each way
# The cover is made of whole 8 x 8 blocks, the blocks of the pictures' JPEG compression: outside
# them the compressed changed picture equals the compressed origin exactly, so the cover meets
# the origin without a seam.
BLOCK = 8
TARGET = 64  # the smallest region, in pixels each way: what a finger can hit
GAP = 16  # pixels between the regions of two differences
SLACK = 8  # how far beyond its region, as chosen from a crop, a difference may change pixels
assert WIDTH % BLOCK == 0 and HEIGHT % BLOCK == 0 and TARGET % BLOCK == 0
EDGE = 6  # pixels between the changed pixels and the picture's edge
MAX_W = int(WIDTH * 0.42)
MAX_H = int(HEIGHT * 0.48)
MIN_MEAN_LIGHTNESS_STEP = 10.0  # mean |delta L*| over a difference's changed pixels


def difference_count(level):
    return 5 if level < 0.3 else 6 if level < 0.65 else 7


def target_figure(level):
    """The figure (measure.py) a difference of a stage of this level aims at."""
    return 4.2 + 5.4 * level


class Change:
    def __init__(self, what, index, item=None, **p):
        self.what = what
        self.index = index  # the origin item changed, or None for an added item
        self.item = item  # the added item
        self.p = p

    def target(self, items):
        return self.item if self.item is not None else items[self.index]

    def describe(self, items):
        return "%s %s" % (self.what, self.target(items).kind)


def _apply_one(it, c):
    if c.what == "recolor":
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


def apply(items, changes):
    out = [it.clone() for it in items]
    removed = set()
    for c in changes:
        if c.what == "add":
            out.append(c.item.clone())
        elif c.what == "remove":
            removed.add(c.index)
        else:
            _apply_one(out[c.index], c)
    return [it for i, it in enumerate(out) if i not in removed]


WEIGHTS_EASY = {"add": 3.0, "remove": 3.0, "recolor": 3.0, "resize": 1.2, "move": 0.8,
                "mirror": 0.6, "part": 1.5}
WEIGHTS_HARD = {"add": 1.2, "remove": 1.4, "recolor": 1.8, "resize": 2.0, "move": 2.0,
                "mirror": 1.6, "part": 3.0}


def _candidates(rng, origin, extras, t):
    """Every change that could be made, each with its weight, in a seeded random order."""
    weights = {w: WEIGHTS_EASY[w] + (WEIGHTS_HARD[w] - WEIGHTS_EASY[w]) * t for w in WEIGHTS_EASY}
    # The target size of a changed object shrinks along the stages.
    big = 36000.0 * (1.0 - t) + 6000.0 * t
    small = 3500.0 * (1.0 - t) + 450.0 * t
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


def _union(a, b):
    if a is None:
        return b
    if b is None:
        return a
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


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


def padded(box):
    """The box grown, about its middle, to at least TARGET pixels each way, inside the picture
    and on whole blocks: the tap area of a difference."""
    x0, y0, x1, y1 = box
    out = []
    for lo, hi, size in ((x0, x1, WIDTH), (y0, y1, HEIGHT)):
        if hi - lo + 1 < TARGET:
            lo = (lo + hi + 1) // 2 - TARGET // 2
            lo = max(0, min(size - TARGET, lo - lo % BLOCK))
            hi = max(hi, lo + TARGET - 1)
        out.append((lo, hi))
    return (out[0][0], out[1][0], out[0][1], out[1][1])


def estimate(n, light_step, colour_step, clutter, what):
    return measure.figure(measure.change_terms(n, light_step, colour_step, clutter, what))


def choose(rng, origin, extras, level, clutter_map):
    """Picks the stage's differences. Returns (changes, masks, boxes): the masks and boxes
    (left, top, right, bottom, from the top) of their regions, padded to TARGET.

    clutter_map: measure.edges of the origin's lightness, for the figures' clutter term."""
    t = level
    want = difference_count(level)
    aim = target_figure(level)
    inks = {id(it): ink_box(it) for it in origin}
    kept, masks, boxes = [], [], []
    used = set()
    per_type = {}
    limit = 2 if want <= 6 else 3
    candidates = _candidates(rng, origin, extras, t)
    # First only candidates near the aim, then, if too few fit, any that passes the checks.
    for window in (1.6, 3.2, None):
        for what, index, _ in candidates:
            if len(kept) == want:
                break
            key = ("extra" if what == "add" else "item", index)
            family = what.split(":")[0]
            if key in used or per_type.get(family, 0) >= limit:
                continue
            change = _make_change(rng, what, index, origin, extras, t)
            after = None
            before = None
            if what == "add":
                after = ink_box(change.item)
            else:
                before = inks[id(origin[index])]
                if what != "remove":
                    moved = origin[index].clone()
                    _apply_one(moved, change)
                    after = ink_box(moved)
            reach = _union(before, after)
            if reach is None or not all(_apart(reach, b, GAP) for b in boxes):
                continue
            changed_items = apply(origin, [change])
            x0, y0, x1, y1 = reach
            mapping = _inks_for(changed_items, origin, change, inks, after)
            new = render_box(changed_items, reach, mapping)
            old = render_box(origin, reach, inks)
            changed_crop = (new != old).any(axis=2)
            if not changed_crop.any():
                continue
            cx0, cy0, cx1, cy1 = _box(changed_crop)
            box = (cx0 + x0, cy0 + y0, cx1 + x0, cy1 + y0)
            w, h = box[2] - box[0] + 1, box[3] - box[1] + 1
            if w < MIN_SPAN or h < MIN_SPAN or w > MAX_W or h > MAX_H:
                continue
            if box[0] < EDGE or box[1] < EDGE or box[2] >= WIDTH - EDGE or box[3] >= HEIGHT - EDGE:
                continue
            count = int(changed_crop.sum())
            if count < 260 or count < 0.12 * w * h:
                continue
            lo, ao, bo = measure.lab(old)
            ln, an, bn = measure.lab(new)
            light_step = float(np.abs(ln - lo)[changed_crop].mean())
            if light_step < MIN_MEAN_LIGHTNESS_STEP:
                continue
            changed = np.zeros((HEIGHT, WIDTH), dtype=bool)
            changed[y0:y1 + 1, x0:x1 + 1] = changed_crop
            region = blocks_of(region_of(changed, box))
            block_box = _box(region)
            tap = padded(block_box)
            if not all(_apart(tap, b, GAP) for b in boxes):
                continue
            bx0, by0, bx1, by1 = block_box
            if len(components(region[by0:by1 + 1, bx0:bx1 + 1])) != 1:
                continue
            if window is not None:
                colour_step = float(np.hypot(an - ao, bn - bo)[changed_crop].mean())
                clutter = measure.density(clutter_map, measure.surroundings(tap, WIDTH, HEIGHT))
                guess = estimate(count, light_step, colour_step, clutter, family)
                if abs(guess - aim) > window:
                    continue
            if tap != block_box:
                region[tap[1]:tap[3] + 1, tap[0]:tap[2] + 1] = True
            kept.append(change)
            masks.append(region)
            boxes.append(tap)
            used.add(key)
            per_type[family] = per_type.get(family, 0) + 1
        if len(kept) == want:
            break
    if len(kept) < want:
        raise RuntimeError("only %d of %d differences fit" % (len(kept), want))
    return kept, masks, boxes


def _inks_for(changed_items, origin, change, inks, after):
    """The ink boxes of the changed picture's items: the origin's for those it keeps as they
    were, `after` for the one changed or added."""
    out = {}
    kept = [i for i in range(len(origin)) if not (change.what == "remove" and i == change.index)]
    for n, it in enumerate(changed_items):
        if n < len(kept):
            i = kept[n]
            out[id(it)] = after if (change.index == i and change.what != "remove") else \
                inks[id(origin[i])]
        else:
            out[id(it)] = after
    return out


def exact_regions(base, changed, taps):
    """The differences' regions from the two whole pictures: every pixel that differs is given
    to the difference whose region (as chosen from crops, `taps`) lies within SLACK of it, and
    each region is made again from its pixels. Crops of a picture are drawn with gradients
    stepped from another origin, so the faint rim of a change can differ from the crop's by a
    level here and there. Returns (masks, taps), or raises RuntimeError when a pixel belongs to
    no difference or the new regions come too close."""
    diff = (changed != base).any(axis=2)
    owner = np.full(diff.shape, -1, dtype=np.int8)
    for k, (x0, y0, x1, y1) in enumerate(taps):
        a, b = max(0, y0 - SLACK), min(HEIGHT, y1 + SLACK + 1)
        c, d = max(0, x0 - SLACK), min(WIDTH, x1 + SLACK + 1)
        owner[a:b, c:d] = k
    if (diff & (owner < 0)).any():
        raise RuntimeError("%d changed pixels belong to no difference" % int((diff & (owner < 0)).sum()))
    masks, out = [], []
    for k in range(len(taps)):
        mine = diff & (owner == k)
        if not mine.any():
            raise RuntimeError("a difference changes nothing in the whole picture")
        box = _box(mine)
        region = blocks_of(region_of(mine, box))
        block_box = _box(region)
        bx0, by0, bx1, by1 = block_box
        if len(components(region[by0:by1 + 1, bx0:bx1 + 1])) != 1:
            raise RuntimeError("a difference's region falls apart in the whole picture")
        tap = padded(block_box)
        if tap != block_box:
            region[tap[1]:tap[3] + 1, tap[0]:tap[2] + 1] = True
        masks.append(region)
        out.append(tap)
    for i in range(len(out)):
        for j in range(i + 1, len(out)):
            if not _apart(out[i], out[j], GAP):
                raise RuntimeError("two regions come too close in the whole picture")
    return masks, out
