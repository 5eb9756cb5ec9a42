"""Things found outdoors: sky, ground, plants, buildings, animals of the countryside."""

import math
import random

import cairo

from .paint import (circle, darken, ellipse, flat, gloss, lighten, line, mix, polygon, px,
                    radial_glow, rounded_rect, shaded, shadow, smooth_closed, smooth_open, star,
                    stroke, vgradient)
from .scene import HEIGHT, WIDTH, kind, scenery


# --- settings ------------------------------------------------------------------------------------

@scenery("sky")
def sky(ctx, it):
    o = it.opt
    stops = [(0.0, o["top"]), (0.6, o["mid"]), (1.0, o["bottom"])]
    h = o.get("horizon", HEIGHT)
    vgradient(ctx, 0, 0, WIDTH, h, stops)
    if "glow" in o:
        gx, gy, gr, gc = o["glow"]
        radial_glow(ctx, gx, gy, gr, gc, 0.55)


@scenery("stars_field")
def stars_field(ctx, it):
    rng = random.Random(it.opt["seed"])
    for _ in range(it.opt.get("count", 160)):
        x, y = rng.uniform(0, WIDTH), rng.uniform(0, it.opt.get("height", HEIGHT))
        r = rng.choice((0.6, 0.8, 1.0, 1.3, 1.8))
        a = rng.uniform(0.35, 0.95)
        ctx.set_source_rgba(1, 1, 0.95, a)
        circle(ctx, x, y, r)
        ctx.fill()


@scenery("mountains")
def mountains(ctx, it):
    """A ridge of peaks along a baseline; snow caps on the tall ones."""
    o = it.opt
    rng = random.Random(o["seed"])
    base = o["base"]
    c = o["col"]
    pts = [(-10, base)]
    x = -10
    peaks = []
    while x < WIDTH + 60:
        x += rng.uniform(70, 150)
        hgt = rng.uniform(*o["heights"])
        pts.append((x, base - hgt))
        peaks.append((x, base - hgt, hgt))
        x += rng.uniform(50, 110)
        pts.append((x, base - hgt * rng.uniform(0.35, 0.6)))
    pts.append((WIDTH + 10, base))
    pts.append((WIDTH + 10, base + 40))
    pts.append((-10, base + 40))
    polygon(ctx, pts)
    g = cairo.LinearGradient(0, base - o["heights"][1], 0, base + 40)
    g.add_color_stop_rgb(0, *lighten(c, 0.12))
    g.add_color_stop_rgb(1, *darken(c, 0.08))
    ctx.set_source(g)
    ctx.fill()
    if o.get("snow", True):
        for (px_, py, hgt) in peaks:
            if hgt > o["heights"][0] + 0.45 * (o["heights"][1] - o["heights"][0]):
                s = hgt * 0.26
                polygon(ctx, [(px_, py), (px_ + s * 0.75, py + s), (px_ + s * 0.3, py + s * 0.85),
                              (px_, py + s * 1.05), (px_ - s * 0.35, py + s * 0.8),
                              (px_ - s * 0.7, py + s)])
                ctx.set_source_rgba(1, 1, 1, 0.85)
                ctx.fill()
    # shaded right flanks
    for (px_, py, hgt) in peaks:
        polygon(ctx, [(px_, py), (px_ + hgt * 0.9, base + 1), (px_ + hgt * 0.2, base + 1)])
        ctx.set_source_rgba(0, 0, 0.1, 0.08)
        ctx.fill()


@scenery("hillband")
def hillband(ctx, it):
    """Rolling ground from a wavy top line down to the bottom of the picture."""
    o = it.opt
    rng = random.Random(o["seed"])
    top = o["top"]
    amp = o.get("amp", 30)
    ph1, ph2 = rng.uniform(0, 6.28), rng.uniform(0, 6.28)
    f1, f2 = rng.uniform(0.004, 0.008), rng.uniform(0.01, 0.018)
    pts = []
    for i in range(0, 34):
        x = -20 + i * (WIDTH + 40) / 33.0
        y = top + amp * math.sin(x * f1 + ph1) + amp * 0.35 * math.sin(x * f2 + ph2)
        pts.append((x, y))
    smooth_open(ctx, pts)
    ctx.line_to(WIDTH + 20, HEIGHT + 10)
    ctx.line_to(-20, HEIGHT + 10)
    ctx.close_path()
    c = o["col"]
    g = cairo.LinearGradient(0, top - amp, 0, o.get("fade_to", HEIGHT))
    g.add_color_stop_rgb(0, *lighten(c, 0.14))
    g.add_color_stop_rgb(1, *darken(c, 0.16))
    ctx.set_source(g)
    ctx.fill_preserve()
    if o.get("rim", True):
        ctx.new_path()
        smooth_open(ctx, pts)
        stroke(ctx, lighten(c, 0.3), 3, alpha=0.5)
    ctx.new_path()
    # tufts of grass scattered over the band
    tufts = o.get("tufts", 0)
    for _ in range(tufts):
        x = rng.uniform(0, WIDTH)
        y0 = top + amp * math.sin(x * f1 + ph1) + amp * 0.35 * math.sin(x * f2 + ph2)
        y = rng.uniform(y0 + 12, HEIGHT)
        s = 0.5 + (y - top) / (HEIGHT - top + 1)
        cc = darken(c, 0.18) if rng.random() < 0.6 else lighten(c, 0.2)
        for k in (-1, 0, 1):
            ctx.move_to(x + k * 3 * s, y)
            ctx.curve_to(x + k * 3 * s, y - 5 * s, x + k * 6 * s, y - 8 * s, x + k * 8 * s,
                         y - 11 * s)
        stroke(ctx, cc, 1.6 * s, alpha=0.8)


