"""Town streets: facades, shops, street furniture, cars and town animals."""

import math
import random

import cairo

from .paint import (circle, darken, ellipse, flat, gloss, lighten, line, polygon, radial_glow,
                    rounded_rect, shaded, shadow, smooth_closed, stroke, vgradient)
from .scene import HEIGHT, WIDTH, kind, scenery


@scenery("street")
def street(ctx, it):
    o = it.opt
    kerb = o["kerb"]
    road_top = kerb + 14
    vgradient(ctx, 0, kerb - 70, WIDTH, 70, [(0, lighten(o["walk"], 0.08)), (1, o["walk"])])
    rng = random.Random(o["seed"])
    for y in range(int(kerb - 70), int(kerb), 14):
        off = rng.uniform(0, 30)
        for x in range(-30, WIDTH + 30, 30):
            ctx.rectangle(x + off + (y // 14 % 2) * 15, y, 30, 14)
    stroke(ctx, darken(o["walk"], 0.12), 1, alpha=0.6)
    ctx.rectangle(0, kerb, WIDTH, 14)
    flat(ctx, lighten(o["walk"], 0.2), line=1.5)
    vgradient(ctx, 0, road_top, WIDTH, HEIGHT - road_top,
              [(0, darken(o["road"], 0.1)), (1, o["road"])])
    mid = (road_top + HEIGHT) / 2.0
    for x in range(20, WIDTH, 120):
        rounded_rect(ctx, x, mid - 4, 64, 8, 3)
        flat(ctx, (0.96, 0.94, 0.86), line=0)


@kind("townhouse", (170, 330), parts=("balcony", "awning"), asym=True, movable=False,
      removable=False, resizable=False)
def townhouse(ctx, it):
    o = it.opt
    c = o["col"]
    w, h = 170, o.get("height", 330)
    rng = random.Random(o["seed"])
    ctx.rectangle(-w / 2, -h, w, h)
    shaded(ctx, c, light=0.08, dark=0.08, vertical=False, line=2)
    # cornice and roof
    rounded_rect(ctx, -w / 2 - 6, -h - 8, w + 12, 14, 3)
    flat(ctx, darken(c, 0.25), line=1.5)
    roof = o.get("roof", (0.45, 0.3, 0.3))
    if o.get("gable", False):
        polygon(ctx, [(-w / 2, -h - 6), (0, -h - 70), (w / 2, -h - 6)])
        shaded(ctx, roof)
        circle(ctx, 0, -h - 32, 12)
        flat(ctx, o.get("glass", (0.62, 0.78, 0.9)), line=1.6)
    glass = o.get("glass", (0.62, 0.78, 0.9))
    lit = o.get("lit", ())
    rows = int((h - 110) // 70)
    for r in range(rows):
        y = -h + 30 + r * 70
        for k, x in enumerate((-w / 2 + 22, -18, w / 2 - 58)):
            rounded_rect(ctx, x - 4, y - 4, 44, 50, 4)
            flat(ctx, lighten(c, 0.35), line=1.2)
            gc = (1.0, 0.86, 0.45) if (r, k) in lit else glass
            rounded_rect(ctx, x, y, 36, 42, 3)
            g = cairo.LinearGradient(x, y, x + 36, y + 42)
            g.add_color_stop_rgb(0, *lighten(gc, 0.3))
            g.add_color_stop_rgb(1, *darken(gc, 0.1))
            ctx.set_source(g)
            ctx.fill_preserve()
            stroke(ctx, darken(c, 0.45), 1.6)
            line(ctx, x + 18, y, x + 18, y + 42, (1, 1, 1), 1.5, alpha=0.8)
            line(ctx, x, y + 18, x + 36, y + 18, (1, 1, 1), 1.5, alpha=0.8)
    if o.get("balcony", True) and rows >= 2:
        y = -h + 30 + 70 + 46
        rounded_rect(ctx, -34, y, 68, 6, 2)
        flat(ctx, (0.25, 0.25, 0.28), line=1)
        for x in range(-32, 34, 8):
            line(ctx, x, y, x, y - 20, (0.25, 0.25, 0.28), 1.6)
        line(ctx, -34, y - 20, 34, y - 20, (0.25, 0.25, 0.28), 2)
        for x in (-22, 0, 22):
            circle(ctx, x, y - 24, 6)
            flat(ctx, (0.85, 0.25, 0.35) if rng.random() < 0.5 else (0.95, 0.6, 0.2), line=1)
    # ground floor: door on the left, shop window on the right
    door = o.get("door", (0.3, 0.4, 0.55))
    rounded_rect(ctx, -w / 2 + 18, -80, 40, 80, 6)
    shaded(ctx, door)
    circle(ctx, -w / 2 + 50, -40, 2.5)
    flat(ctx, (0.95, 0.8, 0.3), line=0)
    rounded_rect(ctx, -10, -74, 84, 56, 3)
    flat(ctx, glass, line=2)
    gloss(ctx, 14, -58, 22, 10, 0.35)
    if o.get("awning", True):
        aw = o.get("awning_col", (0.85, 0.2, 0.25))
        polygon(ctx, [(-16, -96), (80, -96), (88, -74), (-24, -74)])
        flat(ctx, aw, line=1.5)
        for i in range(7):
            x0 = -16 + i * 96 / 7.0
            polygon(ctx, [(x0, -96), (x0 + 96 / 14.0, -96), (x0 + 96 / 14.0 + 1.5, -74),
                          (x0 - 1.5, -74)])
            flat(ctx, (1, 1, 1), line=0)
        for i in range(8):
            x0 = -24 + i * 14
            ctx.arc(x0 + 7, -74, 7, 0, math.pi)
            flat(ctx, aw, line=1.2)


@kind("streetlamp", (40, 190), parts=("light",), movable="h")
def streetlamp(ctx, it):
    c = it.opt["col"]
    if it.opt.get("light", True) and it.opt.get("night"):
        radial_glow(ctx, 0, -168, 70, (1.0, 0.9, 0.6), 0.5)
    rounded_rect(ctx, -10, -10, 20, 10, 3)
    flat(ctx, c)
    rounded_rect(ctx, -3, -160, 6, 152, 2)
    shaded(ctx, c, vertical=False)
    polygon(ctx, [(-14, -160), (14, -160), (10, -184), (-10, -184)])
    on = it.opt.get("light", True)
    flat(ctx, (1.0, 0.9, 0.55) if on else (0.55, 0.6, 0.65), line=1.5)
    polygon(ctx, [(-16, -184), (16, -184), (0, -196)])
    flat(ctx, c)


@kind("car", (150, 70), asym=True, movable="h", parts=("roofbox",))
def car(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 76, 8, 0.3)
    ctx.move_to(-72, -16)
    ctx.line_to(-72, -34)
    ctx.curve_to(-70, -42, -60, -44, -48, -44)
    ctx.line_to(-30, -64)
    ctx.curve_to(-26, -68, 20, -68, 26, -64)
    ctx.line_to(46, -44)
    ctx.curve_to(64, -44, 72, -38, 72, -26)
    ctx.line_to(72, -16)
    ctx.close_path()
    shaded(ctx, c)
    polygon(ctx, [(-24, -60), (-4, -60), (-4, -44), (-40, -44)])
    flat(ctx, (0.72, 0.86, 0.95), line=1.4)
    polygon(ctx, [(2, -60), (22, -60), (38, -44), (2, -44)])
    flat(ctx, (0.72, 0.86, 0.95), line=1.4)
    ellipse(ctx, 66, -34, 5, 4)
    flat(ctx, (1, 0.95, 0.7), line=1)
    rounded_rect(ctx, -74, -34, 8, 7, 2)
    flat(ctx, (0.9, 0.25, 0.2), line=1)
    if it.opt.get("roofbox", True) and it.opt.get("roofbox_col"):
        rounded_rect(ctx, -22, -78, 44, 10, 5)
        flat(ctx, it.opt["roofbox_col"])
    for x in (-42, 42):
        circle(ctx, x, -16, 15)
        flat(ctx, (0.18, 0.18, 0.2))
        circle(ctx, x, -16, 7)
        flat(ctx, (0.75, 0.75, 0.78), line=1)


@kind("hydrant", (30, 50), movable="h")
def hydrant(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 16, 3)
    rounded_rect(ctx, -14, -8, 28, 8, 2)
    shaded(ctx, c)
    rounded_rect(ctx, -10, -40, 20, 34, 4)
    shaded(ctx, c, vertical=False)
    ctx.arc(0, -40, 10, math.pi, 0)
    shaded(ctx, c)
    rounded_rect(ctx, -16, -30, 32, 8, 3)
    shaded(ctx, c)


@kind("mailbox", (44, 90), asym=True, movable="h")
def mailbox(ctx, it):
    c = it.opt["col"]
    rounded_rect(ctx, -4, -56, 8, 56, 2)
    flat(ctx, (0.35, 0.3, 0.28))
    ctx.move_to(-20, -56)
    ctx.line_to(-20, -76)
    ctx.arc(0, -76, 20, math.pi, 0)
    ctx.line_to(20, -56)
    ctx.close_path()
    shaded(ctx, c, vertical=False)
    rounded_rect(ctx, 20, -92, 4, 24, 1)
    flat(ctx, (0.9, 0.2, 0.2), line=1)
    rounded_rect(ctx, 16, -94, 14, 8, 1)
    flat(ctx, (0.9, 0.2, 0.2), line=1)


@kind("cat", (50, 50), asym=True, movable="h")
def cat(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 22, 4)
    ctx.move_to(-14, -6)
    ctx.curve_to(-34, -8, -34, -30, -26, -40)
    stroke(ctx, darken(c, 0.4), 6.5)
    ctx.move_to(-14, -6)
    ctx.curve_to(-34, -8, -34, -30, -26, -40)
    stroke(ctx, c, 4.2)
    smooth_closed(ctx, [(-18, 0), (-16, -22), (0, -32), (14, -20), (16, 0)])
    shaded(ctx, c)
    circle(ctx, 8, -34, 12)
    shaded(ctx, c)
    polygon(ctx, [(-2, -40), (-1, -52), (7, -44)])
    flat(ctx, c, line=1.4)
    polygon(ctx, [(10, -44), (17, -52), (19, -40)])
    flat(ctx, c, line=1.4)
    for x in (4, 13):
        ellipse(ctx, x, -35, 2, 2.6)
        flat(ctx, (0.15, 0.3, 0.15), line=0)
    polygon(ctx, [(7, -30), (10, -30), (8.5, -28)])
    flat(ctx, (0.9, 0.5, 0.5), line=0)


@kind("dog", (66, 56), asym=True, movable="h")
def dog(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 30, 5)
    for x in (-18, -10, 12, 20):
        rounded_rect(ctx, x - 3, -18, 7, 18, 3)
        flat(ctx, darken(c, 0.1), line=1)
    ellipse(ctx, 0, -24, 26, 12)
    shaded(ctx, c)
    line(ctx, -24, -28, -32, -40, darken(c, 0.4), 5)
    line(ctx, -24, -28, -32, -40, c, 3)
    circle(ctx, 24, -38, 12)
    shaded(ctx, c)
    ellipse(ctx, 34, -34, 8, 6)
    flat(ctx, lighten(c, 0.25), line=1)
    circle(ctx, 40, -36, 2.5)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    ellipse(ctx, 16, -38, 5, 10)
    flat(ctx, darken(c, 0.3), line=1)
    circle(ctx, 26, -42, 1.8)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    rounded_rect(ctx, 14, -30, 16, 4, 2)
    flat(ctx, it.opt.get("collar", (0.85, 0.15, 0.2)), line=0.8)


@kind("balloons", (60, 150), movable="hv", recolor="col")
def balloons(ctx, it):
    c = it.opt["col"]
    cols = [c, it.opt.get("col2", (0.3, 0.6, 0.95)), it.opt.get("col3", (1.0, 0.8, 0.2))]
    for (x, y), cc in zip(((-16, -118), (16, -122), (0, -138)), cols):
        ctx.move_to(0, 0)
        ctx.curve_to(x * 0.3, -40, x, -80, x, y + 20)
        stroke(ctx, (0.4, 0.4, 0.4), 1)
        ellipse(ctx, x, y, 16, 20)
        shaded(ctx, cc, vertical=False)
        gloss(ctx, x - 6, y - 8, 5, 7, 0.6)


@kind("planter", (90, 70), parts=("flowers",), movable="h")
def planter(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 46, 5)
    for x, y, r in ((-28, -40, 16), (-6, -50, 20), (20, -44, 18), (34, -34, 12)):
        circle(ctx, x, y, r)
    ctx.set_source_rgb(0.2, 0.4, 0.18)
    ctx.set_line_width(3)
    ctx.stroke_preserve()
    ctx.set_source_rgb(0.35, 0.62, 0.3)
    ctx.fill()
    if it.opt.get("flowers", True):
        for x, y in ((-26, -46), (-6, -58), (16, -52), (30, -38), (4, -40)):
            circle(ctx, x, y, 5)
            flat(ctx, it.opt.get("flower_col", (0.95, 0.4, 0.5)), line=1)
    polygon(ctx, [(-42, -30), (42, -30), (36, 0), (-36, 0)])
    shaded(ctx, c)


@kind("cafetable", (120, 150), parts=("cups",), movable="h")
def cafetable(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 50, 6)
    line(ctx, 0, -150, 0, -50, (0.6, 0.6, 0.62), 3)
    ctx.move_to(-60, -126)
    ctx.curve_to(-40, -158, 40, -158, 60, -126)
    ctx.close_path()
    shaded(ctx, c)
    for i in range(4):
        x = -60 + i * 30
        ctx.arc(x + 15, -126, 15, 0, math.pi)
        flat(ctx, c if i % 2 else lighten(c, 0.6), line=1.2)
    rounded_rect(ctx, -34, -52, 68, 6, 2)
    flat(ctx, (0.75, 0.75, 0.78))
    line(ctx, 0, -48, 0, -4, (0.4, 0.4, 0.42), 3)
    line(ctx, -14, 0, 14, 0, (0.4, 0.4, 0.42), 3)
    if it.opt.get("cups", True):
        for x in (-18, 12):
            rounded_rect(ctx, x, -64, 10, 12, 2)
            flat(ctx, (1, 1, 1), line=1.2)


@kind("bicycle", (110, 66), asym=True, movable="h")
def bicycle(ctx, it):
    c = it.opt["col"]
    for x in (-34, 34):
        circle(ctx, x, -22, 20)
        stroke(ctx, (0.2, 0.2, 0.22), 3.2)
        circle(ctx, x, -22, 3)
        flat(ctx, (0.5, 0.5, 0.5), line=0)
    ctx.move_to(-34, -22)
    ctx.line_to(-8, -22)
    ctx.line_to(20, -48)
    ctx.line_to(-16, -48)
    ctx.close_path()
    ctx.move_to(-8, -22)
    ctx.line_to(-18, -54)
    ctx.move_to(34, -22)
    ctx.line_to(22, -58)
    stroke(ctx, c, 4)
    rounded_rect(ctx, -26, -58, 16, 5, 2)
    flat(ctx, (0.2, 0.2, 0.22), line=0)
    line(ctx, 16, -60, 28, -60, (0.2, 0.2, 0.22), 3)


@kind("pigeon", (36, 30), asym=True, movable="h")
def pigeon(ctx, it):
    c = it.opt["col"]
    smooth_closed(ctx, [(-16, -12), (-4, -4), (10, -6), (14, -16), (6, -20), (-8, -18)])
    shaded(ctx, c)
    circle(ctx, 10, -22, 6)
    shaded(ctx, c)
    polygon(ctx, [(15, -23), (20, -21), (15, -20)])
    flat(ctx, (0.9, 0.7, 0.3), line=0.6)
    circle(ctx, 11, -23, 1.2)
    flat(ctx, (0.9, 0.3, 0.1), line=0)
    line(ctx, -2, -4, -2, 0, (0.85, 0.4, 0.4), 1.6)
    line(ctx, 4, -4, 4, 0, (0.85, 0.4, 0.4), 1.6)


@kind("bin", (40, 60), movable="h")
def bin(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 20, 4)
    polygon(ctx, [(-16, -52), (16, -52), (13, 0), (-13, 0)])
    shaded(ctx, c, vertical=False)
    for x in (-8, 0, 8):
        line(ctx, x, -46, x * 0.85, -6, darken(c, 0.3), 1.4)
    rounded_rect(ctx, -19, -58, 38, 8, 3)
    flat(ctx, darken(c, 0.1))


@kind("trafficlight", (30, 170), parts=("green",), movable="h")
def trafficlight(ctx, it):
    c = it.opt["col"]
    rounded_rect(ctx, -3, -110, 6, 110, 2)
    flat(ctx, (0.3, 0.3, 0.32))
    rounded_rect(ctx, -14, -170, 28, 64, 6)
    shaded(ctx, c, vertical=False)
    on = it.opt.get("green", True)
    for y, col, lit in ((-156, (0.9, 0.2, 0.2), not on), (-138, (0.95, 0.75, 0.2), False),
                        (-120, (0.2, 0.85, 0.35), on)):
        circle(ctx, 0, y, 7)
        flat(ctx, col if lit else darken(col, 0.65), line=1)
