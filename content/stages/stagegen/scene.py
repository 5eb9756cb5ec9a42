"""Scenes as lists of items, and their rendering.

An item is one drawable thing placed in the picture: a kind (the function that draws it), an
anchor point, a scale, a mirror flag, colours and kind-specific options. The whole picture,
sky and ground included, is a list of items drawn in depth order, so a changed picture is the
same list with a few items altered, and the pictures are rebuilt exactly from the list.
"""

import copy
import math

import cairo
import numpy as np

WIDTH = 1024
HEIGHT = 768

KINDS = {}


class Kind:
    def __init__(self, fn, size, anchor, recolor, parts, asym, movable, resizable, removable):
        self.fn = fn
        self.size = size  # nominal (width, height) in pixels at scale 1
        self.anchor = anchor  # "bottom": (x, y) is the foot of the object; "centre": its middle
        self.recolor = recolor  # the colour option a recolouring changes, or None
        self.parts = parts  # options that switch a detail on or off
        self.asym = asym  # mirroring shows
        self.movable = movable
        self.resizable = resizable
        self.removable = removable


def kind(name, size, anchor="bottom", recolor="col", parts=(), asym=False, movable=True,
         resizable=True, removable=True):
    def register(fn):
        KINDS[name] = Kind(fn, size, anchor, recolor, tuple(parts), asym, movable, resizable,
                           removable)
        return fn
    return register


def scenery(name):
    """A kind that is part of the setting (sky, ground, walls) and never changes."""
    def register(fn):
        KINDS[name] = Kind(fn, (WIDTH, HEIGHT), "centre", None, (), False, False, False, False)
        return fn
    return register


class Item:
    def __init__(self, kind_name, x=0.0, y=0.0, s=1.0, z=None, flip=False, extra=False,
                 fixed=False, **opt):
        if kind_name not in KINDS:
            raise KeyError("unknown kind " + kind_name)
        self.kind = kind_name
        self.x = float(x)
        self.y = float(y)
        self.s = float(s)
        self.z = float(y if z is None else z)
        self.flip = flip
        self.extra = extra  # only drawn when a difference adds it
        self.fixed = fixed  # never chosen for a difference (it holds other items up)
        # Kinds that scatter details draw them from opt["seed"]: one follows from the place.
        opt.setdefault("seed", int(abs(self.x) * 7 + abs(self.y) * 13) % 997)
        self.opt = opt

    def clone(self):
        c = copy.copy(self)
        c.opt = dict(self.opt)
        return c

    @property
    def k(self):
        return KINDS[self.kind]

    def bounds(self):
        """Nominal box (x0, y0, x1, y1) of the item in picture pixels."""
        w, h = self.k.size
        w *= self.s
        h *= self.s
        if self.k.anchor == "bottom":
            return (self.x - w / 2, self.y - h, self.x + w / 2, self.y)
        return (self.x - w / 2, self.y - h / 2, self.x + w / 2, self.y + h / 2)

    def area(self):
        w, h = self.k.size
        return w * h * self.s * self.s


def draw_item(ctx, it):
    ctx.save()
    ctx.translate(it.x, it.y)
    ctx.scale(-it.s if it.flip else it.s, it.s)
    ctx.new_path()
    it.k.fn(ctx, it)
    ctx.restore()


def in_order(items):
    return [it for _, it in sorted(enumerate(items), key=lambda p: (p[1].z, p[0]))]


def draw_items(ctx, items):
    for it in in_order(items):
        draw_item(ctx, it)


def ink_box(it):
    """The pixels (x0, y0, x1, y1), inclusive, that drawing the item can touch: its ink extents
    as Cairo records them, grown by a pixel for antialiasing, or None when it draws nothing."""
    if it.k.size == (WIDTH, HEIGHT):
        return (0, 0, WIDTH - 1, HEIGHT - 1)
    surface = cairo.RecordingSurface(cairo.CONTENT_COLOR_ALPHA, None)
    draw_item(cairo.Context(surface), it)
    x, y, w, h = surface.ink_extents()
    if w <= 0 or h <= 0:
        return None
    return (max(0, int(math.floor(x)) - 1), max(0, int(math.floor(y)) - 1),
            min(WIDTH - 1, int(math.ceil(x + w)) + 1), min(HEIGHT - 1, int(math.ceil(y + h)) + 1))


