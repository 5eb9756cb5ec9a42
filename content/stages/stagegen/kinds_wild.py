"""Wild places: the desert, the jungle, the savanna and the ice, with their plants and animals."""

import math
import random

import cairo

from .paint import (circle, darken, ellipse, flat, lighten, line, polygon, rounded_rect,
                    shaded, shadow, smooth_closed, smooth_open, star, stroke)
from .scene import HEIGHT, WIDTH, kind, scenery


# --- grounds -------------------------------------------------------------------------------------

@scenery("dunes")
def dunes(ctx, it):
    """Bands of dunes from the horizon down, each lit on one flank, with wind ripples."""
    o = it.opt
    rng = random.Random(o["seed"])
    c = o["col"]
    top = o["top"]
    bands = o.get("bands", 4)
    for b in range(bands):
        y0 = top + (HEIGHT - top) * b / bands * 0.8
        amp = 18 + 12 * b
        ph = rng.uniform(0, 6.28)
        f = rng.uniform(0.004, 0.008)
        pts = [(x, y0 + amp * math.sin(x * f + ph)) for x in range(-20, WIDTH + 41, 30)]
        smooth_open(ctx, pts)
        ctx.line_to(WIDTH + 20, HEIGHT + 10)
        ctx.line_to(-20, HEIGHT + 10)
        ctx.close_path()
        cc = lighten(c, 0.12 - 0.05 * b) if b % 2 == 0 else darken(c, 0.02 + 0.03 * b)
        g = cairo.LinearGradient(0, y0 - amp, 0, HEIGHT)
        g.add_color_stop_rgb(0, *lighten(cc, 0.1))
        g.add_color_stop_rgb(1, *darken(cc, 0.1))
        ctx.set_source(g)
        ctx.fill()
        smooth_open(ctx, pts)
        stroke(ctx, lighten(cc, 0.3), 2, alpha=0.6)
        for _ in range(40 + 20 * b):
            x = rng.uniform(0, WIDTH)
            y = y0 + amp * math.sin(x * f + ph) + rng.uniform(10, 80 + 30 * b)
            w = rng.uniform(14, 40) * (0.6 + 0.3 * b)
            ctx.move_to(x, y)
            ctx.curve_to(x + w / 3, y - 3, x + 2 * w / 3, y - 3, x + w, y)
            stroke(ctx, darken(cc, 0.14), 1.2, alpha=0.55)


@scenery("jungle_back")
def jungle_back(ctx, it):
    """Layers of foliage from a hazy green distance to the dark ground."""
    o = it.opt
    rng = random.Random(o["seed"])
    base = o["col"]
    vg = cairo.LinearGradient(0, 0, 0, HEIGHT)
    vg.add_color_stop_rgb(0, *lighten(base, 0.45))
    vg.add_color_stop_rgb(1, *lighten(base, 0.15))
    ctx.set_source(vg)
    ctx.paint()
    for layer in range(4):
        cc = mix_to(base, 0.35 - 0.11 * layer)
        for _ in range(16):
            x = rng.uniform(-40, WIDTH + 40)
            y = rng.uniform(0, HEIGHT * (0.35 + 0.15 * layer))
            r = rng.uniform(40, 90)
            circle(ctx, x, y, r)
        ctx.set_source_rgb(*cc)
        ctx.fill()
        # hanging strands
        for _ in range(10):
            x = rng.uniform(0, WIDTH)
            ctx.move_to(x, 0)
            ctx.curve_to(x + rng.uniform(-20, 20), 100, x + rng.uniform(-30, 30), 200,
                         x + rng.uniform(-20, 20), rng.uniform(150, 380))
            stroke(ctx, darken(cc, 0.15), 2.2, alpha=0.8)
    ground = o["ground"]
    top = o["top"]
    pts = [(x, top + 12 * math.sin(x * 0.01 + o["seed"])) for x in range(-20, WIDTH + 41, 40)]
    smooth_open(ctx, pts)
    ctx.line_to(WIDTH + 20, HEIGHT + 10)
    ctx.line_to(-20, HEIGHT + 10)
    ctx.close_path()
    g = cairo.LinearGradient(0, top, 0, HEIGHT)
    g.add_color_stop_rgb(0, *lighten(ground, 0.1))
    g.add_color_stop_rgb(1, *darken(ground, 0.2))
    ctx.set_source(g)
    ctx.fill()
    for _ in range(160):
        x, y = rng.uniform(0, WIDTH), rng.uniform(top + 10, HEIGHT)
        ellipse(ctx, x, y, rng.uniform(3, 8), rng.uniform(1.5, 3))
        ctx.set_source_rgba(*darken(ground, 0.3), 0.5)
        ctx.fill()


def mix_to(c, t):
    return lighten(c, t) if t >= 0 else darken(c, -t)


@scenery("grassland")
def grassland(ctx, it):
    """Golden grass from the horizon down, in strokes that grow towards the viewer."""
    o = it.opt
    rng = random.Random(o["seed"])
    c = o["col"]
    top = o["top"]
    ctx.rectangle(0, top, WIDTH, HEIGHT - top)
    g = cairo.LinearGradient(0, top, 0, HEIGHT)
    g.add_color_stop_rgb(0, *lighten(c, 0.12))
    g.add_color_stop_rgb(1, *darken(c, 0.12))
    ctx.set_source(g)
    ctx.fill()
    for _ in range(o.get("blades", 700)):
        x = rng.uniform(0, WIDTH)
        y = rng.uniform(top + 4, HEIGHT + 10)
        s = 0.4 + 1.6 * (y - top) / (HEIGHT - top)
        h = rng.uniform(6, 14) * s
        lean = rng.uniform(-4, 4) * s
        ctx.move_to(x, y)
        ctx.curve_to(x, y - h / 2, x + lean / 2, y - h * 0.8, x + lean, y - h)
        cc = darken(c, 0.22) if rng.random() < 0.5 else lighten(c, 0.18)
        stroke(ctx, cc, 0.9 * s + 0.3, alpha=0.8)