@scenery("water")
def water(ctx, it):
    """A lake or the sea from a horizon line to a shore line, with glints."""
    o = it.opt
    rng = random.Random(o["seed"])
    y0, y1 = o["top"], o["bottom"]
    vgradient(ctx, 0, y0, WIDTH, y1 - y0, [(0, o["far"]), (1, o["near"])])
    for _ in range(o.get("glints", 60)):
        y = rng.uniform(y0 + 4, y1 - 4)
        d = (y - y0) / max(1.0, y1 - y0)
        x = rng.uniform(0, WIDTH)
        w = (8 + 34 * d) * rng.uniform(0.5, 1.3)
        line(ctx, x, y, x + w, y, lighten(o["near"], 0.55), 1 + 2 * d, alpha=0.55)


@scenery("sand")
def sand(ctx, it):
    o = it.opt
    rng = random.Random(o["seed"])
    top = o["top"]
    pts = []
    for i in range(0, 20):
        x = -20 + i * (WIDTH + 40) / 19.0
        pts.append((x, top + 10 * math.sin(x * 0.01 + o["seed"]) + rng.uniform(-3, 3)))
    smooth_open(ctx, pts)
    ctx.line_to(WIDTH + 20, HEIGHT + 10)
    ctx.line_to(-20, HEIGHT + 10)
    ctx.close_path()
    c = o["col"]
    g = cairo.LinearGradient(0, top, 0, HEIGHT)
    g.add_color_stop_rgb(0, *lighten(c, 0.1))
    g.add_color_stop_rgb(1, *darken(c, 0.1))
    ctx.set_source(g)
    ctx.fill()
    if o.get("foam", True):
        smooth_open(ctx, pts)
        stroke(ctx, (1, 1, 1), 6, alpha=0.75)
    for _ in range(o.get("dots", 650)):
        x, y = rng.uniform(0, WIDTH), rng.uniform(top + 16, HEIGHT)
        ctx.set_source_rgba(*darken(c, 0.3), 0.5)
        circle(ctx, x, y, rng.uniform(0.8, 1.8))
        ctx.fill()


@scenery("path")
def path(ctx, it):
    """A winding path from the bottom of the picture towards the horizon."""
    o = it.opt
    x0, x1, top = o["x0"], o["x1"], o["top"]
    ctx.move_to(x0 - 120, HEIGHT + 5)
    ctx.curve_to(x0 - 60, HEIGHT - 150, x1 - 40, top + 120, x1 - 6, top)
    ctx.line_to(x1 + 6, top)
    ctx.curve_to(x1 + 40, top + 120, x0 + 80, HEIGHT - 150, x0 + 130, HEIGHT + 5)
    ctx.close_path()
    c = o["col"]
    g = cairo.LinearGradient(0, top, 0, HEIGHT)
    g.add_color_stop_rgb(0, *lighten(c, 0.15))
    g.add_color_stop_rgb(1, *c)
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx, darken(c, 0.2), 2, alpha=0.6)


# --- sky things (never recoloured: a green sun or a purple cloud looks wrong, not different) ---

@kind("sun", (120, 120), anchor="centre", movable="hv", recolor=None)
def sun(ctx, it):
    c = it.opt["col"]
    radial_glow(ctx, 0, 0, 95, lighten(c, 0.3), 0.45)
    for i in range(12):
        a = i * math.pi / 6 + 0.13
        ctx.move_to(46 * math.cos(a), 46 * math.sin(a))
        ctx.line_to(58 * math.cos(a - 0.1), 58 * math.sin(a - 0.1))
        ctx.line_to(58 * math.cos(a + 0.1), 58 * math.sin(a + 0.1))
        ctx.close_path()
    ctx.set_source_rgb(*lighten(c, 0.15))
    ctx.fill()
    circle(ctx, 0, 0, 40)
    g = cairo.RadialGradient(-12, -12, 4, 0, 0, 40)
    g.add_color_stop_rgb(0, *lighten(c, 0.5))
    g.add_color_stop_rgb(1, *c)
    ctx.set_source(g)
    ctx.fill()


@kind("moon", (90, 90), anchor="centre", movable="hv", asym=True, recolor=None)
def moon(ctx, it):
    c = it.opt["col"]
    radial_glow(ctx, 0, 0, 80, c, 0.3)
    ctx.push_group()
    circle(ctx, 0, 0, 36)
    ctx.set_source_rgb(*c)
    ctx.fill()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    circle(ctx, 18, -10, 32)
    ctx.fill()
    ctx.pop_group_to_source()
    ctx.paint()