def _pixels(surface, w, h):
    surface.flush()
    stride = surface.get_stride()
    data = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride // 4, 4)
    # FORMAT_RGB24 keeps each pixel as a native-endian 32-bit word: B, G, R, x on little-endian.
    if np.little_endian:
        rgb = data[:, :w, 2::-1]
    else:
        rgb = data[:, :w, 1:4]
    return np.ascontiguousarray(rgb)


def render(items):
    """The picture of the items as an (HEIGHT, WIDTH, 3) uint8 RGB array, top row first."""
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, WIDTH, HEIGHT)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(0, 0, 0)
    ctx.paint()
    draw_items(ctx, items)
    return _pixels(surface, WIDTH, HEIGHT)


def render_box(items, box, inks):
    """The pixels of box (x0, y0, x1, y1), inclusive, of the picture of the items, the same as
    those of render(items): only the items whose ink (inks[id(item)], see ink_box) reaches into
    the box are drawn."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0 + 1, y1 - y0 + 1
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(0, 0, 0)
    ctx.paint()
    ctx.translate(-x0, -y0)
    for it in in_order(items):
        ink = inks.get(id(it), (0, 0, WIDTH - 1, HEIGHT - 1))
        if ink is None or ink[2] < x0 or ink[0] > x1 or ink[3] < y0 or ink[1] > y1:
            continue
        draw_item(ctx, it)
    return _pixels(surface, w, h)


def mask_of_polygon(points, x0, y0, w, h):
    """Pixels (h, w) whose centre lies inside the polygon, given in picture coordinates, plus
    those its one-pixel outline passes through."""
    surface = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_NONE)
    ctx.translate(-x0, -y0)
    ctx.move_to(points[0][0] + 0.5, points[0][1] + 0.5)
    for p in points[1:]:
        ctx.line_to(p[0] + 0.5, p[1] + 0.5)
    ctx.close_path()
    ctx.set_line_width(1.5)
    ctx.fill_preserve()
    ctx.stroke()
    surface.flush()
    stride = surface.get_stride()
    data = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride)
    return data[:, :w] != 0


def convex_hull(points):
    pts = sorted(set(points))
    if len(pts) <= 2:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower = []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    upper = []
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def components(mask):
    """Bounding boxes (left, top, right, bottom) in rows from the top, inclusive, of the
    4-connected components of a boolean mask, found by runs and union-find."""
    parent = []
    boxes = []

    def find(a):
        while parent[a] != a:
            parent[a] = parent[parent[a]]
            a = parent[a]
        return a

    prev = []  # (start, end, label) of the row above
    for y in range(mask.shape[0]):
        row = mask[y]
        if not row.any():
            prev = []
            continue
        padded = np.concatenate(([False], row, [False])).astype(np.int8)
        edges = np.flatnonzero(np.diff(padded))
        runs = []
        j = 0
        for i in range(0, len(edges), 2):
            s, e = int(edges[i]), int(edges[i + 1])
            label = -1
            while j < len(prev) and prev[j][1] <= s:
                j += 1
            k = j
            while k < len(prev) and prev[k][0] < e:
                r = find(prev[k][2])
                if label < 0:
                    label = r
                elif r != label:
                    parent[r] = label
                    b, o = boxes[label], boxes[r]
                    boxes[label] = (min(b[0], o[0]), min(b[1], o[1]), max(b[2], o[2]),
                                    max(b[3], o[3]))
                k += 1
            if k > j:
                j = k - 1
            if label < 0:
                label = len(parent)
                parent.append(label)
                boxes.append((s, y, e - 1, y))
            else:
                b = boxes[label]
                boxes[label] = (min(b[0], s), b[1], max(b[2], e - 1), y)
            runs.append((s, e, label))
        prev = runs
    roots = sorted({find(i) for i in range(len(parent))})
    return [boxes[r] for r in roots]


def lightness_map(rgb):
    """CIE L* of every pixel of an RGB uint8 array."""
    c = rgb.astype(np.float32) / 255.0
    lin = np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)
    y = lin[..., 0] * 0.2126 + lin[..., 1] * 0.7152 + lin[..., 2] * 0.0722
    f = np.where(y > 216.0 / 24389.0, np.cbrt(y), (24389.0 / 27.0 * y + 16.0) / 116.0)
    return 116.0 * f - 16.0


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])