@scenery("icefield")
def icefield(ctx, it):
    """Dark sea from the horizon, with snowfields and ice floes towards the viewer."""
    o = it.opt
    rng = random.Random(o["seed"])
    top = o["top"]
    shore = o["shore"]
    ctx.rectangle(0, top, WIDTH, shore - top + 20)
    g = cairo.LinearGradient(0, top, 0, shore)
    g.add_color_stop_rgb(0, *o["sea_far"])
    g.add_color_stop_rgb(1, *o["sea_near"])
    ctx.set_source(g)
    ctx.fill()
    for _ in range(50):
        y = rng.uniform(top + 4, shore)
        x = rng.uniform(0, WIDTH)
        w = rng.uniform(10, 40) * (0.5 + (y - top) / (shore - top + 1))
        line(ctx, x, y, x + w, y, lighten(o["sea_near"], 0.4), 1.4, alpha=0.5)
    pts = [(x, shore + 14 * math.sin(x * 0.012 + o["seed"]) + rng.uniform(-4, 4))
           for x in range(-20, WIDTH + 41, 40)]
    smooth_open(ctx, pts)
    ctx.line_to(WIDTH + 20, HEIGHT + 10)
    ctx.line_to(-20, HEIGHT + 10)
    ctx.close_path()
    g = cairo.LinearGradient(0, shore, 0, HEIGHT)
    g.add_color_stop_rgb(0, 0.97, 0.98, 1.0)
    g.add_color_stop_rgb(1, 0.82, 0.88, 0.96)
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx, (0.7, 0.8, 0.92), 2.2)
    for _ in range(130):
        x, y = rng.uniform(0, WIDTH), rng.uniform(shore + 30, HEIGHT)
        ctx.move_to(x, y)
        ctx.curve_to(x + 20, y - 4, x + 40, y + 3, x + rng.uniform(50, 90), y)
        stroke(ctx, (0.72, 0.8, 0.92), 1.4, alpha=0.7)


@scenery("aurora")
def aurora(ctx, it):
    rng = random.Random(it.opt["seed"])
    for k in range(3):
        y0 = rng.uniform(60, 180)
        ctx.move_to(-20, y0)
        pts = []
        for x in range(-20, WIDTH + 41, 60):
            pts.append((x, y0 + rng.uniform(-30, 30)))
        smooth_open(ctx, pts)
        c = [(0.4, 0.95, 0.6), (0.5, 0.8, 1.0), (0.8, 0.5, 0.95)][k]
        stroke(ctx, c, 26, alpha=0.22)
        smooth_open(ctx, pts)
        stroke(ctx, c, 8, alpha=0.3)


# --- the desert ----------------------------------------------------------------------------------

@kind("cactus", (80, 150), asym=True, movable="h", parts=("flower",))
def cactus(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 30, 5)
    rounded_rect(ctx, -14, -146, 28, 146, 14)
    shaded(ctx, c, vertical=False)
    ctx.move_to(-12, -70)
    ctx.line_to(-30, -70)
    ctx.curve_to(-38, -70, -38, -76, -38, -84)
    ctx.line_to(-38, -112)
    stroke(ctx, darken(c, 0.45), 17)
    ctx.move_to(-12, -70)
    ctx.line_to(-30, -70)
    ctx.curve_to(-38, -70, -38, -76, -38, -84)
    ctx.line_to(-38, -112)
    stroke(ctx, c, 13)
    ctx.move_to(12, -92)
    ctx.line_to(26, -92)
    ctx.curve_to(34, -92, 34, -98, 34, -104)
    ctx.line_to(34, -124)
    stroke(ctx, darken(c, 0.45), 15)
    ctx.move_to(12, -92)
    ctx.line_to(26, -92)
    ctx.curve_to(34, -92, 34, -98, 34, -104)
    ctx.line_to(34, -124)
    stroke(ctx, c, 11)
    for x in (-5, 5):
        line(ctx, x, -136, x, -10, darken(c, 0.25), 1.2, alpha=0.7)
    if it.opt.get("flower", True):
        for i in range(5):
            a = i * 2 * math.pi / 5
            ellipse(ctx, 6 * math.cos(a), -150 + 5 * math.sin(a), 5, 4)
        flat(ctx, it.opt.get("flower_col", (0.95, 0.4, 0.6)), line=1)
        circle(ctx, 0, -150, 2.6)
        flat(ctx, (1, 0.85, 0.3), line=0)


@kind("roundcactus", (60, 60), movable="h", parts=("flower",))
def roundcactus(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 26, 4)
    ellipse(ctx, 0, -26, 26, 26)
    shaded(ctx, c, vertical=False)
    for k in range(-2, 3):
        ctx.move_to(k * 8, -50)
        ctx.curve_to(k * 12, -34, k * 12, -18, k * 8, -2)
        stroke(ctx, darken(c, 0.3), 1.2, alpha=0.8)
    if it.opt.get("flower", True):
        star(ctx, 0, -54, 9, 4, 6)
        flat(ctx, it.opt.get("flower_col", (0.95, 0.75, 0.2)), line=1)


