"""Places people go: a harbour, a campsite, a park for a picnic, a fair, and a base on the moon."""

import math
import random

import cairo

from .paint import (circle, darken, ellipse, flat, lighten, line, polygon, radial_glow,
                    rounded_rect, shaded, shadow, star, stroke)
from .scene import HEIGHT, WIDTH, kind, scenery


# --- the harbour ---------------------------------------------------------------------------------

@scenery("quay")
def quay(ctx, it):
    """A stone quay from y = top down: a wall of blocks along the water, paving above."""
    o = it.opt
    rng = random.Random(o["seed"])
    top = o["top"]
    wall_h = o.get("wall", 70)
    c = o["col"]
    ctx.rectangle(0, top, WIDTH, HEIGHT - top)
    vg = cairo.LinearGradient(0, top, 0, HEIGHT)
    vg.add_color_stop_rgb(0, *lighten(c, 0.08))
    vg.add_color_stop_rgb(1, *darken(c, 0.06))
    ctx.set_source(vg)
    ctx.fill()
    # paving stones
    y = top + wall_h
    h = 26
    r = 0
    while y < HEIGHT:
        off = (r % 2) * 30
        for x in range(-off, WIDTH, 60 + int(h)):
            rounded_rect(ctx, x + 2, y + 2, 56 + h, h - 4, 3)
            t = rng.uniform(-0.06, 0.06)
            ctx.set_source_rgb(*(lighten(c, t) if t > 0 else darken(c, -t)))
            ctx.fill()
        y += h
        h *= 1.12
        r += 1
    # the wall's face
    for ry in range(int(top), int(top + wall_h), 22):
        off = ((ry - int(top)) // 22 % 2) * 36
        for x in range(-off, WIDTH, 72):
            rounded_rect(ctx, x + 2, ry + 2, 68, 18, 2)
            ctx.set_source_rgb(*darken(c, 0.18 + rng.uniform(0, 0.08)))
            ctx.fill()
    rounded_rect(ctx, -4, top + wall_h - 6, WIDTH + 8, 10, 2)
    flat(ctx, lighten(c, 0.15), line=1.4)


@kind("fishingboat", (200, 150), asym=True, movable="h", parts=("cabin",))
def fishingboat(ctx, it):
    c = it.opt["col"]
    c2 = it.opt.get("col2", (0.97, 0.97, 0.95))
    line(ctx, -40, -60, -40, -140, (0.45, 0.32, 0.22), 4)
    line(ctx, -40, -136, 60, -56, (0.3, 0.3, 0.32), 1.2)
    ctx.move_to(-96, -50)
    ctx.line_to(100, -50)
    ctx.curve_to(96, -20, 70, 0, 40, 0)
    ctx.line_to(-70, 0)
    ctx.curve_to(-86, -10, -94, -30, -96, -50)
    shaded(ctx, c)
    line(ctx, -92, -36, 96, -36, c2, 4)
    if it.opt.get("cabin", True):
        rounded_rect(ctx, 10, -100, 60, 50, 4)
        shaded(ctx, c2)
        for x in (18, 44):
            rounded_rect(ctx, x, -90, 18, 16, 2)
            flat(ctx, (0.6, 0.8, 0.95), line=1.2)
        rounded_rect(ctx, 6, -106, 68, 8, 2)
        flat(ctx, darken(c, 0.1), line=1.2)
    for x in (-70, -50):
        circle(ctx, x, -26, 6)
        flat(ctx, (0.95, 0.95, 0.95), line=1.2)
        circle(ctx, x, -26, 3)
        flat(ctx, (0.9, 0.3, 0.3), line=0)


@kind("rowboat", (140, 50), asym=True, movable="h", parts=("oars",))
def rowboat(ctx, it):
    c = it.opt["col"]
    ctx.move_to(-66, -34)
    ctx.line_to(66, -34)
    ctx.curve_to(60, -10, 40, 0, 20, 0)
    ctx.line_to(-40, 0)
    ctx.curve_to(-56, -6, -64, -20, -66, -34)
    shaded(ctx, c)
    line(ctx, -62, -26, 64, -26, lighten(c, 0.35), 2.4)
    if it.opt.get("oars", True):
        for s in (-1, 1):
            line(ctx, s * 10, -34, s * 50, -4, (0.6, 0.42, 0.26), 3)
            ellipse(ctx, s * 54, 0, 8, 3)
            flat(ctx, (0.6, 0.42, 0.26), line=1)


@kind("buoy", (36, 60), movable="h", parts=("top",))
def buoy(ctx, it):
    c = it.opt["col"]
    ellipse(ctx, 0, -2, 20, 5)
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.fill()
    polygon(ctx, [(-14, 0), (14, 0), (8, -40), (-8, -40)])
    shaded(ctx, c, vertical=False)
    polygon(ctx, [(-11, -20), (11, -20), (10, -28), (-10, -28)])
    flat(ctx, (0.97, 0.97, 0.95), line=1)
    if it.opt.get("top", True):
        line(ctx, 0, -40, 0, -52, (0.3, 0.3, 0.32), 2)
        polygon(ctx, [(-6, -52), (6, -52), (0, -60)])
        flat(ctx, c, line=1)


@kind("bollard", (40, 46), movable="h", parts=("rope",))
def bollard(ctx, it):
    shadow(ctx, 0, 0, 18, 3)
    rounded_rect(ctx, -12, -36, 24, 36, 4)
    shaded(ctx, it.opt.get("col", (0.25, 0.27, 0.3)), vertical=False)
    ellipse(ctx, 0, -36, 16, 6)
    flat(ctx, lighten(it.opt.get("col", (0.25, 0.27, 0.3)), 0.1), line=1.3)
    if it.opt.get("rope", True):
        for y in (-24, -16):
            ellipse(ctx, 0, y, 14, 4)
            stroke(ctx, (0.85, 0.75, 0.5), 3)


@kind("lobsterpot", (70, 50), movable="h", asym=True)
def lobsterpot(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 32, 4)
    ctx.move_to(-32, 0)
    ctx.line_to(-32, -26)
    ctx.curve_to(-32, -50, 32, -50, 32, -26)
    ctx.line_to(32, 0)
    ctx.close_path()
    ctx.set_source_rgba(*c, 0.35)
    ctx.fill_preserve()
    stroke(ctx, darken(c, 0.3), 2)
    for x in (-16, 0, 16):
        line(ctx, x, 0, x, -38 + abs(x) * 0.4, darken(c, 0.3), 1.4)
    for y in (-12, -26):
        line(ctx, -32, y, 32, y, darken(c, 0.3), 1.4)


@kind("netpile", (100, 40), movable="h", asym=True)
def netpile(ctx, it):
    c = it.opt["col"]
    ctx.move_to(-48, 0)
    ctx.curve_to(-40, -34, 40, -40, 48, 0)
    ctx.close_path()
    ctx.set_source_rgba(*c, 0.55)
    ctx.fill_preserve()
    stroke(ctx, darken(c, 0.3), 1.6)
    for k in range(-4, 5):
        line(ctx, k * 10, 0, k * 8 + 6, -28 + abs(k) * 3, darken(c, 0.35), 1)
    for y in (-8, -18):
        line(ctx, -40, y, 40, y - 2, darken(c, 0.35), 1)
    for x in (-30, 10, 34):
        circle(ctx, x, -6, 4)
        flat(ctx, (0.95, 0.6, 0.2), line=1)


@kind("fishbox", (90, 40), movable="h", parts=("fish",))
def fishbox(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 44, 3)
    if it.opt.get("fish", True):
        for k, x in enumerate((-26, -4, 18)):
            ellipse(ctx, x, -32 - (k % 2) * 3, 14, 6)
            flat(ctx, (0.7, 0.76, 0.82), line=1.2)
            circle(ctx, x + 8, -33 - (k % 2) * 3, 1.4)
            flat(ctx, (0.1, 0.1, 0.1), line=0)
    rounded_rect(ctx, -44, -30, 88, 30, 3)
    shaded(ctx, c)
    for x in (-22, 0, 22):
        line(ctx, x, -28, x, -2, darken(c, 0.2), 1.2)


# --- the campsite --------------------------------------------------------------------------------

@kind("tent", (200, 130), asym=True, movable="h", parts=("flag",))
def tent(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 104, 8)
    polygon(ctx, [(-100, 0), (-20, -120), (100, 0)])
    shaded(ctx, c, vertical=False)
    polygon(ctx, [(-20, -120), (100, 0), (60, 0)])
    ctx.set_source_rgba(0, 0, 0, 0.14)
    ctx.fill()
    polygon(ctx, [(-40, 0), (-16, -70), (8, 0)])
    flat(ctx, darken(c, 0.45), line=1.4)
    polygon(ctx, [(-16, -70), (8, 0), (24, 0)])
    flat(ctx, lighten(c, 0.1), line=1.2)
    line(ctx, -100, 0, -124, 8, (0.5, 0.45, 0.4), 1.2)
    line(ctx, 100, 0, 124, 8, (0.5, 0.45, 0.4), 1.2)
    if it.opt.get("flag", True):
        line(ctx, -20, -120, -20, -146, (0.4, 0.4, 0.42), 2)
        polygon(ctx, [(-20, -146), (6, -140), (-20, -132)])
        flat(ctx, it.opt.get("col2", (0.95, 0.8, 0.2)), line=1)


@kind("campfire", (90, 80), movable="h", parts=("fire",))
def campfire(ctx, it):
    if it.opt.get("fire", True):
        radial_glow(ctx, 0, -20, 90, (1.0, 0.7, 0.3), 0.35)
    for a in (-0.5, 0.5, 0.0):
        ctx.save()
        ctx.rotate(a)
        rounded_rect(ctx, -34, -8, 68, 12, 5)
        shaded(ctx, (0.5, 0.33, 0.2))
        ctx.restore()
    for k in range(8):
        a = k * math.pi / 4
        ellipse(ctx, 40 * math.cos(a), 4 + 8 * math.sin(a), 8, 5)
        flat(ctx, (0.55, 0.56, 0.6), line=1)
    if it.opt.get("fire", True):
        for w, h, c in ((26, 62, (0.95, 0.4, 0.15)), (16, 44, (1.0, 0.7, 0.2)), (8, 24, (1, 0.95, 0.6))):
            ctx.move_to(-w, -6)
            ctx.curve_to(-w, -h * 0.5, -w * 0.2, -h * 0.6, 0, -h)
            ctx.curve_to(w * 0.3, -h * 0.6, w, -h * 0.5, w, -6)
            ctx.close_path()
            flat(ctx, c, line=0)


@kind("canoe", (190, 40), asym=True, movable="h", parts=("paddle",))
def canoe(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 90, 4)
    ctx.move_to(-94, -30)
    ctx.curve_to(-60, -4, 60, -4, 94, -30)
    ctx.curve_to(60, -18, -60, -18, -94, -30)
    ctx.close_path()
    ctx.move_to(-94, -30)
    ctx.curve_to(-70, 2, 70, 2, 94, -30)
    ctx.curve_to(60, -14, -60, -14, -94, -30)
    shaded(ctx, c)
    if it.opt.get("paddle", True):
        line(ctx, -40, -6, 40, -34, (0.65, 0.45, 0.28), 3)
        ellipse(ctx, 46, -36, 10, 4)
        flat(ctx, (0.65, 0.45, 0.28), line=1)


@kind("stump", (60, 40), movable="h", asym=True)
def stump(ctx, it):
    c = it.opt.get("col", (0.55, 0.38, 0.24))
    shadow(ctx, 0, 0, 30, 4)
    polygon(ctx, [(-26, 0), (-24, -30), (24, -30), (28, 0)])
    shaded(ctx, c, vertical=False)
    ellipse(ctx, 0, -30, 24, 7)
    flat(ctx, (0.85, 0.7, 0.5), line=1.2)
    ellipse(ctx, 0, -30, 12, 3.5)
    stroke(ctx, darken(c, 0.2), 1)


@kind("firefly", (20, 20), anchor="centre", movable="hv", recolor=None)
def firefly(ctx, it):
    radial_glow(ctx, 0, 0, 12, (1.0, 0.95, 0.5), 0.6)
    circle(ctx, 0, 0, 2.4)
    flat(ctx, (1, 1, 0.7), line=0)


# --- the park --------------------------------------------------------------------------------

@kind("blanket", (230, 60), movable="h", resizable=False, parts=("checks",))
def blanket(ctx, it):
    c = it.opt["col"]
    polygon(ctx, [(-100, -50), (100, -50), (114, 0), (-114, 0)])
    flat(ctx, c, line=1.6)
    if it.opt.get("checks", True):
        for k in range(-4, 5):
            ctx.move_to(k * 25, -50)
            ctx.line_to(k * 28.5, 0)
        for y in (-38, -25, -12):
            w = 100 + 14 * (y + 50) / 50
            ctx.move_to(-w, y)
            ctx.line_to(w, y)
        stroke(ctx, (1, 1, 1), 5, alpha=0.7)


@kind("picnicbasket", (80, 70), movable="h", asym=True, parts=("lid",))
def picnicbasket(ctx, it):
    c = it.opt.get("col", (0.78, 0.6, 0.36))
    shadow(ctx, 0, 0, 38, 4)
    ctx.arc(0, -44, 26, math.pi, 2 * math.pi)
    stroke(ctx, darken(c, 0.2), 4)
    rounded_rect(ctx, -36, -44, 72, 44, 6)
    shaded(ctx, c)
    for y in (-34, -22, -10):
        line(ctx, -34, y, 34, y, darken(c, 0.25), 1.2)
    for x in range(-28, 32, 10):
        line(ctx, x, -42, x, -2, darken(c, 0.18), 1)
    if it.opt.get("lid", True):
        rounded_rect(ctx, -38, -50, 76, 10, 3)
        flat(ctx, it.opt.get("col2", (0.85, 0.25, 0.25)), line=1.3)


@kind("icecreamcart", (150, 160), asym=True, movable="h", parts=("umbrella",))
def icecreamcart(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 70, 6)
    for x in (-40, 40):
        circle(ctx, x, -14, 14)
        flat(ctx, (0.25, 0.25, 0.28), line=1.2)
        circle(ctx, x, -14, 5)
        flat(ctx, (0.8, 0.8, 0.82), line=0)
    rounded_rect(ctx, -64, -90, 128, 70, 8)
    shaded(ctx, c)
    rounded_rect(ctx, -56, -74, 112, 20, 4)
    flat(ctx, (0.98, 0.96, 0.9), line=1)
    for k, cc in enumerate(((0.95, 0.5, 0.6), (0.6, 0.4, 0.25), (0.95, 0.95, 0.85))):
        circle(ctx, -30 + k * 30, -98, 11)
        flat(ctx, cc, line=1.2)
    line(ctx, 64, -70, 84, -80, (0.4, 0.4, 0.44), 4)
    if it.opt.get("umbrella", True):
        line(ctx, -50, -90, -50, -150, (0.5, 0.5, 0.52), 2.4)
        ctx.move_to(-110, -140)
        ctx.curve_to(-100, -176, 0, -176, 10, -140)
        ctx.close_path()
        shaded(ctx, it.opt.get("col2", (0.95, 0.9, 0.4)))


@kind("fountain", (200, 160), movable=False, removable=False, resizable=False, recolor=None)
def fountain(ctx, it):
    stone = it.opt.get("col", (0.78, 0.76, 0.72))
    ellipse(ctx, 0, -20, 100, 24)
    shaded(ctx, stone)
    ellipse(ctx, 0, -26, 88, 16)
    flat(ctx, (0.45, 0.7, 0.88), line=1.2)
    rounded_rect(ctx, -10, -100, 20, 76, 4)
    shaded(ctx, stone, vertical=False)
    ellipse(ctx, 0, -100, 40, 9)
    shaded(ctx, stone)
    for s in (-1, 1):
        ctx.move_to(0, -116)
        ctx.curve_to(s * 30, -150, s * 60, -120, s * 70, -30)
        stroke(ctx, (0.85, 0.95, 1.0), 3, alpha=0.85)
    line(ctx, 0, -104, 0, -150, (0.85, 0.95, 1.0), 4, alpha=0.85)


@kind("duckpond", (260, 70), movable=False, removable=False, resizable=False, recolor=None)
def duckpond(ctx, it):
    ellipse(ctx, 0, -30, 130, 32)
    flat(ctx, (0.5, 0.62, 0.36), line=1.6)
    ellipse(ctx, 0, -30, 118, 24)
    g = cairo.LinearGradient(0, -54, 0, -6)
    g.add_color_stop_rgb(0, 0.45, 0.72, 0.88)
    g.add_color_stop_rgb(1, 0.3, 0.56, 0.78)
    ctx.set_source(g)
    ctx.fill()
    for x, y in ((-60, -36), (10, -24), (60, -40)):
        line(ctx, x, y, x + 26, y, (0.9, 0.97, 1), 1.6, alpha=0.7)


# --- the fair ------------------------------------------------------------------------------------

@kind("ferriswheel", (340, 380), movable=False, removable=False, resizable=False, recolor=None)
def ferriswheel(ctx, it):
    o = it.opt
    r = 150
    cy = -r - 60
    for s in (-1, 1):
        line(ctx, 0, cy, s * 80, 0, (0.5, 0.52, 0.58), 7)
    circle(ctx, 0, cy, r)
    stroke(ctx, (0.85, 0.85, 0.9), 5)
    circle(ctx, 0, cy, r - 14)
    stroke(ctx, (0.85, 0.85, 0.9), 2)
    n = 10
    for k in range(n):
        a = o.get("angle", 0.2) + k * 2 * math.pi / n
        line(ctx, 0, cy, r * math.cos(a), cy + r * math.sin(a), (0.8, 0.8, 0.86), 2)
    circle(ctx, 0, cy, 12)
    flat(ctx, (0.6, 0.6, 0.66), line=1.4)


@kind("gondola", (40, 40), movable=False, resizable=False, parts=("roof",))
def gondola(ctx, it):
    """A car of the wheel hanging from its pin (anchor at the pin)."""
    c = it.opt["col"]
    line(ctx, 0, -40, 0, -24, (0.5, 0.5, 0.56), 2)
    circle(ctx, 0, -40, 3)
    flat(ctx, (0.6, 0.6, 0.66), line=1)
    rounded_rect(ctx, -18, -26, 36, 26, 6)
    shaded(ctx, c)
    if it.opt.get("roof", True):
        ctx.move_to(-20, -26)
        ctx.curve_to(-16, -38, 16, -38, 20, -26)
        ctx.close_path()
        flat(ctx, darken(c, 0.2), line=1.2)


@kind("bigtop", (260, 200), asym=True, movable=False, parts=("flag",))
def bigtop(ctx, it):
    c = it.opt["col"]
    c2 = it.opt.get("col2", (0.98, 0.96, 0.92))
    shadow(ctx, 0, 0, 130, 10)
    rounded_rect(ctx, -110, -90, 220, 90, 2)
    shaded(ctx, c2)
    for k in range(-5, 6, 2):
        rounded_rect(ctx, k * 20 - 10, -90, 20, 90, 0)
        flat(ctx, c, line=0)
    polygon(ctx, [(-24, 0), (-24, -56), (24, -56), (24, 0)])
    flat(ctx, darken(c, 0.4), line=1.4)
    for k in range(-5, 5):
        polygon(ctx, [(0, -190), (k * 22, -90), ((k + 1) * 22, -90)])
        flat(ctx, c if k % 2 == 0 else c2, line=1.2)
    ctx.move_to(-110, -90)
    for k in range(11):
        x = -110 + k * 22
        ctx.curve_to(x + 4, -80, x + 18, -80, x + 22, -90)
    stroke(ctx, darken(c, 0.3), 1.6)
    if it.opt.get("flag", True):
        line(ctx, 0, -190, 0, -220, (0.4, 0.4, 0.42), 2)
        polygon(ctx, [(0, -220), (28, -212), (0, -204)])
        flat(ctx, it.opt.get("flag_col", (0.95, 0.8, 0.2)), line=1)


@kind("carousel", (230, 190), movable=False, parts=("flag",))
def carousel(ctx, it):
    c = it.opt["col"]
    c2 = it.opt.get("col2", (0.98, 0.9, 0.5))
    shadow(ctx, 0, 0, 116, 8)
    ellipse(ctx, 0, -12, 110, 14)
    shaded(ctx, darken(c, 0.1))
    for k in range(-4, 5):
        line(ctx, k * 24, -20, k * 24, -130, (0.85, 0.75, 0.35), 3)
    for k, x in enumerate((-72, -24, 24, 72)):
        y = -60 - (k % 2) * 18
        ellipse(ctx, x, y, 18, 10)
        shaded(ctx, [(0.98, 0.98, 0.95), (0.6, 0.4, 0.3), (0.9, 0.75, 0.55), (0.35, 0.35, 0.4)][k])
        circle(ctx, x + 16, y - 10, 6)
        flat(ctx, [(0.98, 0.98, 0.95), (0.6, 0.4, 0.3), (0.9, 0.75, 0.55), (0.35, 0.35, 0.4)][k],
             line=1)
    polygon(ctx, [(-120, -130), (0, -186), (120, -130)])
    shaded(ctx, c)
    rounded_rect(ctx, -120, -134, 240, 16, 3)
    flat(ctx, c2, line=1.3)
    for k in range(-5, 6):
        circle(ctx, k * 21, -126, 3)
        flat(ctx, (1, 0.95, 0.6), line=0.6)
    if it.opt.get("flag", True):
        line(ctx, 0, -186, 0, -206, (0.4, 0.4, 0.42), 2)
        polygon(ctx, [(0, -206), (22, -200), (0, -194)])
        flat(ctx, c2, line=1)


@kind("popcorn", (90, 130), asym=True, movable="h", parts=("sign",))
def popcorn(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 44, 5)
    for x in (-28, 28):
        circle(ctx, x, -10, 10)
        flat(ctx, (0.25, 0.25, 0.28), line=1.2)
    rounded_rect(ctx, -40, -60, 80, 44, 4)
    shaded(ctx, c)
    rounded_rect(ctx, -34, -110, 68, 50, 4)
    ctx.set_source_rgba(0.9, 0.96, 1.0, 0.5)
    ctx.fill_preserve()
    stroke(ctx, darken(c, 0.4), 1.6)
    rng = random.Random(it.opt["seed"])
    for _ in range(22):
        circle(ctx, rng.uniform(-28, 28), rng.uniform(-84, -64), rng.uniform(3, 4.5))
        flat(ctx, (1, 0.96, 0.8), line=0.8)
    polygon(ctx, [(-42, -110), (0, -126), (42, -110)])
    flat(ctx, c, line=1.4)
    if it.opt.get("sign", True):
        star(ctx, 0, -40, 10, 4, 5)
        flat(ctx, (1, 0.9, 0.3), line=1)


@kind("ticketbooth", (110, 170), asym=True, movable=False, parts=("sign",))
def ticketbooth(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 56, 6)
    rounded_rect(ctx, -50, -120, 100, 120, 4)
    shaded(ctx, c)
    rounded_rect(ctx, -36, -100, 72, 40, 4)
    flat(ctx, (0.75, 0.88, 0.98), line=1.4)
    rounded_rect(ctx, -50, -64, 100, 8, 2)
    flat(ctx, (0.98, 0.96, 0.9), line=1.2)
    polygon(ctx, [(-62, -118), (0, -160), (62, -118)])
    shaded(ctx, darken(c, 0.15))
    if it.opt.get("sign", True):
        rounded_rect(ctx, -30, -44, 60, 22, 3)
        flat(ctx, (0.98, 0.9, 0.4), line=1.2)
        star(ctx, 0, -33, 7, 3, 5)
        flat(ctx, (0.9, 0.3, 0.3), line=0.8)


@kind("strongman", (60, 170), asym=True, movable="h", parts=("bell",))
def strongman(ctx, it):
    """The fairground's bell tower: hit the pad, ring the bell."""
    c = it.opt["col"]
    rounded_rect(ctx, -30, -14, 60, 14, 3)
    shaded(ctx, darken(c, 0.2))
    rounded_rect(ctx, -8, -160, 16, 148, 3)
    shaded(ctx, c, vertical=False)
    for k in range(6):
        line(ctx, -8, -30 - k * 22, 8, -30 - k * 22, (1, 1, 1), 1.4)
    if it.opt.get("bell", True):
        ctx.move_to(-14, -160)
        ctx.curve_to(-14, -182, 14, -182, 14, -160)
        ctx.close_path()
        shaded(ctx, (0.95, 0.8, 0.3))


# --- the moon base ------------------------------------------------------------------------------

@scenery("moonground")
def moonground(ctx, it):
    """Grey dust from a curved horizon down, pocked with craters."""
    o = it.opt
    rng = random.Random(o["seed"])
    c = o["col"]
    top = o["top"]
    ctx.move_to(-20, top + 30)
    ctx.curve_to(WIDTH * 0.3, top - 10, WIDTH * 0.7, top - 10, WIDTH + 20, top + 30)
    ctx.line_to(WIDTH + 20, HEIGHT + 10)
    ctx.line_to(-20, HEIGHT + 10)
    ctx.close_path()
    g = cairo.LinearGradient(0, top, 0, HEIGHT)
    g.add_color_stop_rgb(0, *lighten(c, 0.15))
    g.add_color_stop_rgb(1, *darken(c, 0.15))
    ctx.set_source(g)
    ctx.fill()
    for _ in range(o.get("craters", 50)):
        y = rng.uniform(top + 20, HEIGHT)
        s = 0.3 + (y - top) / (HEIGHT - top)
        x = rng.uniform(0, WIDTH)
        r = rng.uniform(10, 40) * s
        ellipse(ctx, x, y, r, r * 0.35)
        ctx.set_source_rgba(*darken(c, 0.3), 0.55)
        ctx.fill()
        ellipse(ctx, x + r * 0.1, y - r * 0.04, r * 0.85, r * 0.28)
        ctx.set_source_rgba(*lighten(c, 0.1), 0.6)
        ctx.fill()
    for _ in range(900):
        circle(ctx, rng.uniform(0, WIDTH), rng.uniform(top + 10, HEIGHT), rng.uniform(0.6, 1.5))
        ctx.set_source_rgba(*darken(c, 0.35), 0.5)
        ctx.fill()


@kind("dome", (200, 110), asym=True, movable=False, parts=("window",))
def dome(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 104, 8)
    ctx.move_to(-96, 0)
    ctx.curve_to(-96, -130, 96, -130, 96, 0)
    ctx.close_path()
    g = cairo.RadialGradient(-30, -70, 10, 0, -40, 110)
    g.add_color_stop_rgba(0, 0.95, 0.98, 1.0, 0.9)
    g.add_color_stop_rgba(1, *c, 0.75)
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx, darken(c, 0.4), 2)
    for k in range(1, 4):
        ctx.arc(0, 0, 96, math.pi, 2 * math.pi)
        ctx.new_path()
        y = -k * 24
        w = 96 * math.sqrt(max(0.0, 1 - (y / -98.0) ** 2))
        line(ctx, -w, y, w, y, darken(c, 0.3), 1.2, alpha=0.7)
    for k in range(-2, 3):
        ctx.move_to(k * 36, 0)
        ctx.curve_to(k * 30, -60, k * 14, -90, 0, -98)
        stroke(ctx, darken(c, 0.3), 1.2, alpha=0.7)
    rounded_rect(ctx, -108, -14, 216, 14, 3)
    shaded(ctx, (0.7, 0.72, 0.76))
    if it.opt.get("window", True):
        rounded_rect(ctx, 30, -52, 30, 24, 5)
        flat(ctx, (1, 0.85, 0.45), line=1.4)


