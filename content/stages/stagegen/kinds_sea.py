"""The beach and the world under the sea."""

import math
import random

import cairo

from .paint import (circle, darken, ellipse, flat, gloss, lighten, line, mix, polygon,
                    radial_glow, rounded_rect, shaded, shadow, smooth_closed, smooth_open, star,
                    stroke, vgradient)
from .scene import HEIGHT, WIDTH, kind, scenery


@kind("parasol", (170, 190), movable="h", parts=("stripes",))
def parasol(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 10, 0, 70, 10, 0.18)
    line(ctx, 0, 0, 6, -150, (0.9, 0.88, 0.84), 4)
    ctx.move_to(-84, -140)
    ctx.curve_to(-60, -200, 70, -200, 96, -140)
    ctx.close_path()
    shaded(ctx, c)
    if it.opt.get("stripes", True):
        for a, b in ((-58, -26), (8, 40)):
            ctx.move_to(a, -140)
            ctx.curve_to(a + 6, -168, 0, -180, 6, -182)
            ctx.curve_to(b - 10, -180, b, -168, b, -140)
            ctx.close_path()
            flat(ctx, it.opt.get("col2", (1, 1, 1)), line=1.2)
    for i in range(6):
        x0 = -84 + i * 30
        ctx.arc(x0 + 15, -140, 15, 0, math.pi)
        flat(ctx, c, line=1.2)


@kind("towel", (150, 40), movable="h", parts=("stripes",))
def towel(ctx, it):
    c = it.opt["col"]
    polygon(ctx, [(-60, -40), (70, -40), (80, 0), (-76, 0)])
    flat(ctx, c, line=1.8)
    if it.opt.get("stripes", True):
        for t in (0.25, 0.55):
            y = -40 + 40 * t
            polygon(ctx, [(-60 - 16 * t, y), (70 + 10 * t, y), (70 + 10 * (t + 0.15), y + 6),
                          (-60 - 16 * (t + 0.15), y + 6)])
            flat(ctx, it.opt.get("col2", (1, 1, 1)), line=0)


@kind("beachball", (50, 50), movable="h")
def beachball(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 22, 4)
    cols = [c, (1, 1, 1), (0.2, 0.5, 0.9), (1, 1, 1), (1, 0.8, 0.2), (1, 1, 1)]
    for i, cc in enumerate(cols):
        ctx.move_to(0, -24)
        ctx.arc(0, -24, 24, i * math.pi / 3, (i + 1) * math.pi / 3)
        ctx.close_path()
        flat(ctx, cc, line=0)
    circle(ctx, 0, -24, 24)
    stroke(ctx, (0.3, 0.3, 0.35), 2)
    circle(ctx, 0, -24, 5)
    flat(ctx, (1, 1, 1), line=1)
    gloss(ctx, -8, -33, 8, 5, 0.5)


@kind("sandcastle", (150, 130), parts=("flag",), movable="h", recolor="col")
def sandcastle(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 74, 8)
    rounded_rect(ctx, -70, -50, 140, 50, 4)
    shaded(ctx, c)
    for x, w, h in ((-70, 34, 90), (36, 34, 90), (-22, 44, 110)):
        rounded_rect(ctx, x, -h, w, h - 40, 3)
        shaded(ctx, c, vertical=False)
        for k in range(3):
            ctx.rectangle(x + k * w / 2.5, -h - 8, w / 5, 10)
            shaded(ctx, c)
    ctx.arc(0, -2, 12, math.pi, 0)
    flat(ctx, darken(c, 0.35))
    if it.opt.get("flag", True):
        line(ctx, 0, -118, 0, -150, (0.4, 0.3, 0.2), 2)
        polygon(ctx, [(0, -150), (24, -142), (0, -134)])
        flat(ctx, it.opt.get("flag_col", (0.9, 0.2, 0.25)), line=1)


@kind("bucket", (60, 60), movable="h", asym=True)
def bucket(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 26, 4)
    ctx.move_to(-22, -46)
    ctx.curve_to(-22, -70, 22, -70, 22, -46)
    stroke(ctx, darken(c, 0.3), 2)
    polygon(ctx, [(-24, -46), (24, -46), (18, 0), (-18, 0)])
    shaded(ctx, c, vertical=False)
    line(ctx, 30, -70, 40, 0, (0.9, 0.8, 0.3), 3)
    polygon(ctx, [(36, -10), (48, -14), (46, 4), (36, 2)])
    flat(ctx, (0.3, 0.6, 0.9), line=1)