@kind("camel", (150, 130), asym=True, movable="h", parts=("saddle",))
def camel(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 64, 6)
    for x in (-40, -26, 24, 38):
        rounded_rect(ctx, x - 4, -62, 9, 62, 4)
        shaded(ctx, darken(c, 0.06), line=1.3, vertical=False)
    ctx.move_to(-56, -60)
    ctx.curve_to(-56, -90, -40, -112, -24, -96)
    ctx.curve_to(-14, -124, 8, -124, 16, -96)
    ctx.curve_to(30, -94, 44, -84, 44, -64)
    ctx.curve_to(20, -50, -40, -48, -56, -60)
    ctx.close_path()
    shaded(ctx, c)
    ctx.move_to(40, -80)
    ctx.curve_to(58, -90, 62, -110, 62, -118)
    stroke(ctx, darken(c, 0.45), 15)
    ctx.move_to(40, -80)
    ctx.curve_to(58, -90, 62, -110, 62, -118)
    stroke(ctx, c, 11)
    ellipse(ctx, 70, -120, 16, 9)
    shaded(ctx, c)
    circle(ctx, 72, -124, 1.8)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    ellipse(ctx, 62, -130, 4, 3)
    flat(ctx, darken(c, 0.2), line=1)
    if it.opt.get("saddle", True) and it.opt.get("saddle_col"):
        ctx.move_to(-28, -96)
        ctx.curve_to(-20, -80, 4, -80, 14, -96)
        ctx.line_to(8, -104)
        ctx.curve_to(0, -92, -16, -92, -22, -104)
        ctx.close_path()
        flat(ctx, it.opt["saddle_col"], line=1.3)
    ctx.move_to(-56, -62)
    ctx.curve_to(-62, -56, -62, -44, -58, -36)
    stroke(ctx, darken(c, 0.3), 2)


@kind("pyramid", (320, 180), movable=False, removable=False, resizable=False, recolor=None)
def pyramid(ctx, it):
    c = it.opt["col"]
    polygon(ctx, [(-160, 0), (0, -180), (160, 0)])
    flat(ctx, lighten(c, 0.08), line=1.6)
    polygon(ctx, [(0, -180), (160, 0), (40, 0)])
    ctx.set_source_rgba(0, 0, 0, 0.16)
    ctx.fill()
    for k in range(1, 9):
        y = -k * 20
        w = 160 * (1 - k / 9.0)
        line(ctx, -w, y, w, y, darken(c, 0.2), 1, alpha=0.6)


@kind("oasis", (300, 60), movable=False, removable=False, resizable=False, recolor=None)
def oasis(ctx, it):
    """A pool of water in the sand with a rim of grass."""
    ellipse(ctx, 0, -24, 150, 28)
    flat(ctx, (0.55, 0.7, 0.3), line=1.6)
    ellipse(ctx, 0, -24, 132, 20)
    g = cairo.LinearGradient(0, -44, 0, -4)
    g.add_color_stop_rgb(0, 0.35, 0.7, 0.85)
    g.add_color_stop_rgb(1, 0.2, 0.5, 0.72)
    ctx.set_source(g)
    ctx.fill()
    for x, y in ((-60, -28), (20, -20), (70, -30)):
        line(ctx, x, y, x + 30, y, (0.85, 0.95, 1.0), 1.6, alpha=0.7)


@kind("lizard", (70, 30), asym=True, movable="h")
def lizard(ctx, it):
    c = it.opt["col"]
    ctx.move_to(-34, -6)
    ctx.curve_to(-20, -2, -12, -14, 0, -10)
    ctx.curve_to(14, -6, 22, -14, 32, -10)
    ctx.curve_to(36, -8, 36, -4, 30, -4)
    ctx.curve_to(20, -2, 12, -2, 0, -2)
    ctx.curve_to(-12, 0, -22, 4, -34, -6)
    shaded(ctx, c)
    for x, s in ((-6, -1), (-6, 1), (16, -1), (16, 1)):
        line(ctx, x, -6, x + s * 6, 0, darken(c, 0.3), 2)
    circle(ctx, 30, -9, 1.4)
    flat(ctx, (0.1, 0.1, 0.1), line=0)


@kind("tumbleweed", (50, 46), movable="h")
def tumbleweed(ctx, it):
    c = it.opt["col"]
    rng = random.Random(it.opt["seed"])
    shadow(ctx, 0, 0, 20, 3)
    for _ in range(18):
        a = rng.uniform(0, 2 * math.pi)
        b = a + rng.uniform(1.2, 2.8)
        ctx.move_to(22 * math.cos(a), -22 + 20 * math.sin(a))
        ctx.curve_to(rng.uniform(-10, 10), -22 + rng.uniform(-10, 10), rng.uniform(-10, 10),
                     -22 + rng.uniform(-10, 10), 22 * math.cos(b), -22 + 20 * math.sin(b))
        stroke(ctx, c, 1.6)


@kind("vulture", (80, 34), anchor="centre", asym=True, movable="hv")
def vulture(ctx, it):
    c = it.opt.get("col", (0.3, 0.25, 0.22))
    ctx.move_to(-40, -2)
    ctx.curve_to(-24, -18, -8, -12, 0, 0)
    ctx.curve_to(8, -12, 24, -18, 40, -2)
    ctx.curve_to(24, -6, 8, 4, 0, 6)
    ctx.curve_to(-8, 4, -24, -6, -40, -2)
    flat(ctx, c, line=1.2)
    circle(ctx, 4, 2, 4)
    flat(ctx, (0.85, 0.6, 0.55), line=1)