@kind("cloud", (190, 80), anchor="centre", movable="hv", asym=True, recolor=None)
def cloud(ctx, it):
    c = it.opt["col"]
    rng = random.Random(it.opt["seed"])
    puffs = [(-60, 8, 26), (-28, -10, 36), (14, -22, 42), (56, -4, 32), (80, 12, 22)]
    puffs = [(x + rng.uniform(-6, 6), y + rng.uniform(-5, 5), r * rng.uniform(0.85, 1.1))
             for x, y, r in puffs]
    ctx.push_group()
    for x, y, r in puffs:
        circle(ctx, x, y, r)
    rounded_rect(ctx, -80, 0, 180, 34, 17)
    g = cairo.LinearGradient(0, -60, 0, 34)
    g.add_color_stop_rgb(0, *lighten(c, 0.6))
    g.add_color_stop_rgb(0.6, *c)
    g.add_color_stop_rgb(1, *darken(c, 0.12))
    ctx.set_source(g)
    ctx.fill()
    ctx.pop_group_to_source()
    ctx.paint_with_alpha(it.opt.get("alpha", 0.95))


@kind("flock", (90, 40), anchor="centre", movable="hv", recolor=None, asym=True)
def flock(ctx, it):
    rng = random.Random(it.opt["seed"])
    for i in range(it.opt.get("count", 4)):
        x, y = -40 + i * 22 + rng.uniform(-4, 4), rng.uniform(-14, 14)
        s = rng.uniform(0.8, 1.2)
        ctx.move_to(x - 10 * s, y - 3 * s)
        ctx.curve_to(x - 6 * s, y - 8 * s, x - 2 * s, y - 5 * s, x, y)
        ctx.curve_to(x + 2 * s, y - 5 * s, x + 6 * s, y - 8 * s, x + 10 * s, y - 3 * s)
        stroke(ctx, it.opt.get("col", (0.2, 0.2, 0.25)), 2.4)


@kind("balloon", (70, 110), anchor="centre", movable="hv", parts=("stripes",))
def balloon(ctx, it):
    """A hot-air balloon."""
    c = it.opt["col"]
    c2 = it.opt.get("col2", (1, 1, 1))
    ctx.move_to(0, 30)
    ctx.curve_to(-40, 10, -38, -48, 0, -50)
    ctx.curve_to(38, -48, 40, 10, 0, 30)
    ctx.close_path()
    shaded(ctx, c, vertical=False)
    if it.opt.get("stripes", True):
        for sx in (-14, 14):
            ctx.move_to(0, 30)
            ctx.curve_to(sx * 1.3, 10, sx * 1.4, -40, 0, -50)
            ctx.curve_to(sx * 0.7, -40, sx * 0.6, 10, 0, 30)
            ctx.close_path()
            flat(ctx, c2, line=1.2)
    line(ctx, -8, 30, -7, 42, (0.3, 0.25, 0.2), 1.3)
    line(ctx, 8, 30, 7, 42, (0.3, 0.25, 0.2), 1.3)
    rounded_rect(ctx, -9, 40, 18, 14, 3)
    flat(ctx, (0.62, 0.42, 0.24))


@kind("kite", (60, 120), anchor="centre", movable="hv")
def kite(ctx, it):
    c = it.opt["col"]
    polygon(ctx, [(0, -40), (24, -8), (0, 30), (-24, -8)])
    shaded(ctx, c, vertical=False)
    line(ctx, 0, -40, 0, 30, darken(c, 0.4), 1.5)
    line(ctx, -24, -8, 24, -8, darken(c, 0.4), 1.5)
    ctx.move_to(0, 30)
    ctx.curve_to(10, 50, -10, 60, 4, 80)
    stroke(ctx, (0.3, 0.3, 0.3), 1.2)
    for y, dx in ((46, 4), (62, -3)):
        polygon(ctx, [(dx - 6, y - 4), (dx + 6, y + 4), (dx + 6, y - 4), (dx - 6, y + 4)])
        flat(ctx, it.opt.get("col2", (1, 0.85, 0.3)), line=1)


# --- plants --------------------------------------------------------------------------------------

@kind("tree", (130, 190), parts=("fruit",), asym=True)
def tree(ctx, it):
    o = it.opt
    rng = random.Random(o["seed"])
    shadow(ctx, 0, 0, 62, 12)
    trunk = o.get("trunk", (0.5, 0.34, 0.22))
    ctx.move_to(-9, 0)
    ctx.curve_to(-7, -40, -6, -70, -5, -95)
    ctx.line_to(5, -95)
    ctx.curve_to(6, -70, 7, -40, 10, 0)
    ctx.close_path()
    shaded(ctx, trunk, vertical=False)
    ctx.move_to(0, -70)
    ctx.line_to(20, -100)
    stroke(ctx, trunk, 5)
    c = o["col"]
    blobs = [(-30, -120, 38), (25, -125, 40), (0, -150, 44), (-8, -108, 34), (34, -100, 28),
             (-40, -96, 26)]
    blobs = [(x + rng.uniform(-4, 4), y + rng.uniform(-4, 4), r) for x, y, r in blobs]
    for x, y, r in blobs:
        circle(ctx, x, y, r)
    ctx.set_source_rgb(*darken(c, 0.45))
    ctx.set_line_width(px(ctx, 4.4))
    ctx.stroke_preserve()
    g = cairo.RadialGradient(-20, -160, 10, 0, -120, 90)
    g.add_color_stop_rgb(0, *lighten(c, 0.3))
    g.add_color_stop_rgb(1, *darken(c, 0.2))
    ctx.set_source(g)
    ctx.fill()
    for x, y, r in blobs[:3]:
        gloss(ctx, x - r * 0.3, y - r * 0.35, r * 0.45, r * 0.3, 0.18)
    if o.get("fruit", True) and o.get("fruit_col"):
        fr = random.Random(o["seed"] + 7)
        for _ in range(7):
            a = fr.uniform(0, 6.28)
            d = fr.uniform(0, 1) ** 0.5
            x, y = 44 * d * math.cos(a), -125 + 32 * d * math.sin(a)
            circle(ctx, x, y, 6)
            flat(ctx, o["fruit_col"], line=1.4)
            gloss(ctx, x - 2, y - 2, 2.5, 2.0, 0.6)