@kind("shell", (40, 34), movable="h", asym=True)
def shell(ctx, it):
    c = it.opt["col"]
    smooth_closed(ctx, [(-18, -4), (-14, -22), (0, -30), (14, -22), (18, -4), (0, 0)])
    shaded(ctx, c)
    for a in (-0.8, -0.4, 0, 0.4, 0.8):
        line(ctx, 0, -2, 24 * math.sin(a), -2 - 24 * math.cos(a), darken(c, 0.25), 1.2)


@kind("starfish", (50, 50), movable="hv", asym=True)
def starfish(ctx, it):
    c = it.opt["col"]
    ctx.save()
    ctx.translate(0, -24)
    ctx.rotate(it.opt.get("turn", 0.2))
    pts = []
    for i in range(10):
        r = 24 if i % 2 == 0 else 10
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((r * math.cos(a), r * math.sin(a)))
    smooth_closed(ctx, pts, tension=0.25)
    shaded(ctx, c)
    for i in range(5):
        a = -math.pi / 2 + i * 2 * math.pi / 5
        for d in (6, 11, 16):
            circle(ctx, d * math.cos(a), d * math.sin(a), 1.5)
            flat(ctx, lighten(c, 0.5), line=0)
    ctx.restore()


@kind("sailboat", (130, 150), asym=True, movable="h", parts=("flag",))
def sailboat(ctx, it):
    c = it.opt["col"]
    line(ctx, 0, -20, 0, -140, (0.45, 0.32, 0.22), 3)
    polygon(ctx, [(4, -136), (4, -30), (58, -30)])
    shaded(ctx, it.opt.get("sail", (0.98, 0.97, 0.94)), vertical=False)
    polygon(ctx, [(-4, -120), (-4, -34), (-44, -34)])
    shaded(ctx, it.opt.get("sail2", (0.95, 0.85, 0.5)), vertical=False)
    if it.opt.get("flag", True):
        polygon(ctx, [(0, -140), (18, -134), (0, -128)])
        flat(ctx, (0.9, 0.2, 0.2), line=1)
    ctx.move_to(-62, -24)
    ctx.line_to(62, -24)
    ctx.curve_to(52, -4, 40, 0, 30, 0)
    ctx.line_to(-40, 0)
    ctx.curve_to(-50, -4, -58, -12, -62, -24)
    ctx.close_path()
    shaded(ctx, c)
    line(ctx, -56, -16, 56, -16, lighten(c, 0.6), 2)


@kind("gull", (60, 30), anchor="centre", asym=True, movable="hv")
def gull(ctx, it):
    c = it.opt.get("col", (1, 1, 1))
    ctx.move_to(-30, -6)
    ctx.curve_to(-18, -16, -8, -12, 0, 0)
    ctx.curve_to(8, -12, 18, -16, 30, -6)
    ctx.curve_to(18, -10, 8, -4, 0, 6)
    ctx.curve_to(-8, -4, -18, -10, -30, -6)
    ctx.close_path()
    flat(ctx, c, line=1.6)
    polygon(ctx, [(0, 4), (5, 6), (0, 8)])
    flat(ctx, (1, 0.7, 0.2), line=0)


@kind("palm", (200, 260), asym=True, movable=False, parts=("coconuts",))
def palm(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 30, 0, 70, 10, 0.18)
    trunk = (0.62, 0.46, 0.3)
    ctx.move_to(-10, 0)
    ctx.curve_to(-4, -90, 14, -170, 40, -220)
    ctx.line_to(50, -216)
    ctx.curve_to(28, -160, 12, -90, 12, 0)
    ctx.close_path()
    shaded(ctx, trunk, vertical=False)
    for k in range(1, 12):
        t = k / 12.0
        x = -10 + 50 * t * t + 12 * t
        y = -220 * t
        line(ctx, x - 2, y, x + 14 - 4 * t, y + 3, darken(trunk, 0.3), 1.4)
    top = (44, -220)
    for a, l in ((-2.9, 100), (-2.3, 110), (-1.6, 90), (-0.9, 110), (-0.3, 100), (0.4, 80),
                 (2.6, 80)):
        ctx.save()
        ctx.translate(*top)
        ctx.rotate(a)
        ctx.move_to(0, 0)
        ctx.curve_to(l * 0.3, -22, l * 0.7, -18, l, 14)
        ctx.curve_to(l * 0.7, -4, l * 0.3, -4, 0, 0)
        shaded(ctx, c)
        ctx.restore()
    if it.opt.get("coconuts", True):
        for dx, dy in ((-6, 8), (8, 10), (0, 16)):
            circle(ctx, top[0] + dx, top[1] + dy, 8)
            shaded(ctx, (0.45, 0.3, 0.18))