# --- the jungle ----------------------------------------------------------------------------------

@kind("bigleaf", (120, 150), asym=True, movable="h", recolor="col")
def bigleaf(ctx, it):
    """A clump of broad leaves on stalks growing from the ground."""
    c = it.opt["col"]
    rng = random.Random(it.opt["seed"])
    for k in range(5):
        a = -math.pi / 2 + (k - 2) * 0.45 + rng.uniform(-0.1, 0.1)
        ln = rng.uniform(90, 140)
        ex, ey = ln * math.cos(a), ln * math.sin(a)
        ctx.move_to(0, 0)
        ctx.line_to(ex * 0.4, ey * 0.4)
        stroke(ctx, darken(c, 0.3), 3)
        ctx.save()
        ctx.translate(ex * 0.4, ey * 0.4)
        ctx.rotate(a + math.pi / 2)
        ctx.move_to(0, 0)
        ctx.curve_to(-30, -20, -26, -ln * 0.55, 0, -ln * 0.66)
        ctx.curve_to(26, -ln * 0.55, 30, -20, 0, 0)
        cc = lighten(c, 0.08 * (k % 2))
        shaded(ctx, cc, vertical=False)
        line(ctx, 0, 0, 0, -ln * 0.62, darken(cc, 0.3), 1.4)
        for j in range(1, 5):
            y = -ln * 0.12 * j
            line(ctx, 0, y, -12, y - 8, darken(cc, 0.25), 1, alpha=0.7)
            line(ctx, 0, y, 12, y - 8, darken(cc, 0.25), 1, alpha=0.7)
        ctx.restore()


@kind("fern", (90, 80), asym=True, movable="h")
def fern(ctx, it):
    c = it.opt["col"]
    for k in range(6):
        a = -math.pi / 2 + (k - 2.5) * 0.38
        ln = 70 - abs(k - 2.5) * 8
        ctx.move_to(0, 0)
        ex, ey = ln * math.cos(a), ln * math.sin(a)
        ctx.curve_to(ex * 0.3, ey * 0.5, ex * 0.7, ey * 0.9, ex, ey)
        stroke(ctx, darken(c, 0.2), 2)
        for j in range(1, 8):
            t = j / 8.0
            px_, py = ex * t, ey * t
            for s in (-1, 1):
                ctx.move_to(px_, py)
                ctx.line_to(px_ + s * 8 * (1 - t) * math.cos(a + math.pi / 2),
                            py + s * 8 * (1 - t) * math.sin(a + math.pi / 2) - 3)
                stroke(ctx, c, 3.2)


@kind("vine", (60, 320), movable="h", parts=("flowers",), recolor="col")
def vine(ctx, it):
    """A liana hanging from the top of the picture down to `length` pixels (anchor at its end)."""
    c = it.opt["col"]
    rng = random.Random(it.opt["seed"])
    h = 320
    pts = [(rng.uniform(-14, 14), -h + k * h / 8.0) for k in range(9)]
    pts[-1] = (0, 0)
    smooth_open(ctx, pts)
    stroke(ctx, darken(c, 0.35), 4)
    for k in range(1, 9):
        x, y = pts[k]
        s = 1 if k % 2 else -1
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(s * 0.9)
        ellipse(ctx, 0, -10, 6, 11)
        ctx.restore()
        flat(ctx, c, line=1.2)
    if it.opt.get("flowers", True) and it.opt.get("flower_col"):
        for k in (3, 6):
            x, y = pts[k]
            star(ctx, x + 8, y, 7, 3, 5)
            flat(ctx, it.opt["flower_col"], line=1)


@kind("parrot", (50, 90), asym=True, movable="h", parts=("crest",))
def parrot(ctx, it):
    c = it.opt["col"]
    c2 = it.opt.get("col2", (0.95, 0.8, 0.2))
    polygon(ctx, [(-6, -34), (6, -34), (4, 10), (-4, 10)])
    flat(ctx, darken(c, 0.1), line=1.2)
    ellipse(ctx, 0, -50, 14, 22)
    shaded(ctx, c)
    ctx.move_to(-10, -60)
    ctx.curve_to(-18, -44, -14, -30, -4, -28)
    ctx.curve_to(-6, -40, -4, -50, -10, -60)
    flat(ctx, c2, line=1.2)
    circle(ctx, 2, -76, 11)
    shaded(ctx, c)
    if it.opt.get("crest", True):
        polygon(ctx, [(-4, -84), (-10, -96), (0, -88), (2, -98), (6, -86)])
        flat(ctx, c2, line=1)
    polygon(ctx, [(10, -80), (20, -74), (12, -68)])
    flat(ctx, (0.25, 0.22, 0.22), line=1)
    circle(ctx, 5, -79, 3)
    flat(ctx, (1, 1, 1), line=0.8)
    circle(ctx, 5.6, -79, 1.5)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    line(ctx, -20, 0, 20, 0, (0.45, 0.3, 0.2), 4)


@kind("toucan", (60, 70), asym=True, movable="h")
def toucan(ctx, it):
    c = it.opt.get("col", (0.15, 0.15, 0.18))
    beak = it.opt.get("col2", (0.98, 0.6, 0.15))
    line(ctx, -22, 0, 22, 0, (0.45, 0.3, 0.2), 4)
    ellipse(ctx, -4, -26, 14, 22)
    shaded(ctx, c)
    ellipse(ctx, 2, -36, 8, 8)
    flat(ctx, (0.98, 0.95, 0.85), line=1)
    ctx.move_to(6, -46)
    ctx.curve_to(24, -52, 38, -44, 40, -36)
    ctx.curve_to(28, -36, 16, -34, 6, -36)
    ctx.close_path()
    shaded(ctx, beak)
    circle(ctx, 2, -44, 2)
    flat(ctx, (0.1, 0.1, 0.1), line=0)