@kind("pine", (90, 200), recolor="col")
def pine(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 40, 9)
    rounded_rect(ctx, -7, -30, 14, 32, 3)
    flat(ctx, (0.45, 0.3, 0.2))
    for i, (w, y) in enumerate(((45, -22), (37, -70), (28, -115), (19, -155))):
        polygon(ctx, [(-w, y), (0, y - 70 + i * 6), (w, y)])
        g = cairo.LinearGradient(-w, 0, w, 0)
        g.add_color_stop_rgb(0, *lighten(c, 0.12))
        g.add_color_stop_rgb(1, *darken(c, 0.25))
        ctx.set_source(g)
        ctx.fill_preserve()
        stroke(ctx, darken(c, 0.5), 2)
    if it.opt.get("snow"):
        for w, y in ((19, -155), (28, -115)):
            polygon(ctx, [(-w * 0.45, y - 34), (0, y - 62), (w * 0.45, y - 34)])
            flat(ctx, (0.97, 0.98, 1.0), line=0)


@kind("bush", (110, 60), parts=("flowers",))
def bush(ctx, it):
    c = it.opt["col"]
    rng = random.Random(it.opt["seed"])
    shadow(ctx, 0, 0, 55, 8)
    blobs = [(-32, -22, 24), (0, -34, 30), (32, -22, 24), (-12, -18, 20), (16, -16, 20)]
    for x, y, r in blobs:
        circle(ctx, x, y, r)
    ctx.set_source_rgb(*darken(c, 0.45))
    ctx.set_line_width(px(ctx, 3.6))
    ctx.stroke_preserve()
    g = cairo.LinearGradient(0, -64, 0, 0)
    g.add_color_stop_rgb(0, *lighten(c, 0.22))
    g.add_color_stop_rgb(1, *darken(c, 0.2))
    ctx.set_source(g)
    ctx.fill()
    if it.opt.get("flowers", True) and it.opt.get("flower_col"):
        for _ in range(6):
            x, y = rng.uniform(-40, 40), rng.uniform(-48, -14)
            star(ctx, x, y, 5.5, 2.6, 5)
            flat(ctx, it.opt["flower_col"], line=1)


@kind("flower", (26, 60), movable="h", asym=True)
def flower(ctx, it):
    c = it.opt["col"]
    ctx.move_to(0, 0)
    ctx.curve_to(-2, -20, 4, -34, 0, -48)
    stroke(ctx, (0.25, 0.55, 0.22), 2.6)
    ellipse(ctx, 6, -22, 7, 3.5)
    flat(ctx, (0.32, 0.65, 0.28), line=1)
    for i in range(6):
        a = i * math.pi / 3
        ellipse(ctx, 7 * math.cos(a), -48 + 7 * math.sin(a), 6, 6)
    flat(ctx, c, line=1.4)
    circle(ctx, 0, -48, 4.5)
    flat(ctx, it.opt.get("col2", (1, 0.82, 0.2)), line=1)


@kind("sunflower", (50, 130), movable="h")
def sunflower(ctx, it):
    c = it.opt["col"]
    ctx.move_to(0, 0)
    ctx.curve_to(-3, -40, 3, -80, 0, -105)
    stroke(ctx, (0.28, 0.55, 0.2), 4)
    for sx in (-1, 1):
        ctx.move_to(0, -50)
        ctx.curve_to(sx * 10, -62, sx * 24, -60, sx * 26, -54)
        ctx.curve_to(sx * 18, -46, sx * 8, -46, 0, -50)
        flat(ctx, (0.32, 0.62, 0.25), line=1.2)
    for i in range(14):
        a = i * math.pi / 7
        ctx.save()
        ctx.translate(0, -105)
        ctx.rotate(a)
        ellipse(ctx, 17, 0, 9, 4.5)
        ctx.restore()
    flat(ctx, c, line=1.2)
    circle(ctx, 0, -105, 10)
    flat(ctx, (0.42, 0.25, 0.12), line=1.2)


@kind("mushroom", (40, 40), parts=("dots",))
def mushroom(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 18, 4)
    rounded_rect(ctx, -6, -24, 12, 24, 5)
    flat(ctx, (0.96, 0.92, 0.84))
    ctx.move_to(-20, -20)
    ctx.curve_to(-20, -44, 20, -44, 20, -20)
    ctx.close_path()
    shaded(ctx, c)
    if it.opt.get("dots", True):
        for x, y, r in ((-9, -28, 3.2), (5, -34, 2.8), (11, -24, 2.4)):
            circle(ctx, x, y, r)
            flat(ctx, (1, 1, 1), line=0)