@kind("crab", (60, 40), asym=False, movable="h")
def crab(ctx, it):
    c = it.opt["col"]
    for s in (-1, 1):
        for k in range(3):
            line(ctx, s * 14, -10, s * (24 + k * 4), -2 + k * 2, darken(c, 0.2), 2.4)
        line(ctx, s * 16, -20, s * 26, -30, darken(c, 0.2), 2.6)
        ellipse(ctx, s * 28, -36, 8, 6)
        shaded(ctx, c)
    ellipse(ctx, 0, -16, 20, 12)
    shaded(ctx, c)
    for x in (-6, 6):
        line(ctx, x, -24, x, -32, darken(c, 0.3), 1.6)
        circle(ctx, x, -33, 3)
        flat(ctx, (1, 1, 1), line=1)


@kind("lighthouse", (80, 250), parts=("stripes",), movable=False, removable=False,
      resizable=False)
def lighthouse(ctx, it):
    c = it.opt["col"]
    polygon(ctx, [(-30, 0), (-20, -190), (20, -190), (30, 0)])
    shaded(ctx, (0.97, 0.96, 0.93), vertical=False)
    if it.opt.get("stripes", True):
        for y0, y1 in ((-40, -70), (-110, -140)):
            t0, t1 = -y0 / 190.0, -y1 / 190.0
            polygon(ctx, [(-30 + 10 * t0, y0), (-30 + 10 * t1, y1), (30 - 10 * t1, y1),
                          (30 - 10 * t0, y0)])
            flat(ctx, c, line=1.2)
    rounded_rect(ctx, -24, -200, 48, 12, 2)
    flat(ctx, (0.3, 0.3, 0.32))
    rounded_rect(ctx, -14, -228, 28, 28, 2)
    flat(ctx, (1, 0.9, 0.5), line=1.5)
    polygon(ctx, [(-20, -228), (0, -248), (20, -228)])
    flat(ctx, c)


@kind("surfboard", (40, 150), movable="h")
def surfboard(ctx, it):
    c = it.opt["col"]
    ctx.save()
    ctx.rotate(0.12)
    ellipse(ctx, 0, -70, 18, 72)
    shaded(ctx, c, vertical=False)
    line(ctx, 0, -136, 0, -4, (1, 1, 1), 3, alpha=0.9)
    ctx.restore()


@kind("deckchair", (100, 90), asym=True, movable="h")
def deckchair(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 50, 6)
    wood = (0.75, 0.58, 0.38)
    line(ctx, -40, 0, 30, -84, wood, 5)
    line(ctx, 40, 0, -6, -46, wood, 5)
    line(ctx, -34, 0, -2, -40, wood, 4)
    polygon(ctx, [(-30, -10), (26, -80), (38, -70), (-12, -6)])
    flat(ctx, c, line=1.5)
    for t in (0.3, 0.65):
        polygon(ctx, [(-30 + 56 * t, -10 - 70 * t), (-30 + 56 * (t + 0.12), -10 - 70 * (t + 0.12)),
                      (-12 + 50 * (t + 0.12), -6 - 64 * (t + 0.12)), (-12 + 50 * t, -6 - 64 * t)])
        flat(ctx, (1, 1, 1), line=0)