@kind("monkey", (70, 90), asym=True, movable="h")
def monkey(ctx, it):
    """A monkey sitting on a branch (anchor at the branch), tail hanging."""
    c = it.opt["col"]
    face = lighten(c, 0.45)
    ctx.move_to(-14, -6)
    ctx.curve_to(-30, 10, -34, 30, -20, 44)
    stroke(ctx, darken(c, 0.4), 6)
    ctx.move_to(-14, -6)
    ctx.curve_to(-30, 10, -34, 30, -20, 44)
    stroke(ctx, c, 3.6)
    line(ctx, -30, 0, 30, 0, (0.45, 0.3, 0.2), 5)
    ellipse(ctx, 0, -24, 18, 22)
    shaded(ctx, c)
    for s in (-1, 1):
        rounded_rect(ctx, s * 12 - 5, -12, 10, 14, 4)
        flat(ctx, c, line=1.2)
    for s in (-1, 1):
        circle(ctx, s * 16, -62, 7)
        flat(ctx, c, line=1.2)
    circle(ctx, 0, -58, 16)
    shaded(ctx, c)
    ellipse(ctx, 0, -54, 11, 10)
    flat(ctx, face, line=1)
    for x in (-5, 5):
        circle(ctx, x, -58, 2)
        flat(ctx, (0.1, 0.1, 0.1), line=0)
    ctx.move_to(-4, -50)
    ctx.curve_to(-2, -48, 2, -48, 4, -50)
    stroke(ctx, (0.3, 0.2, 0.15), 1.2)


@kind("branch", (300, 30), movable=False, removable=False, resizable=False, recolor=None)
def branch(ctx, it):
    c = it.opt.get("col", (0.45, 0.3, 0.2))
    w = it.opt.get("length", 300)
    ctx.move_to(-w / 2, 0)
    ctx.curve_to(-w / 4, -6, w / 4, 6, w / 2, -2)
    stroke(ctx, darken(c, 0.35), 14)
    ctx.move_to(-w / 2, 0)
    ctx.curve_to(-w / 4, -6, w / 4, 6, w / 2, -2)
    stroke(ctx, c, 10)
    rng = random.Random(it.opt["seed"])
    for _ in range(6):
        x = rng.uniform(-w / 2, w / 2)
        ellipse(ctx, x, -8, 10, 5)
        flat(ctx, (0.3, 0.6, 0.3), line=1)


@kind("bloom", (50, 50), movable="h", asym=True)
def bloom(ctx, it):
    """A big tropical flower on a short stem."""
    c = it.opt["col"]
    line(ctx, 0, 0, 0, -20, (0.25, 0.5, 0.22), 3)
    for i in range(5):
        a = -math.pi / 2 + i * 2 * math.pi / 5
        ctx.save()
        ctx.translate(0, -30)
        ctx.rotate(a)
        ellipse(ctx, 12, 0, 12, 7)
        ctx.restore()
    flat(ctx, c, line=1.3)
    circle(ctx, 0, -30, 5)
    flat(ctx, (1, 0.85, 0.3), line=1)
    line(ctx, 0, -30, 6, -44, (1, 0.85, 0.3), 1.6)


@kind("snake", (90, 40), asym=True, movable="h")
def snake(ctx, it):
    c = it.opt["col"]
    pts = [(-42, -4), (-24, -16), (-6, -4), (12, -16), (30, -8)]
    smooth_open(ctx, pts)
    stroke(ctx, darken(c, 0.45), 11)
    smooth_open(ctx, pts)
    stroke(ctx, c, 8)
    for k in range(4):
        x, y = pts[k]
        circle(ctx, x + 6, y - 4, 2)
        flat(ctx, it.opt.get("col2", (0.95, 0.85, 0.3)), line=0)
    ellipse(ctx, 36, -10, 9, 6)
    shaded(ctx, c)
    circle(ctx, 38, -12, 1.5)
    flat(ctx, (0.1, 0.1, 0.1), line=0)


# --- the savanna ---------------------------------------------------------------------------------

@kind("acacia", (260, 200), asym=True, movable=False)
def acacia(ctx, it):
    c = it.opt["col"]
    rng = random.Random(it.opt["seed"])
    shadow(ctx, 0, 0, 90, 10)
    trunk = (0.42, 0.3, 0.22)
    ctx.move_to(-8, 0)
    ctx.curve_to(-6, -50, -20, -90, -60, -130)
    ctx.line_to(-50, -134)
    ctx.curve_to(-12, -100, 0, -80, 2, -60)
    ctx.curve_to(10, -90, 40, -110, 70, -132)
    ctx.line_to(78, -126)
    ctx.curve_to(40, -96, 16, -70, 10, 0)
    ctx.close_path()
    shaded(ctx, trunk, vertical=False)
    ctx.new_path()
    for k in range(7):
        x = -110 + k * 36 + rng.uniform(-8, 8)
        y = -150 + rng.uniform(-12, 8)
        ellipse(ctx, x, y, rng.uniform(36, 52), rng.uniform(16, 22))
    ctx.set_source_rgb(*darken(c, 0.45))
    ctx.set_line_width(3)
    ctx.stroke_preserve()
    g = cairo.LinearGradient(0, -180, 0, -130)
    g.add_color_stop_rgb(0, *lighten(c, 0.2))
    g.add_color_stop_rgb(1, *darken(c, 0.15))
    ctx.set_source(g)
    ctx.fill()