@kind("rock", (80, 45), asym=True, movable="h")
def rock(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 42, 7)
    smooth_closed(ctx, [(-38, 0), (-30, -26), (-6, -42), (22, -36), (38, -14), (34, 0)])
    shaded(ctx, c, light=0.25, dark=0.3)
    ctx.move_to(-6, -42)
    ctx.curve_to(-2, -28, 8, -18, 34, -4)
    stroke(ctx, darken(c, 0.25), 1.5, alpha=0.6)


@kind("reeds", (50, 100), movable="h", parts=("cattails",))
def reeds(ctx, it):
    c = it.opt["col"]
    for i, (dx, h, bend) in enumerate(((-14, 80, -8), (-4, 96, 4), (8, 86, 10), (16, 64, 14))):
        ctx.move_to(dx, 0)
        ctx.curve_to(dx, -h * 0.5, dx + bend * 0.5, -h * 0.8, dx + bend, -h)
        stroke(ctx, c, 3)
        if it.opt.get("cattails", True) and i in (1, 2):
            ellipse(ctx, dx + bend * 0.78, -h * 0.82, 3.6, 10)
            flat(ctx, (0.45, 0.28, 0.15), line=1)


# --- buildings and things people made ------------------------------------------------------------

@kind("house", (150, 160), parts=("chimney", "flowerbox"), asym=True, movable="h")
def house(ctx, it):
    o = it.opt
    wall, roof = o["col"], o.get("roof", (0.72, 0.28, 0.22))
    shadow(ctx, 0, 0, 82, 10)
    if o.get("chimney", True):
        rect = (30, -150, 16, 40)
        ctx.rectangle(*rect)
        shaded(ctx, (0.6, 0.36, 0.3))
    rounded_rect(ctx, -62, -92, 124, 92, 3)
    shaded(ctx, wall)
    polygon(ctx, [(-76, -88), (0, -150), (76, -88)])
    shaded(ctx, roof)
    for i in range(1, 4):
        y = -88 - i * 15
        w = 76 - i * 18.5
        line(ctx, -w, y, w, y, darken(roof, 0.25), 1.2, alpha=0.7)
    # door on the left, windows on the right: mirroring shows
    rounded_rect(ctx, -44, -56, 30, 56, 4)
    shaded(ctx, o.get("door", (0.48, 0.3, 0.2)))
    circle(ctx, -20, -28, 2.2)
    flat(ctx, (0.95, 0.8, 0.3), line=0)
    for wx in (6, 34):
        rounded_rect(ctx, wx, -68, 22, 26, 2)
        flat(ctx, o.get("glass", (0.7, 0.86, 0.95)), line=2)
        line(ctx, wx + 11, -68, wx + 11, -42, (1, 1, 1), 1.6)
        line(ctx, wx, -55, wx + 22, -55, (1, 1, 1), 1.6)
    if o.get("flowerbox", True):
        rounded_rect(ctx, 2, -42, 58, 8, 2)
        flat(ctx, (0.55, 0.35, 0.2), line=1.2)
        for fx in range(6, 60, 9):
            circle(ctx, fx, -45, 3.6)
            flat(ctx, o.get("flower_col", (0.95, 0.35, 0.45)), line=0.8)
    circle(ctx, 0, -112, 8)
    flat(ctx, o.get("glass", (0.7, 0.86, 0.95)), line=1.6)


@kind("barn", (190, 150), parts=("hayloft",), asym=True, movable="h")
def barn(ctx, it):
    o = it.opt
    c = o["col"]
    shadow(ctx, 0, 0, 100, 12)
    polygon(ctx, [(-80, 0), (-80, -90), (-60, -130), (0, -150), (60, -130), (80, -90), (80, 0)])
    shaded(ctx, c)
    polygon(ctx, [(-88, -86), (-64, -134), (0, -156), (64, -134), (88, -86), (80, -86),
                  (60, -126), (0, -146), (-60, -126), (-80, -86)])
    flat(ctx, (0.95, 0.95, 0.92), line=1.2)
    rounded_rect(ctx, -32, -70, 64, 70, 2)
    flat(ctx, darken(c, 0.25), line=1.5)
    for a, b in (((-32, -70), (32, 0)), ((32, -70), (-32, 0))):
        line(ctx, a[0], a[1], b[0], b[1], (0.95, 0.95, 0.92), 3)
    rounded_rect(ctx, -32, -70, 64, 70, 2)
    stroke(ctx, (0.95, 0.95, 0.92), 3)
    if o.get("hayloft", True):
        rounded_rect(ctx, -16, -118, 32, 26, 2)
        flat(ctx, (0.95, 0.8, 0.35), line=1.5)
    rounded_rect(ctx, 48, -60, 20, 22, 2)
    flat(ctx, (0.7, 0.86, 0.95), line=1.5)