@kind("island", (240, 120), movable=False, removable=False, resizable=False, recolor=None)
def island(ctx, it):
    ctx.move_to(-120, 0)
    ctx.curve_to(-80, -30, 80, -30, 120, 0)
    ctx.close_path()
    flat(ctx, (0.9, 0.82, 0.6), line=0)
    for x, h in ((-20, 80), (24, 64)):
        ctx.move_to(x, -18)
        ctx.curve_to(x + 4, -h * 0.5, x + 10, -h * 0.8, x + 16, -h)
        stroke(ctx, (0.5, 0.4, 0.3), 3)
        for a in (-2.6, -1.9, -1.2, -0.5):
            ctx.move_to(x + 16, -h)
            ctx.line_to(x + 16 + 30 * math.cos(a), -h + 24 * math.sin(a) + 14)
        stroke(ctx, (0.25, 0.55, 0.3), 5)


# --- under the sea -------------------------------------------------------------------------------

@scenery("deepwater")
def deepwater(ctx, it):
    o = it.opt
    vgradient(ctx, 0, 0, WIDTH, HEIGHT, [(0, o["top"]), (0.6, o["mid"]), (1, o["bottom"])])
    rng = random.Random(o["seed"])
    for _ in range(6):
        x = rng.uniform(0, WIDTH)
        w = rng.uniform(40, 110)
        g = cairo.LinearGradient(0, 0, 0, HEIGHT * 0.8)
        g.add_color_stop_rgba(0, 1, 1, 1, 0.16)
        g.add_color_stop_rgba(1, 1, 1, 1, 0)
        ctx.set_source(g)
        polygon(ctx, [(x, 0), (x + w, 0), (x + w * 2.2 - 140, HEIGHT * 0.8),
                      (x + w * 0.6 - 160, HEIGHT * 0.8)])
        ctx.fill()


@scenery("seabed")
def seabed(ctx, it):
    o = it.opt
    rng = random.Random(o["seed"])
    top = o["top"]
    pts = [(-20 + i * (WIDTH + 40) / 14.0, top + rng.uniform(-18, 18)) for i in range(15)]
    smooth_open(ctx, pts)
    ctx.line_to(WIDTH + 20, HEIGHT + 10)
    ctx.line_to(-20, HEIGHT + 10)
    ctx.close_path()
    c = o["col"]
    g = cairo.LinearGradient(0, top - 20, 0, HEIGHT)
    g.add_color_stop_rgb(0, *lighten(c, 0.1))
    g.add_color_stop_rgb(1, *darken(c, 0.2))
    ctx.set_source(g)
    ctx.fill()
    for _ in range(520):
        x, y = rng.uniform(0, WIDTH), rng.uniform(top + 20, HEIGHT)
        circle(ctx, x, y, rng.uniform(1, 2.5))
        ctx.set_source_rgba(*darken(c, 0.35), 0.55)
        ctx.fill()
    for _ in range(60):
        x, y = rng.uniform(0, WIDTH), rng.uniform(top + 20, HEIGHT)
        ctx.move_to(x, y)
        ctx.curve_to(x + 12, y - 4, x + 24, y + 3, x + 36, y)
        stroke(ctx, darken(c, 0.2), 1.3, alpha=0.6)


@kind("seaweed", (60, 200), movable="h", asym=True)
def seaweed(ctx, it):
    c = it.opt["col"]
    rng = random.Random(it.opt["seed"])
    for k, dx in enumerate((-14, 0, 14)):
        h = rng.uniform(120, 200) * (0.8 if k != 1 else 1.0)
        pts = [(dx, 0)]
        for i in range(1, 6):
            pts.append((dx + 12 * math.sin(i * 1.3 + k), -h * i / 5.0))
        ctx.move_to(*pts[0])
        smooth_open(ctx, pts)
        stroke(ctx, darken(c, 0.4), 11)
        ctx.move_to(*pts[0])
        smooth_open(ctx, pts)
        stroke(ctx, c if k != 1 else lighten(c, 0.12), 8)


@kind("coral", (120, 110), movable="h", asym=True)
def coral(ctx, it):
    c = it.opt["col"]
    rng = random.Random(it.opt["seed"])

    def branch(x, y, a, l, d):
        x2, y2 = x + l * math.cos(a), y + l * math.sin(a)
        ctx.move_to(x, y)
        ctx.line_to(x2, y2)
        if d > 0:
            branch(x2, y2, a - rng.uniform(0.3, 0.6), l * 0.72, d - 1)
            branch(x2, y2, a + rng.uniform(0.3, 0.6), l * 0.72, d - 1)
    branch(0, 0, -math.pi / 2, 40, 3)
    stroke(ctx, darken(c, 0.45), 12)
    rng.seed(it.opt["seed"])  # the same branches again, drawn thinner on top
    branch(0, 0, -math.pi / 2, 40, 3)
    stroke(ctx, c, 8)