@kind("giraffe", (110, 230), asym=True, movable="h", parts=("spots",))
def giraffe(ctx, it):
    c = it.opt["col"]
    spot = it.opt.get("col2", (0.6, 0.36, 0.18))
    shadow(ctx, 0, 0, 40, 6)
    for x in (-26, -14, 16, 28):
        rounded_rect(ctx, x - 4, -90, 8, 90, 3)
        shaded(ctx, c, line=1.3, vertical=False)
    ellipse(ctx, 0, -100, 42, 24)
    shaded(ctx, c)
    polygon(ctx, [(18, -118), (32, -116), (46, -200), (36, -204)])
    shaded(ctx, c, vertical=False)
    ellipse(ctx, 50, -204, 18, 10)
    shaded(ctx, c)
    for x in (38, 46):
        line(ctx, x, -212, x - 2, -226, darken(c, 0.4), 2.4)
        circle(ctx, x - 2, -227, 2.6)
        flat(ctx, darken(c, 0.4), line=0)
    circle(ctx, 52, -208, 1.8)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    if it.opt.get("spots", True):
        rng = random.Random(it.opt["seed"])
        for _ in range(12):
            x, y = rng.uniform(-34, 30), rng.uniform(-116, -86)
            ellipse(ctx, x, y, rng.uniform(4, 7), rng.uniform(3, 5))
            flat(ctx, spot, line=0)
        for k in range(5):
            t = (k + 0.5) / 5
            ellipse(ctx, 25 + 14 * t, -118 - 80 * t, 3.4, 4)
            flat(ctx, spot, line=0)
    line(ctx, -42, -104, -52, -80, darken(c, 0.3), 2)


@kind("elephant", (180, 140), asym=True, movable="h", parts=("tusks",))
def elephant(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 80, 8)
    for x in (-50, -24, 30, 52):
        rounded_rect(ctx, x - 11, -60, 22, 60, 6)
        shaded(ctx, darken(c, 0.05), line=1.4, vertical=False)
    ellipse(ctx, 0, -74, 72, 46)
    shaded(ctx, c)
    ellipse(ctx, 70, -96, 32, 30)
    shaded(ctx, c)
    ctx.move_to(92, -92)
    ctx.curve_to(110, -70, 104, -30, 96, -12)
    stroke(ctx, darken(c, 0.45), 16)
    ctx.move_to(92, -92)
    ctx.curve_to(110, -70, 104, -30, 96, -12)
    stroke(ctx, c, 12)
    ellipse(ctx, 54, -94, 22, 28)
    shaded(ctx, darken(c, 0.06))
    circle(ctx, 82, -104, 2.4)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    if it.opt.get("tusks", True):
        ctx.move_to(86, -78)
        ctx.curve_to(96, -66, 108, -64, 116, -70)
        stroke(ctx, (0.98, 0.96, 0.88), 5)
    line(ctx, -70, -80, -82, -50, darken(c, 0.3), 2.4)


@kind("zebra", (120, 110), asym=True, movable="h")
def zebra(ctx, it):
    c = it.opt.get("col", (0.97, 0.97, 0.95))
    stripe = (0.1, 0.1, 0.12)
    shadow(ctx, 0, 0, 50, 6)
    for x in (-34, -22, 22, 34):
        rounded_rect(ctx, x - 4, -56, 8, 56, 3)
        shaded(ctx, c, line=1.3, vertical=False)
    ellipse(ctx, 0, -64, 42, 22)
    shaded(ctx, c)
    polygon(ctx, [(28, -76), (44, -72), (60, -106), (50, -112)])
    shaded(ctx, c)
    ellipse(ctx, 62, -108, 16, 9)
    shaded(ctx, c)
    ctx.save()
    ellipse(ctx, 0, -64, 42, 22)
    ctx.clip()
    for k in range(-5, 6):
        ctx.move_to(k * 8 - 3, -90)
        ctx.curve_to(k * 8 + 4, -70, k * 8 - 4, -56, k * 8 + 2, -40)
        stroke(ctx, stripe, 3.4)
    ctx.restore()
    for k in range(4):
        t = (k + 0.5) / 4
        line(ctx, 30 + 20 * t, -72 - 34 * t, 44 + 18 * t, -76 - 32 * t, stripe, 2.6)
    polygon(ctx, [(46, -114), (52, -124), (56, -112)])
    flat(ctx, c, line=1)
    circle(ctx, 62, -111, 1.6)
    flat(ctx, (0.1, 0.1, 0.1), line=0)


@kind("lion", (120, 90), asym=True, movable="h", parts=("mane",))
def lion(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 50, 6)
    for x in (-34, -22, 20, 32):
        rounded_rect(ctx, x - 5, -34, 10, 34, 4)
        shaded(ctx, c, line=1.3, vertical=False)
    ellipse(ctx, -4, -44, 42, 20)
    shaded(ctx, c)
    ctx.move_to(-44, -48)
    ctx.curve_to(-60, -50, -62, -30, -58, -20)
    stroke(ctx, darken(c, 0.3), 3)
    circle(ctx, -58, -18, 4)
    flat(ctx, darken(c, 0.4), line=1)
    if it.opt.get("mane", True):
        star(ctx, 38, -58, 30, 22, 12)
        flat(ctx, it.opt.get("mane_col", (0.6, 0.32, 0.14)), line=1.3)
    circle(ctx, 38, -58, 18)
    shaded(ctx, c)
    ellipse(ctx, 46, -52, 7, 5)
    flat(ctx, lighten(c, 0.3), line=1)
    circle(ctx, 42, -62, 2)
    flat(ctx, (0.1, 0.1, 0.1), line=0)