@kind("windmill", (110, 200), parts=("door",), asym=True, movable="h")
def windmill(ctx, it):
    o = it.opt
    c = o["col"]
    shadow(ctx, 0, 0, 50, 8)
    polygon(ctx, [(-34, 0), (-22, -130), (22, -130), (34, 0)])
    shaded(ctx, c, vertical=False)
    polygon(ctx, [(-28, -128), (0, -160), (28, -128)])
    shaded(ctx, o.get("roof", (0.5, 0.3, 0.25)))
    if o.get("door", True):
        rounded_rect(ctx, -9, -30, 18, 30, 8)
        flat(ctx, (0.45, 0.3, 0.2))
    rounded_rect(ctx, 4, -90, 12, 16, 5)
    flat(ctx, (0.7, 0.86, 0.95), line=1.4)
    ctx.save()
    ctx.translate(0, -132)
    ctx.rotate(o.get("angle", 0.3))
    for i in range(4):
        ctx.save()
        ctx.rotate(i * math.pi / 2)
        ctx.rectangle(-2, 0, 4, 84)
        flat(ctx, (0.5, 0.38, 0.28), line=1)
        ctx.rectangle(2, 18, 16, 64)
        flat(ctx, (0.96, 0.94, 0.88), line=1.4)
        ctx.restore()
    circle(ctx, 0, 0, 7)
    flat(ctx, (0.4, 0.3, 0.25))
    ctx.restore()


@kind("fence", (160, 50), asym=False, movable="h")
def fence(ctx, it):
    c = it.opt["col"]
    n = it.opt.get("posts", 6)
    w = 160.0 / n
    for y in (-36, -16):
        rounded_rect(ctx, -80, y, 160, 7, 2)
        shaded(ctx, c, line=1.4)
    for i in range(n):
        x = -80 + i * w + w / 2
        polygon(ctx, [(x - 6, 0), (x - 6, -42), (x, -50), (x + 6, -42), (x + 6, 0)])
        shaded(ctx, c, line=1.6, vertical=False)


@kind("signpost", (70, 90), asym=True, movable="h")
def signpost(ctx, it):
    c = it.opt["col"]
    rounded_rect(ctx, -4, -86, 8, 86, 2)
    shaded(ctx, (0.55, 0.38, 0.24), vertical=False)
    polygon(ctx, [(-28, -80), (22, -80), (34, -70), (22, -60), (-28, -60)])
    shaded(ctx, c)
    polygon(ctx, [(28, -52), (-22, -52), (-32, -43), (-22, -34), (28, -34)])
    shaded(ctx, darken(c, 0.1))


@kind("bench", (120, 60), asym=False, movable="h")
def bench(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 60, 6)
    for x in (-48, 40):
        ctx.rectangle(x, -30, 8, 30)
        flat(ctx, (0.3, 0.3, 0.32))
    for y in (-62, -48):
        rounded_rect(ctx, -58, y, 116, 10, 3)
        shaded(ctx, c, line=1.6)
    rounded_rect(ctx, -60, -34, 120, 10, 3)
    shaded(ctx, c, line=1.6)


@kind("well", (90, 130), parts=("bucket",), movable="h")
def well(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 48, 8)
    rounded_rect(ctx, -40, -44, 80, 44, 6)
    shaded(ctx, c)
    for y in (-34, -20, -6):
        line(ctx, -40, y, 40, y, darken(c, 0.3), 1.2, alpha=0.7)
    for x in (-34, 28):
        ctx.rectangle(x, -112, 6, 70)
        flat(ctx, (0.5, 0.34, 0.22))
    polygon(ctx, [(-50, -104), (0, -132), (50, -104)])
    shaded(ctx, it.opt.get("roof", (0.7, 0.3, 0.25)))
    line(ctx, 0, -104, 0, -72, (0.3, 0.25, 0.2), 1.2)
    if it.opt.get("bucket", True):
        polygon(ctx, [(-8, -72), (8, -72), (6, -58), (-6, -58)])
        flat(ctx, (0.55, 0.55, 0.6), line=1.2)


# --- animals of the countryside -----------------------------------------------------------------

@kind("sheep", (80, 60), asym=True, movable="h", recolor="col")
def sheep(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 36, 6)
    for x in (-20, -10, 12, 22):
        rounded_rect(ctx, x - 3, -18, 6, 18, 2)
        flat(ctx, (0.25, 0.22, 0.22), line=0)
    ctx.new_path()
    for x, y, r in ((-22, -30, 13), (-8, -38, 15), (10, -38, 15), (22, -28, 12), (0, -24, 16)):
        circle(ctx, x, y, r)
    ctx.set_source_rgb(*darken(c, 0.35))
    ctx.set_line_width(px(ctx, 3.2))
    ctx.stroke_preserve()
    ctx.set_source_rgb(*c)
    ctx.fill()
    ellipse(ctx, 34, -34, 10, 8)
    flat(ctx, (0.28, 0.25, 0.25), line=1)
    ellipse(ctx, 28, -40, 6, 3)
    flat(ctx, (0.28, 0.25, 0.25), line=0)
    circle(ctx, 37, -36, 1.8)
    flat(ctx, (1, 1, 1), line=0)


