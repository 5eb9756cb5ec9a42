"""Measures of a stage's pictures: clutter, how hard each difference is to see, and a
perceptual hash for telling stages apart.

The difficulty figure is computed the same way by `velmora-stage validate`
(app/velmora-stage/Difficulty.cpp), from the origin and the cover as the game reads them; the
generator uses it to order the stages, and the build's check compares the two.
"""

import numpy as np

# A pixel is an edge when its lightness steps by more than this to the right or below.
EDGE_STEP = 8.0
# The surroundings of a difference a player searches: its box grown by this many pixels.
SURROUND = 48
# A pixel of a difference counts as changed when a channel differs by more than this.
CHANGED = 16

# What kind of change it is: a thing gone or come is seen at once, a thing moved, resized or
# mirrored only when compared.
KIND_WEIGHT = {"add": 0.0, "remove": 0.0, "recolor": 0.5, "part": 0.75, "resize": 1.0,
               "move": 1.0, "mirror": 1.25}


def _linear(c):
    return np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)


# The linear light of each 8-bit value, looked up rather than computed for every pixel.
_LINEAR = _linear(np.arange(256, dtype=np.float64) / 255.0)


def _f(t):
    return np.where(t > 216.0 / 24389.0, np.cbrt(t), (24389.0 / 27.0 * t + 16.0) / 116.0)


def lab(rgb):
    """CIE L*, a*, b* (D65) of an RGB uint8 array, as float64 arrays."""
    c = _LINEAR[rgb]
    r, g, b = c[..., 0], c[..., 1], c[..., 2]
    x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047
    y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b
    z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883
    fx, fy, fz = _f(x), _f(y), _f(z)
    return 116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)


def lightness(rgb):
    """CIE L* alone, as lab() computes it."""
    c = _LINEAR[rgb]
    y = 0.2126729 * c[..., 0] + 0.7151522 * c[..., 1] + 0.0721750 * c[..., 2]
    return 116.0 * _f(y) - 16.0


def edges(lightness):
    """Boolean map of the pixels whose lightness steps by more than EDGE_STEP to the pixel on
    the right or the one below."""
    e = np.zeros(lightness.shape, dtype=bool)
    e[:, :-1] |= np.abs(lightness[:, 1:] - lightness[:, :-1]) > EDGE_STEP
    e[:-1, :] |= np.abs(lightness[1:, :] - lightness[:-1, :]) > EDGE_STEP
    return e


def density(edge_map, box):
    """Share of edge pixels in box (left, top, right, bottom), inclusive, rows from the top."""
    x0, y0, x1, y1 = box
    sub = edge_map[y0:y1 + 1, x0:x1 + 1]
    return float(sub.mean()) if sub.size else 0.0


def surroundings(box, width, height):
    x0, y0, x1, y1 = box
    return (max(0, x0 - SURROUND), max(0, y0 - SURROUND), min(width - 1, x1 + SURROUND),
            min(height - 1, y1 + SURROUND))


def change_terms(changed_pixels, light_step, colour_step, clutter, what):
    """The parts of one difference's figure; their sum, plus one, is the figure.

    size: smaller is harder, 0 from 16384 changed pixels (128 x 128) up, 0.5 for each halving;
    light: 0 from a mean lightness step of 40 L* up, 1 for each 10 below;
    colour: 0 from a mean step in a*b* of 40 up, 1 for each 20 below;
    clutter: the share of edge pixels around it, 1 for each 0.06;
    kind: KIND_WEIGHT."""
    n = max(1, changed_pixels)
    size = min(4.0, max(0.0, 0.5 * np.log2(16384.0 / n)))
    light = min(3.0, max(0.0, (40.0 - light_step) / 10.0))
    colour = min(2.0, max(0.0, (40.0 - colour_step) / 20.0))
    clutter_term = min(4.0, clutter / 0.06)
    return dict(size=float(size), light=float(light), colour=float(colour),
                clutter=float(clutter_term), kind=KIND_WEIGHT.get(what, 0.0))


def figure(terms):
    return 1.0 + sum(terms.values())


def difference_figures(origin, cover, boxes, whats):
    """Each difference's figure and its terms, from the origin as shown (RGB) and the cover
    (RGBA): boxes are the regions (left, top, right, bottom) from the top, whats the kinds of
    change (or None when unknown)."""
    h, w = origin.shape[:2]
    lo, ao, bo = lab(origin)
    edge_map = edges(lo)
    shown = origin.copy()
    opaque = cover[:, :, 3] != 0
    shown[opaque] = cover[:, :, :3][opaque]
    out = []
    for box, what in zip(boxes, whats):
        x0, y0, x1, y1 = box
        o = origin[y0:y1 + 1, x0:x1 + 1].astype(np.int16)
        s = shown[y0:y1 + 1, x0:x1 + 1].astype(np.int16)
        changed = (np.abs(o - s).max(axis=2) > CHANGED) & opaque[y0:y1 + 1, x0:x1 + 1]
        ls, as_, bs = lab(shown[y0:y1 + 1, x0:x1 + 1])
        n = int(changed.sum())
        if n:
            dl = np.abs(ls - lo[y0:y1 + 1, x0:x1 + 1])[changed]
            dab = np.hypot(as_ - ao[y0:y1 + 1, x0:x1 + 1], bs - bo[y0:y1 + 1, x0:x1 + 1])[changed]
            light_step, colour_step = float(dl.mean()), float(dab.mean())
        else:
            light_step = colour_step = 0.0
        clutter = density(edge_map, surroundings(box, w, h))
        terms = change_terms(n, light_step, colour_step, clutter, what)
        out.append(dict(figure=figure(terms), terms=terms, changed=n, light=light_step,
                        colour=colour_step, clutter=clutter))
    return out


# --- telling stages apart ---------------------------------------------------------------------

def _dct_matrix(n):
    k = np.arange(n)[:, None]
    x = np.arange(n)[None, :]
    m = np.cos(np.pi * (2 * x + 1) * k / (2.0 * n))
    m[0] /= np.sqrt(2.0)
    return m


_DCT32 = _dct_matrix(32)


def phash(rgb):
    """A 64-bit perceptual hash: the signs, against their median, of the 8 x 8 lowest
    frequencies of the picture's lightness shrunk to 32 x 32."""
    from PIL import Image
    small = Image.fromarray(rgb).convert("L").resize((32, 32), Image.BILINEAR)
    a = np.asarray(small, dtype=np.float64)
    d = _DCT32 @ a @ _DCT32.T
    low = d[:8, :8].flatten()
    bits = low > np.median(low[1:])
    return int("".join("1" if b else "0" for b in bits), 2)


def hamming(a, b):
    return bin(a ^ b).count("1")
