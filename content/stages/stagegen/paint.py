"""Colours and drawing helpers shared by every scene.

The pictures have one look: soft gradients, flat shapes lit from the upper left, and a darker
outline of constant width around each object, so that objects read clearly at phone size.
"""

import colorsys
import math

import cairo


# --- colours -------------------------------------------------------------------------------------

def hexc(text):
    """"#rrggbb" as an (r, g, b) tuple of floats."""
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def mix(a, b, t):
    return tuple(clamp01(x + (y - x) * t) for x, y in zip(a, b))


def lighten(c, t):
    return mix(c, (1.0, 1.0, 1.0), t)


def darken(c, t):
    return mix(c, (0.0, 0.0, 0.0), t)


def hls(h, l, s):
    return colorsys.hls_to_rgb(h % 1.0, clamp01(l), clamp01(s))


def _linear(v):
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def lightness(c):
    """CIE L* (0 black .. 100 white) of an sRGB colour."""
    y = 0.2126 * _linear(c[0]) + 0.7152 * _linear(c[1]) + 0.0722 * _linear(c[2])
    f = y ** (1.0 / 3.0) if y > 216.0 / 24389.0 else (24389.0 / 27.0 * y + 16.0) / 116.0
    return 116.0 * f - 16.0


def with_lightness(c, target):
    """The colour of the same hue and saturation whose L* is closest to target."""
    h, _, s = colorsys.rgb_to_hls(*c)
    lo, hi = 0.0, 1.0
    for _ in range(24):
        mid = (lo + hi) / 2.0
        if lightness(colorsys.hls_to_rgb(h, mid, s)) < target:
            lo = mid
        else:
            hi = mid
    return colorsys.hls_to_rgb(h, (lo + hi) / 2.0, s)


def recoloured(c, rng, delta):
    """A new colour whose L* differs from c's by at least `delta`, with a new hue too.

    The lightness step is what makes the change visible to every player; the hue change alone
    would be lost on colour-blind eyes.
    """
    l0 = lightness(c)
    up = l0 + delta <= 92.0 and (l0 < 50.0 or l0 - delta < 12.0 or rng.random() < 0.5)
    target = l0 + delta if up else l0 - delta
    h, _, s = colorsys.rgb_to_hls(*c)
    h = (h + rng.uniform(0.18, 0.5) * rng.choice((-1, 1))) % 1.0
    s = max(s, 0.45)
    return with_lightness(colorsys.hls_to_rgb(h, 0.5, s), target)


# --- paths ---------------------------------------------------------------------------------------

def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)


def polygon(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def smooth_closed(ctx, pts, tension=0.5):
    """A closed Catmull-Rom curve through the points."""
    n = len(pts)
    ctx.move_to(*pts[0])
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3.0, p1[1] + (p2[1] - p0[1]) * tension / 3.0)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3.0, p2[1] - (p3[1] - p1[1]) * tension / 3.0)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    ctx.close_path()


def smooth_open(ctx, pts, tension=0.5):
    n = len(pts)
    ctx.move_to(*pts[0])
    for i in range(n - 1):
        p0 = pts[max(i - 1, 0)]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3.0, p1[1] + (p2[1] - p0[1]) * tension / 3.0)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3.0, p2[1] - (p3[1] - p1[1]) * tension / 3.0)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])


def star(ctx, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    polygon(ctx, pts)


# --- filling -------------------------------------------------------------------------------------

def px(ctx, n):
    """n device pixels in the current user units (objects are drawn scaled)."""
    dx, dy = ctx.device_to_user_distance(n, 0)
    return math.hypot(dx, dy)


def outline_of(c):
    return darken(c, 0.5)


def fill(ctx, c, alpha=1.0):
    ctx.set_source_rgba(c[0], c[1], c[2], alpha)
    ctx.fill_preserve()


def shaded(ctx, c, line=2.2, light=0.22, dark=0.22, vertical=True, outline=True):
    """Fills the current path with a gradient of c lit from above (or the left) and strokes it
    with a darker line of `line` device pixels. The path is consumed."""
    x0, y0, x1, y1 = ctx.fill_extents()
    if vertical:
        g = cairo.LinearGradient(0, y0, 0, y1)
    else:
        g = cairo.LinearGradient(x0, 0, x1, 0)
    g.add_color_stop_rgb(0, *lighten(c, light))
    g.add_color_stop_rgb(0.55, *c)
    g.add_color_stop_rgb(1, *darken(c, dark))
    ctx.set_source(g)
    if outline and line > 0:
        ctx.fill_preserve()
        stroke(ctx, outline_of(c), line)
    else:
        ctx.fill()


def flat(ctx, c, line=2.2, outline=True, alpha=1.0):
    ctx.set_source_rgba(c[0], c[1], c[2], alpha)
    if outline and line > 0:
        ctx.fill_preserve()
        stroke(ctx, outline_of(c), line)
    else:
        ctx.fill()


def stroke(ctx, c, width_px, alpha=1.0, keep=False):
    ctx.set_source_rgba(c[0], c[1], c[2], alpha)
    ctx.set_line_width(px(ctx, width_px))
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    if keep:
        ctx.stroke_preserve()
    else:
        ctx.stroke()


def line(ctx, x0, y0, x1, y1, c, width_px, alpha=1.0):
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    stroke(ctx, c, width_px, alpha)


def radial_glow(ctx, cx, cy, r, c, alpha):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    g.add_color_stop_rgba(0, c[0], c[1], c[2], alpha)
    g.add_color_stop_rgba(1, c[0], c[1], c[2], 0)
    ctx.set_source(g)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()


def vgradient(ctx, x, y, w, h, stops):
    g = cairo.LinearGradient(0, y, 0, y + h)
    for t, c in stops:
        g.add_color_stop_rgb(t, *c)
    ctx.set_source(g)
    ctx.rectangle(x, y, w, h)
    ctx.fill()


def shadow(ctx, cx, cy, rx, ry, alpha=0.22):
    """A soft contact shadow under an object."""
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, 0, 0, 0, alpha)
    g.add_color_stop_rgba(0.7, 0, 0, 0, alpha * 0.6)
    g.add_color_stop_rgba(1, 0, 0, 0, 0)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.set_source(g)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def gloss(ctx, cx, cy, rx, ry, alpha=0.45):
    """A white highlight spot."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, 1, 1, 1, alpha)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()