@kind("cow", (110, 80), asym=True, movable="h", parts=("spots",))
def cow(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 50, 7)
    for x in (-34, -22, 20, 32):
        rounded_rect(ctx, x - 4, -26, 8, 26, 3)
        flat(ctx, darken(c, 0.1), line=1.2)
    rounded_rect(ctx, -44, -62, 88, 40, 18)
    shaded(ctx, c)
    if it.opt.get("spots", True):
        for x, y, rx, ry in ((-20, -48, 11, 8), (10, -36, 9, 7), (24, -54, 7, 5)):
            ellipse(ctx, x, y, rx, ry)
            flat(ctx, it.opt.get("spot_col", (0.2, 0.18, 0.18)), line=0)
    ellipse(ctx, 50, -62, 14, 16)
    shaded(ctx, c)
    ellipse(ctx, 54, -52, 11, 7)
    flat(ctx, (0.95, 0.7, 0.7), line=1)
    circle(ctx, 48, -66, 2)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    for s in (-1, 1):
        line(ctx, 46 + s * 8, -76, 46 + s * 14, -84, (0.9, 0.85, 0.7), 3)
    line(ctx, -44, -56, -54, -34, darken(c, 0.3), 2)


@kind("chicken", (40, 44), asym=True, movable="h")
def chicken(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 16, 3)
    line(ctx, -3, -10, -4, 0, (0.9, 0.6, 0.2), 2)
    line(ctx, 4, -10, 5, 0, (0.9, 0.6, 0.2), 2)
    smooth_closed(ctx, [(-18, -22), (-10, -10), (8, -8), (16, -20), (14, -36), (4, -32),
                        (-8, -24)])
    shaded(ctx, c)
    circle(ctx, 12, -34, 7)
    shaded(ctx, c)
    polygon(ctx, [(18, -35), (25, -33), (18, -31)])
    flat(ctx, (0.95, 0.7, 0.2), line=0.8)
    ellipse(ctx, 11, -42, 4, 3)
    flat(ctx, (0.9, 0.2, 0.2), line=0.8)
    circle(ctx, 13, -35, 1.3)
    flat(ctx, (0.1, 0.1, 0.1), line=0)


@kind("pig", (70, 46), asym=True, movable="h")
def pig(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 32, 5)
    for x in (-18, -8, 10, 20):
        rounded_rect(ctx, x - 3, -14, 7, 14, 2)
        flat(ctx, darken(c, 0.1), line=1)
    ellipse(ctx, 0, -24, 28, 16)
    shaded(ctx, c)
    circle(ctx, 26, -28, 12)
    shaded(ctx, c)
    ellipse(ctx, 34, -26, 5, 4.5)
    flat(ctx, darken(c, 0.12), line=1)
    polygon(ctx, [(20, -38), (26, -46), (30, -36)])
    flat(ctx, darken(c, 0.05), line=1)
    circle(ctx, 27, -31, 1.6)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    ctx.move_to(-28, -26)
    ctx.curve_to(-36, -30, -32, -38, -36, -36)
    stroke(ctx, darken(c, 0.3), 1.6)


@kind("duck", (56, 44), asym=True, movable="h", parts=("hat",))
def duck(ctx, it):
    c = it.opt["col"]
    smooth_closed(ctx, [(-26, -16), (-20, -4), (14, -2), (24, -12), (12, -22), (-12, -22)])
    shaded(ctx, c)
    ctx.move_to(-18, -14)
    ctx.curve_to(-8, -22, 4, -18, 8, -10)
    stroke(ctx, darken(c, 0.3), 1.6)
    circle(ctx, 16, -30, 10)
    shaded(ctx, it.opt.get("head", c))
    polygon(ctx, [(24, -31), (34, -28), (24, -25)])
    flat(ctx, (0.98, 0.62, 0.15), line=1)
    circle(ctx, 18, -32, 1.8)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    if it.opt.get("hat", True) and it.opt.get("hat_col"):
        rounded_rect(ctx, 6, -42, 20, 4, 2)
        flat(ctx, it.opt["hat_col"], line=1)
        rounded_rect(ctx, 10, -52, 12, 11, 2)
        flat(ctx, it.opt["hat_col"], line=1)


@kind("rabbit", (44, 64), asym=True, movable="h")
def rabbit(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 20, 4)
    ellipse(ctx, -2, -16, 17, 15)
    shaded(ctx, c)
    circle(ctx, -18, -14, 6)
    flat(ctx, lighten(c, 0.5), line=1)
    for dx in (6, 13):
        ellipse(ctx, dx, -56, 4, 13)
        shaded(ctx, c)
    circle(ctx, 10, -36, 10)
    shaded(ctx, c)
    circle(ctx, 14, -38, 1.6)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    circle(ctx, 19, -34, 1.6)
    flat(ctx, (0.95, 0.5, 0.55), line=0)


@kind("fox", (80, 56), asym=True, movable="h")
def fox(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 36, 5)
    ctx.move_to(-22, -18)
    ctx.curve_to(-46, -16, -52, -40, -40, -46)
    ctx.curve_to(-36, -30, -28, -26, -18, -26)
    ctx.close_path()
    shaded(ctx, c)
    circle(ctx, -44, -43, 4)
    flat(ctx, (1, 1, 1), line=0.8)
    for x in (-14, -6, 12, 18):
        rounded_rect(ctx, x - 2.5, -14, 5, 14, 2)
        flat(ctx, (0.25, 0.15, 0.1), line=0)
    ellipse(ctx, 0, -22, 24, 11)
    shaded(ctx, c)
    polygon(ctx, [(16, -26), (22, -46), (30, -34), (38, -46), (42, -26), (50, -20), (30, -14)])
    shaded(ctx, c)
    polygon(ctx, [(38, -22), (50, -20), (42, -16)])
    flat(ctx, (1, 1, 1), line=0)
    circle(ctx, 34, -28, 1.8)
    flat(ctx, (0.1, 0.1, 0.1), line=0)