@kind("termitemound", (70, 110), movable="h", asym=True)
def termitemound(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 34, 5)
    smooth_closed(ctx, [(-32, 0), (-22, -50), (-12, -104), (0, -110), (8, -84), (16, -60),
                        (30, -40), (34, 0)])
    shaded(ctx, c, vertical=False)
    for y in (-30, -60):
        ellipse(ctx, 2, y, 4, 3)
        flat(ctx, darken(c, 0.4), line=0)


# --- the ice -------------------------------------------------------------------------------------

@kind("penguin", (44, 80), asym=True, movable="h", parts=("scarf",))
def penguin(ctx, it):
    c = it.opt.get("col", (0.15, 0.17, 0.22))
    shadow(ctx, 0, 0, 18, 3)
    for x in (-10, 4):
        ellipse(ctx, x + 3, -2, 8, 3)
        flat(ctx, (0.98, 0.65, 0.15), line=1)
    ellipse(ctx, 0, -34, 18, 32)
    shaded(ctx, c, vertical=False)
    ellipse(ctx, 3, -30, 12, 24)
    flat(ctx, (0.98, 0.98, 0.96), line=0)
    ctx.move_to(-14, -48)
    ctx.curve_to(-24, -38, -26, -24, -20, -16)
    ctx.curve_to(-16, -28, -12, -38, -14, -48)
    flat(ctx, c, line=1)
    circle(ctx, 6, -56, 2)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    circle(ctx, 6.6, -56.6, 0.7)
    flat(ctx, (1, 1, 1), line=0)
    polygon(ctx, [(10, -54), (20, -51), (10, -48)])
    flat(ctx, (0.98, 0.65, 0.15), line=1)
    if it.opt.get("scarf", True) and it.opt.get("scarf_col"):
        rounded_rect(ctx, -14, -46, 28, 6, 3)
        flat(ctx, it.opt["scarf_col"], line=1)
        polygon(ctx, [(-12, -42), (-6, -42), (-10, -30), (-15, -32)])
        flat(ctx, it.opt["scarf_col"], line=1)


@kind("polarbear", (140, 90), asym=True, movable="h")
def polarbear(ctx, it):
    c = it.opt.get("col", (0.97, 0.96, 0.92))
    shadow(ctx, 0, 0, 60, 6)
    for x in (-44, -28, 24, 40):
        rounded_rect(ctx, x - 8, -40, 16, 40, 6)
        shaded(ctx, darken(c, 0.04), line=1.4, vertical=False)
    ellipse(ctx, -4, -50, 56, 28)
    shaded(ctx, c)
    ellipse(ctx, 56, -52, 20, 15)
    shaded(ctx, c)
    circle(ctx, 48, -66, 5)
    flat(ctx, c, line=1.2)
    circle(ctx, 74, -52, 3.5)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    circle(ctx, 60, -56, 2)
    flat(ctx, (0.1, 0.1, 0.1), line=0)


@kind("seal", (110, 50), asym=True, movable="h")
def seal(ctx, it):
    c = it.opt.get("col", (0.5, 0.52, 0.58))
    shadow(ctx, 0, 0, 48, 5)
    ctx.move_to(-50, -6)
    ctx.curve_to(-40, -20, -10, -28, 20, -26)
    ctx.curve_to(38, -40, 52, -36, 50, -22)
    ctx.curve_to(48, -10, 30, 0, 0, 0)
    ctx.curve_to(-20, 0, -40, 2, -50, -6)
    shaded(ctx, c)
    polygon(ctx, [(-50, -6), (-62, -16), (-60, 2)])
    flat(ctx, darken(c, 0.1), line=1.2)
    ellipse(ctx, 6, -4, 12, 4)
    flat(ctx, darken(c, 0.1), line=1)
    circle(ctx, 42, -30, 2)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    for s in (-1, 1):
        line(ctx, 50, -24, 58, -24 + s * 4, (0.3, 0.3, 0.32), 0.8)


@kind("igloo", (170, 100), asym=True, movable="h", parts=("door",))
def igloo(ctx, it):
    shadow(ctx, 0, 0, 88, 8)
    ctx.move_to(-80, 0)
    ctx.curve_to(-80, -120, 80, -120, 80, 0)
    ctx.close_path()
    shaded(ctx, (0.95, 0.97, 1.0))
    for k, y in enumerate((-20, -42, -62, -80)):
        w = 80 * math.sqrt(max(0.0, 1 - ((y + 0) / -90.0) ** 2))
        line(ctx, -w, y, w, y, (0.7, 0.8, 0.92), 1.4)
        for j in range(-3, 4):
            x = j * 24 + (12 if k % 2 else 0)
            if abs(x) < w - 6:
                line(ctx, x, y, x, y + 20 if k else y + 20, (0.7, 0.8, 0.92), 1.2)
    if it.opt.get("door", True):
        ctx.move_to(30, 0)
        ctx.curve_to(30, -46, 70, -46, 70, 0)
        ctx.close_path()
        flat(ctx, (0.3, 0.38, 0.5), line=1.6)