@kind("rover", (140, 80), asym=True, movable="h", parts=("dish",))
def rover(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 64, 5)
    for x in (-46, 0, 46):
        circle(ctx, x, -14, 14)
        flat(ctx, (0.3, 0.3, 0.34), line=1.4)
        circle(ctx, x, -14, 6)
        flat(ctx, (0.7, 0.7, 0.74), line=0)
    rounded_rect(ctx, -60, -50, 120, 28, 5)
    shaded(ctx, c)
    rounded_rect(ctx, -30, -74, 54, 26, 6)
    shaded(ctx, lighten(c, 0.15))
    rounded_rect(ctx, -22, -68, 36, 12, 3)
    flat(ctx, (0.5, 0.75, 0.95), line=1)
    if it.opt.get("dish", True):
        line(ctx, 40, -50, 44, -78, (0.6, 0.6, 0.64), 2)
        ctx.arc(44, -84, 14, 0.1 * math.pi, 1.1 * math.pi)
        ctx.close_path()
        flat(ctx, (0.9, 0.9, 0.94), line=1.3)


@kind("antenna", (70, 170), movable="h", asym=True, parts=("light",))
def antenna(ctx, it):
    c = it.opt.get("col", (0.8, 0.8, 0.84))
    for s in (-1, 1):
        line(ctx, 0, -150, s * 24, 0, c, 3)
    for k in range(1, 6):
        y = -k * 26
        w = 24 * (1 + y / 150.0)
        line(ctx, -w, y, w, y, c, 2)
    ctx.arc(10, -150, 26, -0.2 * math.pi, 0.8 * math.pi)
    ctx.close_path()
    flat(ctx, (0.94, 0.94, 0.97), line=1.4)
    if it.opt.get("light", True):
        circle(ctx, 0, -156, 4)
        flat(ctx, (1, 0.3, 0.3), line=1)