@kind("fish", (80, 50), anchor="centre", asym=True, movable="hv", parts=("stripes",))
def fish(ctx, it):
    c = it.opt["col"]
    polygon(ctx, [(-30, 0), (-50, -18), (-46, 0), (-50, 18)])
    shaded(ctx, darken(c, 0.1))
    ctx.move_to(36, 0)
    ctx.curve_to(24, -28, -20, -26, -34, 0)
    ctx.curve_to(-20, 26, 24, 28, 36, 0)
    ctx.close_path()
    shaded(ctx, c)
    polygon(ctx, [(-6, -20), (6, -32), (14, -18)])
    flat(ctx, darken(c, 0.1), line=1.2)
    if it.opt.get("stripes", True):
        ctx.save()
        ctx.move_to(36, 0)
        ctx.curve_to(24, -28, -20, -26, -34, 0)
        ctx.curve_to(-20, 26, 24, 28, 36, 0)
        ctx.clip()
        for x in (-12, 8):
            ctx.rectangle(x, -30, 8, 60)
        ctx.set_source_rgb(*it.opt.get("col2", (1, 1, 1)))
        ctx.fill()
        ctx.restore()
        ctx.move_to(36, 0)
        ctx.curve_to(24, -28, -20, -26, -34, 0)
        ctx.curve_to(-20, 26, 24, 28, 36, 0)
        stroke(ctx, darken(c, 0.5), 2)
    circle(ctx, 22, -5, 5)
    flat(ctx, (1, 1, 1), line=1)
    circle(ctx, 23, -5, 2.4)
    flat(ctx, (0.1, 0.1, 0.1), line=0)


@kind("bubbles", (40, 90), anchor="centre", movable="hv", recolor=None)
def bubbles(ctx, it):
    rng = random.Random(it.opt["seed"])
    for i in range(6):
        x, y = rng.uniform(-14, 14), 40 - i * 15
        r = 4 + i * 1.2
        circle(ctx, x, y, r)
        ctx.set_source_rgba(1, 1, 1, 0.25)
        ctx.fill_preserve()
        stroke(ctx, (1, 1, 1), 1.5, alpha=0.8)
        gloss(ctx, x - r * 0.35, y - r * 0.35, r * 0.3, r * 0.3, 0.8)


@kind("chest", (120, 90), asym=True, movable="h", parts=("gold",))
def chest(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 60, 7)
    if it.opt.get("gold", True):
        for x, y in ((-30, -62), (-12, -68), (8, -64), (28, -60), (-2, -58), (18, -70)):
            circle(ctx, x, y, 8)
            flat(ctx, (1, 0.82, 0.25), line=1.2)
    ctx.save()
    ctx.translate(-50, -60)
    ctx.rotate(-0.5)
    rounded_rect(ctx, 0, -36, 100, 34, 10)
    shaded(ctx, c)
    ctx.restore()
    rounded_rect(ctx, -54, -60, 108, 60, 4)
    shaded(ctx, c)
    for x in (-40, 32):
        ctx.rectangle(x, -60, 8, 60)
        flat(ctx, (0.75, 0.65, 0.3), line=1)
    rounded_rect(ctx, -8, -48, 16, 18, 2)
    flat(ctx, (0.85, 0.75, 0.35), line=1.2)


@kind("jellyfish", (70, 110), anchor="centre", movable="hv")
def jellyfish(ctx, it):
    c = it.opt["col"]
    for i, x in enumerate((-20, -8, 4, 16)):
        ctx.move_to(x, 0)
        ctx.curve_to(x - 8, 20, x + 8, 34, x - 2 + i, 54)
        stroke(ctx, darken(c, 0.15), 3, alpha=0.85)
    ctx.move_to(-32, 2)
    ctx.curve_to(-34, -44, 34, -44, 32, 2)
    ctx.curve_to(20, -4, 10, 6, 0, 0)
    ctx.curve_to(-10, 6, -20, -4, -32, 2)
    ctx.close_path()
    ctx.set_source_rgba(*c, 0.9)
    ctx.fill_preserve()
    stroke(ctx, darken(c, 0.4), 2)
    gloss(ctx, -10, -22, 10, 6, 0.5)


