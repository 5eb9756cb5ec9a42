"""Placing items without crowding, and the palettes of the times of day."""

from .paint import hexc
from .scene import HEIGHT, KINDS, WIDTH, Item


class Placer:
    """Places items at free spots: an item's nominal box, grown by a margin, may not overlap
    the box of an item placed before it in the same placer."""

    def __init__(self, rng, margin=6, inside=8):
        self.rng = rng
        self.margin = margin
        self.inside = inside  # how far an item keeps from the picture's edges
        self.boxes = []

    def free(self, box):
        e = self.inside
        if box[0] < e or box[1] < e or box[2] > WIDTH - e or box[3] > HEIGHT - e:
            return False
        m = self.margin
        for b in self.boxes:
            if not (box[2] + m < b[0] or b[2] + m < box[0] or box[3] + m < b[1]
                    or b[3] + m < box[1]):
                return False
        return True

    def claim(self, item):
        self.boxes.append(item.bounds())

    def place(self, kind_name, area, scale=None, tries=40, z=None, **opt):
        """An item of the kind somewhere in area (x0, y0, x1, y1) of anchor points, or None.
        scale: a number, or a function of the anchor's y."""
        for _ in range(tries):
            x = self.rng.uniform(area[0], area[2])
            y = self.rng.uniform(area[1], area[3])
            s = scale(y) if callable(scale) else (scale or 1.0)
            it = Item(kind_name, x, y, s, z=z, **opt)
            if self.free(it.bounds()):
                self.claim(it)
                return it
        return None


def depth_scale(horizon, near_y, far_s, near_s):
    """Scale growing from far_s at the horizon to near_s at near_y."""
    def f(y):
        t = (y - horizon) / float(max(1.0, near_y - horizon))
        return far_s + (near_s - far_s) * max(0.0, min(1.0, t))
    return f


SKIES = {
    "day": dict(top=hexc("#4a9ee6"), mid=hexc("#8cc8f2"), bottom=hexc("#dff1fb"),
                sun=hexc("#ffd54a"), cloud=hexc("#ffffff"), tint=0.0),
    "morning": dict(top=hexc("#6fb3e8"), mid=hexc("#bcdcf0"), bottom=hexc("#fbe7c8"),
                    sun=hexc("#ffe07a"), cloud=hexc("#fff8f0"), tint=0.05),
    "sunset": dict(top=hexc("#4b5fa8"), mid=hexc("#e58a76"), bottom=hexc("#ffd08a"),
                   sun=hexc("#ffb347"), cloud=hexc("#ffd9c4"), tint=0.12),
    "evening": dict(top=hexc("#1f2a5a"), mid=hexc("#4a4f8f"), bottom=hexc("#b07aa8"),
                    sun=hexc("#fff2c4"), cloud=hexc("#9b8fc0"), tint=0.3),
}


def row(rng, x0, x1, y, choices, scale=1.0, gap=(4, 18), z=None, limit=99):
    """Items standing side by side on the line y from x0 to x1, left to right, each a kind
    picked from choices, a list of (kind, options(rng)) pairs, spaced by their nominal widths."""
    out = []
    x = x0 + rng.uniform(*gap)
    while len(out) < limit:
        name, options = rng.choice(choices)
        s = scale(rng) if callable(scale) else scale
        w = KINDS[name].size[0] * s
        if x + w > x1:
            break
        out.append(Item(name, x + w / 2, y, s=s, z=y if z is None else z, **options(rng)))
        x += w + rng.uniform(*gap)
    return out