@kind("flagpole", (60, 110), asym=True, movable="h")
def flagpole(ctx, it):
    c = it.opt["col"]
    line(ctx, 0, 0, 0, -110, (0.8, 0.8, 0.84), 3)
    rounded_rect(ctx, 0, -108, 50, 32, 1)
    flat(ctx, c, line=1.3)
    star(ctx, 14, -92, 7, 3, 5)
    flat(ctx, (1, 1, 1), line=0.8)
    line(ctx, 0, -108, 50, -108, (0.8, 0.8, 0.84), 2)


@kind("moonrock", (60, 34), movable="h", asym=True)
def moonrock(ctx, it):
    c = it.opt.get("col", (0.6, 0.6, 0.64))
    shadow(ctx, 0, 0, 28, 4)
    polygon(ctx, [(-28, 0), (-22, -20), (-4, -30), (18, -24), (28, 0)])
    shaded(ctx, c)
    for x, y in ((-10, -14), (8, -18)):
        circle(ctx, x, y, 3)
        flat(ctx, darken(c, 0.2), line=0)


@kind("solarpanel", (150, 80), asym=True, movable="h")
def solarpanel(ctx, it):
    line(ctx, 0, 0, 0, -40, (0.7, 0.7, 0.74), 4)
    polygon(ctx, [(-70, -40), (70, -40), (60, -80), (-60, -80)])
    flat(ctx, (0.2, 0.3, 0.6), line=1.6)
    for k in range(1, 6):
        x0 = -70 + k * 140 / 6.0
        line(ctx, x0, -40, x0 * (60.0 / 70.0), -80, (0.6, 0.7, 0.9), 1)
    line(ctx, -65, -60, 65, -60, (0.6, 0.7, 0.9), 1)