@kind("turtle", (110, 60), anchor="centre", asym=True, movable="hv")
def turtle(ctx, it):
    c = it.opt["col"]
    skin = it.opt.get("skin", (0.55, 0.72, 0.45))
    for x, y, a in ((-30, 16, 0.6), (26, 18, -0.5), (-34, -14, -0.6), (28, -16, 0.5)):
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(a)
        ellipse(ctx, 0, 0, 16, 6)
        shaded(ctx, skin)
        ctx.restore()
    circle(ctx, 50, -2, 12)
    shaded(ctx, skin)
    circle(ctx, 54, -5, 2)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    ellipse(ctx, 0, 0, 42, 26)
    shaded(ctx, c)
    for x, y in ((-18, -6), (0, -10), (18, -6), (-8, 10), (10, 10)):
        ctx.save()
        ctx.translate(x, y)
        polygon(ctx, [(-8, 0), (-4, -7), (4, -7), (8, 0), (4, 7), (-4, 7)])
        flat(ctx, lighten(c, 0.2), line=1)
        ctx.restore()


@kind("anchor", (80, 110), movable="h", asym=False, recolor="col")
def anchor(ctx, it):
    c = it.opt["col"]
    circle(ctx, 0, -100, 9)
    stroke(ctx, darken(c, 0.4), 7)
    circle(ctx, 0, -100, 9)
    stroke(ctx, c, 4)
    line(ctx, 0, -90, 0, -10, darken(c, 0.4), 9)
    line(ctx, 0, -90, 0, -10, c, 6)
    line(ctx, -20, -74, 20, -74, darken(c, 0.4), 8)
    line(ctx, -20, -74, 20, -74, c, 5)
    ctx.move_to(-36, -34)
    ctx.curve_to(-30, -2, 30, -2, 36, -34)
    stroke(ctx, darken(c, 0.4), 9)
    ctx.move_to(-36, -34)
    ctx.curve_to(-30, -2, 30, -2, 36, -34)
    stroke(ctx, c, 6)


@kind("seahorse", (40, 90), anchor="centre", asym=True, movable="hv")
def seahorse(ctx, it):
    c = it.opt["col"]
    ctx.move_to(6, -34)
    ctx.curve_to(22, -36, 24, -20, 12, -16)
    ctx.curve_to(20, -4, 18, 14, 6, 22)
    ctx.curve_to(-2, 28, -2, 40, 8, 40)
    ctx.curve_to(2, 46, -10, 40, -8, 28)
    ctx.curve_to(-6, 16, 2, 10, -2, -4)
    ctx.curve_to(-8, -16, -8, -32, 6, -34)
    ctx.close_path()
    shaded(ctx, c, vertical=False)
    polygon(ctx, [(14, -30), (28, -26), (16, -22)])
    flat(ctx, c, line=1.2)
    circle(ctx, 8, -28, 2)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    for y in (-10, 0, 10):
        line(ctx, -4, y, -12, y - 4, darken(c, 0.2), 2)


@kind("octopus", (100, 90), anchor="centre", movable="hv")
def octopus(ctx, it):
    c = it.opt["col"]
    for i in range(6):
        x = -30 + i * 12
        ctx.move_to(x, 0)
        ctx.curve_to(x - 10, 20, x + 14, 30, x + (i - 2.5) * 6, 44)
        stroke(ctx, darken(c, 0.4), 9)
        ctx.move_to(x, 0)
        ctx.curve_to(x - 10, 20, x + 14, 30, x + (i - 2.5) * 6, 44)
        stroke(ctx, c, 6)
    ellipse(ctx, 0, -14, 32, 30)
    shaded(ctx, c)
    for x in (-11, 11):
        circle(ctx, x, -10, 6)
        flat(ctx, (1, 1, 1), line=1)
        circle(ctx, x + 1, -9, 3)
        flat(ctx, (0.1, 0.1, 0.1), line=0)


@kind("pebble", (50, 24), movable="h", asym=True)
def pebble(ctx, it):
    c = it.opt["col"]
    smooth_closed(ctx, [(-24, 0), (-20, -14), (0, -22), (20, -16), (24, 0)])
    shaded(ctx, c)