@kind("iceberg", (200, 110), asym=True, movable="h", resizable=True)
def iceberg(ctx, it):
    polygon(ctx, [(-100, 0), (-70, -60), (-30, -70), (-10, -110), (30, -80), (60, -86),
                  (100, 0)])
    g = cairo.LinearGradient(-100, 0, 100, 0)
    g.add_color_stop_rgb(0, 0.98, 0.99, 1)
    g.add_color_stop_rgb(1, 0.75, 0.85, 0.96)
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx, (0.55, 0.68, 0.85), 2)
    polygon(ctx, [(-10, -110), (30, -80), (10, 0), (-20, 0)])
    ctx.set_source_rgba(0.5, 0.65, 0.85, 0.25)
    ctx.fill()


@kind("fishhole", (80, 30), movable="h", parts=("fish",))
def fishhole(ctx, it):
    ellipse(ctx, 0, -10, 36, 10)
    flat(ctx, (0.2, 0.35, 0.55), line=2)
    if it.opt.get("fish", True):
        ellipse(ctx, 4, -12, 12, 5)
        flat(ctx, (0.7, 0.75, 0.8), line=1)
        polygon(ctx, [(-8, -12), (-16, -17), (-16, -7)])
        flat(ctx, (0.7, 0.75, 0.8), line=1)


@kind("sled", (120, 60), asym=True, movable="h", parts=("rope",))
def sled(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 54, 4)
    ctx.move_to(-56, -6)
    ctx.line_to(44, -6)
    ctx.curve_to(56, -6, 60, -14, 56, -22)
    stroke(ctx, (0.55, 0.56, 0.6), 4)
    for x in (-40, 30):
        line(ctx, x, -6, x, -22, (0.55, 0.56, 0.6), 3)
    rounded_rect(ctx, -52, -32, 100, 12, 3)
    shaded(ctx, c)
    for x in (-30, 0, 30):
        line(ctx, x, -32, x, -20, darken(c, 0.3), 1.2)
    if it.opt.get("rope", True):
        ctx.move_to(56, -22)
        ctx.curve_to(70, -10, 76, 0, 60, 2)
        stroke(ctx, (0.85, 0.2, 0.2), 2)


@kind("snowman", (80, 130), asym=True, movable="h", parts=("hat", "scarf"))
def snowman(ctx, it):
    shadow(ctx, 0, 0, 34, 5)
    white = (0.98, 0.99, 1.0)
    for y, r in ((-30, 32), (-80, 23), (-114, 16)):
        circle(ctx, 0, y, r)
        shaded(ctx, white, dark=0.12)
    for y in (-74, -86):
        circle(ctx, 0, y, 2.6)
        flat(ctx, (0.2, 0.2, 0.22), line=0)
    for x in (-6, 6):
        circle(ctx, x, -118, 2.2)
        flat(ctx, (0.1, 0.1, 0.1), line=0)
    polygon(ctx, [(0, -112), (20, -109), (0, -106)])
    flat(ctx, (0.98, 0.55, 0.15), line=1)
    for s in (-1, 1):
        line(ctx, s * 20, -84, s * 44, -104, (0.45, 0.3, 0.2), 2.4)
    if it.opt.get("scarf", True):
        rounded_rect(ctx, -18, -102, 36, 8, 4)
        flat(ctx, it.opt["col"], line=1.2)
        polygon(ctx, [(8, -98), (16, -98), (18, -78), (10, -78)])
        flat(ctx, it.opt["col"], line=1.2)
    if it.opt.get("hat", True):
        rounded_rect(ctx, -20, -132, 40, 6, 2)
        flat(ctx, (0.15, 0.15, 0.18), line=1)
        rounded_rect(ctx, -13, -156, 26, 26, 2)
        shaded(ctx, (0.15, 0.15, 0.18))
        rounded_rect(ctx, -13, -138, 26, 5, 1)
        flat(ctx, it.opt.get("band_col", (0.85, 0.2, 0.2)), line=0)


@kind("cabin", (180, 170), asym=True, movable=False, parts=("smoke",))
def cabin(ctx, it):
    """A log cabin with snow on its roof and a lit window."""
    c = it.opt["col"]
    shadow(ctx, 0, 0, 96, 10)
    rounded_rect(ctx, 36, -160, 20, 50, 2)
    shaded(ctx, (0.55, 0.4, 0.35))
    if it.opt.get("smoke", True):
        for k in range(3):
            circle(ctx, 46 + k * 8, -172 - k * 16, 8 + k * 3)
        ctx.set_source_rgba(0.85, 0.87, 0.9, 0.7)
        ctx.fill()
    rounded_rect(ctx, -80, -100, 160, 100, 3)
    shaded(ctx, c)
    for y in range(-92, 0, 12):
        line(ctx, -80, y, 80, y, darken(c, 0.3), 1.4)
    polygon(ctx, [(-98, -96), (0, -160), (98, -96)])
    shaded(ctx, darken(c, 0.25))
    ctx.move_to(-100, -94)
    ctx.line_to(0, -160)
    ctx.line_to(100, -94)
    ctx.curve_to(80, -102, 60, -96, 40, -108)
    ctx.curve_to(20, -118, -20, -112, -50, -104)
    ctx.curve_to(-70, -100, -90, -104, -100, -94)
    flat(ctx, (0.98, 0.99, 1.0), line=1.4)
    rounded_rect(ctx, -56, -60, 30, 60, 3)
    shaded(ctx, (0.45, 0.28, 0.18))
    rounded_rect(ctx, 12, -70, 44, 34, 3)
    flat(ctx, it.opt.get("glow", (1.0, 0.85, 0.45)), line=2)
    line(ctx, 34, -70, 34, -36, darken(c, 0.3), 2)