@kind("hedgehog", (54, 34), asym=True, movable="h")
def hedgehog(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 24, 4)
    pts = []
    for i in range(15):
        a = math.pi + i * math.pi / 14
        r = 26 if i % 2 == 0 else 20
        pts.append((-4 + r * math.cos(a), -2 + r * math.sin(a) * 0.9))
    polygon(ctx, pts)
    shaded(ctx, c)
    polygon(ctx, [(14, -2), (18, -16), (30, -4)])
    flat(ctx, (0.85, 0.72, 0.55), line=1.2)
    circle(ctx, 30, -5, 2)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    circle(ctx, 19, -9, 1.4)
    flat(ctx, (0.1, 0.1, 0.1), line=0)


@kind("owl", (44, 60), asym=False, movable="h", parts=("tufts",))
def owl(ctx, it):
    c = it.opt["col"]
    ellipse(ctx, 0, -26, 20, 26)
    shaded(ctx, c)
    ellipse(ctx, 0, -18, 12, 14)
    flat(ctx, lighten(c, 0.4), line=0)
    if it.opt.get("tufts", True):
        polygon(ctx, [(-16, -40), (-16, -58), (-6, -46)])
        flat(ctx, c, line=1.4)
        polygon(ctx, [(16, -40), (16, -58), (6, -46)])
        flat(ctx, c, line=1.4)
    for x in (-8, 8):
        circle(ctx, x, -38, 7)
        flat(ctx, (1, 1, 0.9), line=1.2)
        circle(ctx, x, -38, 3.2)
        flat(ctx, (0.1, 0.1, 0.1), line=0)
    polygon(ctx, [(-3, -32), (3, -32), (0, -26)])
    flat(ctx, (0.95, 0.65, 0.2), line=0.8)


@kind("butterfly", (40, 30), anchor="centre", movable="hv", asym=True)
def butterfly(ctx, it):
    c = it.opt["col"]
    for s in (-1, 1):
        ellipse(ctx, s * 9, -5, 9, 8)
        flat(ctx, c, line=1.2)
        ellipse(ctx, s * 7, 7, 6, 5.5)
        flat(ctx, darken(c, 0.15), line=1.2)
        circle(ctx, s * 10, -6, 2.4)
        flat(ctx, (1, 1, 1), line=0)
    ellipse(ctx, 0, 0, 2, 10)
    flat(ctx, (0.2, 0.15, 0.1), line=0)
    line(ctx, 0, -9, -5, -16, (0.2, 0.15, 0.1), 1)
    line(ctx, 0, -9, 5, -14, (0.2, 0.15, 0.1), 1)


@kind("frog", (46, 32), asym=True, movable="h")
def frog(ctx, it):
    c = it.opt["col"]
    ellipse(ctx, 0, -12, 20, 12)
    shaded(ctx, c)
    for x in (-8, 8):
        circle(ctx, x, -24, 6)
        shaded(ctx, c)
        circle(ctx, x, -25, 3)
        flat(ctx, (1, 1, 1), line=0)
        circle(ctx, x + 0.8, -25, 1.6)
        flat(ctx, (0.1, 0.1, 0.1), line=0)
    ctx.move_to(-8, -10)
    ctx.curve_to(-4, -6, 4, -6, 8, -10)
    stroke(ctx, darken(c, 0.5), 1.4)
    for s in (-1, 1):
        ellipse(ctx, s * 18, -3, 8, 4)
        flat(ctx, darken(c, 0.08), line=1.2)


@kind("lilypad", (70, 24), movable="h", parts=("bloom",))
def lilypad(ctx, it):
    c = it.opt["col"]
    ctx.save()
    ctx.translate(0, -10)
    ctx.scale(1, 0.34)
    ctx.move_to(0, 0)
    ctx.arc(0, 0, 32, 0.35, 2 * math.pi - 0.35)
    ctx.close_path()
    ctx.restore()
    shaded(ctx, c)
    if it.opt.get("bloom", True) and it.opt.get("bloom_col"):
        for i in range(6):
            a = i * math.pi / 3
            ellipse(ctx, -8 + 7 * math.cos(a), -16 + 3 * math.sin(a), 6, 4)
        flat(ctx, it.opt["bloom_col"], line=1)
        circle(ctx, -8, -17, 3)
        flat(ctx, (1, 0.85, 0.3), line=0.8)


@kind("dragonfly", (50, 30), anchor="centre", movable="hv", asym=True)
def dragonfly(ctx, it):
    c = it.opt["col"]
    for s in (-1, 1):
        ellipse(ctx, -4, s * 8, 14, 4)
        ellipse(ctx, 8, s * 7, 12, 3.5)
    ctx.set_source_rgba(0.85, 0.95, 1.0, 0.7)
    ctx.fill_preserve()
    stroke(ctx, (0.5, 0.6, 0.7), 1)
    rounded_rect(ctx, -24, -2, 40, 4, 2)
    flat(ctx, c, line=1)
    circle(ctx, 18, 0, 4)
    flat(ctx, c, line=1)
