"""Rooms, tables and market stalls: furniture, tableware, fruit and goods."""

import math
import random

import cairo

from .paint import (circle, darken, ellipse, flat, gloss, lighten, line, mix, polygon,
                    radial_glow, rounded_rect, shaded, shadow, smooth_closed, star, stroke,
                    vgradient)
from .scene import HEIGHT, WIDTH, kind, scenery


@scenery("room")
def room(ctx, it):
    """Wallpapered wall over a wooden floor."""
    o = it.opt
    floor_y = o["floor"]
    wall = o["wall"]
    vgradient(ctx, 0, 0, WIDTH, floor_y, [(0, darken(wall, 0.08)), (1, lighten(wall, 0.06))])
    style = o.get("pattern", "stripes")
    if style == "stripes":
        for x in range(0, WIDTH, 64):
            ctx.rectangle(x, 0, 26, floor_y)
        ctx.set_source_rgba(*lighten(wall, 0.25), 0.5)
        ctx.fill()
    elif style == "dots":
        for y in range(20, int(floor_y), 48):
            for x in range(20 + (y // 48 % 2) * 24, WIDTH, 48):
                star(ctx, x, y, 6, 2.5, 4)
        ctx.set_source_rgba(*lighten(wall, 0.35), 0.7)
        ctx.fill()
    rounded_rect(ctx, -4, floor_y - 26, WIDTH + 8, 26, 2)
    flat(ctx, o.get("skirting", (0.95, 0.93, 0.9)), line=1.5)
    wood = o["wood"]
    vgradient(ctx, 0, floor_y, WIDTH, HEIGHT - floor_y, [(0, darken(wood, 0.1)), (1, wood)])
    rng = random.Random(o["seed"])
    y = floor_y
    step = 26
    while y < HEIGHT:
        line(ctx, 0, y, WIDTH, y, darken(wood, 0.25), 1.4, alpha=0.7)
        off = rng.uniform(0, 200)
        for x in range(int(off) - 200, WIDTH, 200):
            line(ctx, x, y, x, y + step, darken(wood, 0.25), 1.2, alpha=0.6)
        y += step
        step *= 1.12


@kind("window", (220, 240), parts=("curtains",), recolor="curtain", movable=False,
      resizable=False, removable=False)
def window(ctx, it):
    o = it.opt
    frame = (0.96, 0.95, 0.92)
    rounded_rect(ctx, -110, -240, 220, 220, 6)
    flat(ctx, frame, line=2)
    view = o.get("view", "day")
    top, bottom = ((0.35, 0.6, 0.9), (0.75, 0.9, 1.0)) if view == "day" else \
        ((0.1, 0.12, 0.3), (0.35, 0.3, 0.55))
    vgradient(ctx, -98, -228, 196, 196, [(0, top), (1, bottom)])
    ctx.move_to(-98, -70)
    ctx.curve_to(-40, -110, 30, -80, 98, -100)
    ctx.line_to(98, -32)
    ctx.line_to(-98, -32)
    ctx.close_path()
    flat(ctx, (0.45, 0.72, 0.4) if view == "day" else (0.2, 0.3, 0.3), line=0)
    if view == "day":
        circle(ctx, 50, -180, 16)
        flat(ctx, (1, 0.9, 0.4), line=0)
    else:
        circle(ctx, 50, -180, 14)
        flat(ctx, (1, 0.97, 0.85), line=0)
    line(ctx, 0, -228, 0, -32, frame, 8)
    line(ctx, -98, -130, 98, -130, frame, 8)
    rounded_rect(ctx, -122, -28, 244, 14, 3)
    flat(ctx, frame, line=1.5)
    if o.get("curtains", True):
        c = o["curtain"]
        line(ctx, -130, -246, 130, -246, (0.5, 0.35, 0.25), 5)
        for s in (-1, 1):
            ctx.move_to(s * 130, -246)
            ctx.line_to(s * 86, -246)
            ctx.curve_to(s * 100, -170, s * 84, -100, s * 104, -40)
            ctx.line_to(s * 130, -40)
            ctx.close_path()
            shaded(ctx, c, vertical=False)
            for k in (1, 2):
                line(ctx, s * (130 - k * 12), -240, s * (128 - k * 11), -46, darken(c, 0.2), 1.4,
                     alpha=0.7)


@kind("sofa", (300, 140), asym=True, movable="h", parts=("cushions",))
def sofa(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 150, 12)
    for x in (-130, 124):
        rounded_rect(ctx, x, -14, 8, 14, 2)
        flat(ctx, (0.35, 0.25, 0.2))
    rounded_rect(ctx, -130, -130, 260, 80, 24)
    shaded(ctx, darken(c, 0.06))
    rounded_rect(ctx, -126, -72, 252, 58, 14)
    shaded(ctx, c)
    line(ctx, 0, -70, 0, -20, darken(c, 0.3), 1.5)
    for s in (-1, 1):
        rounded_rect(ctx, s * 150 - 22, -100, 44, 88, 18)
        shaded(ctx, c, vertical=False)
    if it.opt.get("cushions", True):
        for x, cc in ((-80, it.opt.get("cushion", (0.95, 0.8, 0.3))),):
            ctx.save()
            ctx.translate(x, -92)
            ctx.rotate(-0.15)
            rounded_rect(ctx, -30, -26, 60, 50, 14)
            shaded(ctx, cc)
            ctx.restore()


@kind("armchair", (140, 140), asym=True, movable="h")
def armchair(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 70, 10)
    for x in (-56, 50):
        rounded_rect(ctx, x, -14, 7, 14, 2)
        flat(ctx, (0.35, 0.25, 0.2))
    ctx.move_to(-50, -60)
    ctx.curve_to(-60, -150, 40, -160, 30, -60)
    ctx.close_path()
    shaded(ctx, darken(c, 0.06))
    rounded_rect(ctx, -56, -66, 112, 52, 14)
    shaded(ctx, c)
    for s in (-1, 1):
        rounded_rect(ctx, s * 62 - 14, -88, 28, 76, 12)
        shaded(ctx, c, vertical=False)


@kind("floorlamp", (80, 260), parts=("on",), movable="h")
def floorlamp(ctx, it):
    c = it.opt["col"]
    if it.opt.get("on", True):
        radial_glow(ctx, 0, -200, 110, (1, 0.92, 0.7), 0.35)
    ellipse(ctx, 0, -4, 26, 6)
    flat(ctx, (0.3, 0.28, 0.3))
    line(ctx, 0, -6, 0, -196, (0.3, 0.28, 0.3), 4)
    polygon(ctx, [(-28, -196), (28, -196), (18, -252), (-18, -252)])
    shaded(ctx, c if it.opt.get("on", True) else darken(c, 0.35), vertical=False)


@kind("tablelamp", (60, 90), parts=("on",), movable="h")
def tablelamp(ctx, it):
    c = it.opt["col"]
    if it.opt.get("on", True):
        radial_glow(ctx, 0, -62, 60, (1, 0.92, 0.7), 0.35)
    ellipse(ctx, 0, -20, 16, 20)
    shaded(ctx, it.opt.get("base", (0.35, 0.55, 0.7)), vertical=False)
    polygon(ctx, [(-26, -40), (26, -40), (16, -84), (-16, -84)])
    shaded(ctx, c if it.opt.get("on", True) else darken(c, 0.35), vertical=False)


@kind("sidetable", (120, 90), movable="h", removable=False)
def sidetable(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 60, 8)
    for x in (-50, 44):
        polygon(ctx, [(x, -80), (x + 6, -80), (x + 8 if x > 0 else x + 4, 0),
                      (x + 2 if x > 0 else x - 2, 0)])
        shaded(ctx, darken(c, 0.1), vertical=False)
    rounded_rect(ctx, -60, -90, 120, 14, 4)
    shaded(ctx, c)
    rounded_rect(ctx, -48, -76, 96, 22, 3)
    flat(ctx, darken(c, 0.08), line=1.5)
    circle(ctx, 0, -65, 3)
    flat(ctx, (0.9, 0.8, 0.4), line=0.8)


@kind("frame", (120, 96), anchor="centre", parts=("sun",), movable="hv")
def frame(ctx, it):
    c = it.opt["col"]
    rounded_rect(ctx, -60, -48, 120, 96, 4)
    shaded(ctx, c, vertical=False)
    vgradient(ctx, -48, -36, 96, 72, [(0, it.opt.get("sky", (0.55, 0.75, 0.95))),
                                        (1, (0.9, 0.95, 1.0))])
    ctx.move_to(-48, 10)
    ctx.curve_to(-20, -10, 10, 0, 48, -6)
    ctx.line_to(48, 36)
    ctx.line_to(-48, 36)
    ctx.close_path()
    flat(ctx, it.opt.get("hill", (0.4, 0.7, 0.35)), line=0)
    if it.opt.get("sun", True):
        circle(ctx, 22, -16, 9)
        flat(ctx, (1, 0.8, 0.3), line=0)
    rounded_rect(ctx, -48, -36, 96, 72, 1)
    stroke(ctx, darken(c, 0.4), 1.5)


@kind("wallclock", (70, 70), anchor="centre", movable="hv")
def wallclock(ctx, it):
    c = it.opt["col"]
    circle(ctx, 0, 0, 34)
    shaded(ctx, c)
    circle(ctx, 0, 0, 27)
    flat(ctx, (0.98, 0.97, 0.94), line=1.2)
    for i in range(12):
        a = i * math.pi / 6
        line(ctx, 22 * math.cos(a), 22 * math.sin(a), 25 * math.cos(a), 25 * math.sin(a),
             (0.3, 0.3, 0.3), 1.5)
    h = it.opt.get("hour", 2.0)
    line(ctx, 0, 0, 13 * math.sin(h * math.pi / 6), -13 * math.cos(h * math.pi / 6),
         (0.15, 0.15, 0.15), 3)
    line(ctx, 0, 0, 0, -20, (0.15, 0.15, 0.15), 2)


@kind("shelf", (240, 20), movable=False, removable=False, resizable=False, recolor=None)
def shelf(ctx, it):
    rounded_rect(ctx, -120, -14, 240, 14, 3)
    shaded(ctx, it.opt.get("col", (0.62, 0.44, 0.3)))
    for x in (-90, 80):
        polygon(ctx, [(x, 0), (x + 10, 0), (x + 10, 20)])
        flat(ctx, (0.5, 0.36, 0.25))


@kind("books", (90, 80), movable="h", asym=True)
def books(ctx, it):
    c = it.opt["col"]
    rng = random.Random(it.opt["seed"])
    x = -45
    palette = [c, it.opt.get("col2", (0.3, 0.5, 0.75)), (0.85, 0.75, 0.45), (0.4, 0.6, 0.4)]
    for i in range(5):
        w = rng.uniform(12, 18)
        h = rng.uniform(58, 80)
        if i == 4:
            ctx.save()
            ctx.translate(x + 4, 0)
            ctx.rotate(0.35)
            rounded_rect(ctx, 0, -h, w, h, 2)
            shaded(ctx, palette[i % 4], vertical=False)
            ctx.restore()
        else:
            rounded_rect(ctx, x, -h, w, h, 2)
            shaded(ctx, palette[i % 4], vertical=False)
            line(ctx, x + 2, -h + 10, x + w - 2, -h + 10, (1, 1, 1), 1.2, alpha=0.6)
        x += w + 1


@kind("plant", (90, 150), movable="h", asym=True)
def plant(ctx, it):
    c = it.opt["col"]
    leaf = it.opt.get("leaf", (0.3, 0.6, 0.3))
    shadow(ctx, 0, 0, 36, 6)
    for a, l in ((-1.1, 90), (-0.6, 120), (-0.2, 130), (0.3, 110), (0.8, 95), (1.2, 70)):
        ctx.save()
        ctx.translate(0, -48)
        ctx.rotate(a)
        ctx.move_to(0, 0)
        ctx.curve_to(-18, -l * 0.4, -12, -l * 0.8, 0, -l)
        ctx.curve_to(12, -l * 0.8, 18, -l * 0.4, 0, 0)
        shaded(ctx, leaf, vertical=False)
        line(ctx, 0, 0, 0, -l * 0.9, darken(leaf, 0.3), 1.2)
        ctx.restore()
    polygon(ctx, [(-30, -52), (30, -52), (22, 0), (-22, 0)])
    shaded(ctx, c, vertical=False)
    rounded_rect(ctx, -34, -58, 68, 12, 3)
    shaded(ctx, lighten(c, 0.1))


@kind("rug", (360, 60), movable="h", resizable=False, parts=("pattern",))
def rug(ctx, it):
    c = it.opt["col"]
    ellipse(ctx, 0, -30, 180, 30)
    flat(ctx, c, line=2)
    ellipse(ctx, 0, -30, 150, 22)
    stroke(ctx, lighten(c, 0.4), 3)
    if it.opt.get("pattern", True):
        for x in (-100, -50, 0, 50, 100):
            star(ctx, x, -30, 9, 4, 4)
            flat(ctx, lighten(c, 0.5), line=0)


@kind("teddy", (60, 70), asym=True, movable="h")
def teddy(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 28, 5)
    for s in (-1, 1):
        ellipse(ctx, s * 16, -8, 10, 8)
        shaded(ctx, c)
    ellipse(ctx, 0, -26, 20, 20)
    shaded(ctx, c)
    ellipse(ctx, 0, -22, 11, 11)
    flat(ctx, lighten(c, 0.35), line=0)
    for s in (-1, 1):
        circle(ctx, s * 14, -62, 7)
        shaded(ctx, c)
    circle(ctx, 0, -52, 15)
    shaded(ctx, c)
    ellipse(ctx, 0, -48, 6, 5)
    flat(ctx, lighten(c, 0.4), line=0)
    circle(ctx, 0, -50, 2)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    for s in (-1, 1):
        circle(ctx, s * 6, -56, 1.8)
        flat(ctx, (0.1, 0.1, 0.1), line=0)
    polygon(ctx, [(-8, -38), (0, -34), (8, -38), (8, -32), (0, -36), (-8, -32)])
    flat(ctx, it.opt.get("bow", (0.85, 0.2, 0.3)), line=1)


@kind("ball", (44, 44), movable="h")
def ball(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 20, 4)
    circle(ctx, 0, -21, 21)
    shaded(ctx, c)
    ctx.save()
    circle(ctx, 0, -21, 21)
    ctx.clip()
    for a in (0.0, 2.1, 4.2):
        ctx.save()
        ctx.translate(0, -21)
        ctx.rotate(a)
        ctx.rectangle(-4, -22, 8, 44)
        ctx.restore()
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.fill()
    ctx.restore()
    circle(ctx, 0, -21, 21)
    stroke(ctx, darken(c, 0.45), 2)
    gloss(ctx, -7, -29, 7, 5, 0.6)


@kind("cushion", (70, 50), movable="h")
def cushion(ctx, it):
    c = it.opt["col"]
    smooth_closed(ctx, [(-34, -4), (-30, -44), (0, -40), (30, -46), (34, -4), (0, -8)])
    shaded(ctx, c)
    circle(ctx, 0, -24, 3)
    flat(ctx, darken(c, 0.3), line=0)


# --- tableware and food --------------------------------------------------------------------------

@scenery("tablescene")
def tablescene(ctx, it):
    """A wall behind a table with a cloth, seen from the front."""
    o = it.opt
    top = o["top"]
    wall = o["wall"]
    g = cairo.RadialGradient(WIDTH * 0.4, top * 0.4, 50, WIDTH * 0.5, top * 0.5, WIDTH * 0.8)
    g.add_color_stop_rgb(0, *lighten(wall, 0.12))
    g.add_color_stop_rgb(1, *darken(wall, 0.18))
    ctx.set_source(g)
    ctx.rectangle(0, 0, WIDTH, top)
    ctx.fill()
    cloth = o["cloth"]
    vgradient(ctx, 0, top, WIDTH, HEIGHT - top, [(0, lighten(cloth, 0.08)), (1, darken(cloth, 0.1))])
    if o.get("checks", True):
        for x in range(0, WIDTH + 60, 60):
            ctx.rectangle(x, top, 30, HEIGHT - top)
        ctx.set_source_rgba(1, 1, 1, 0.22)
        ctx.fill()
        y = top
        while y < HEIGHT:
            ctx.rectangle(0, y, WIDTH, 15 + (y - top) * 0.12)
            y += 30 + (y - top) * 0.24
        ctx.set_source_rgba(1, 1, 1, 0.22)
        ctx.fill()
    line(ctx, 0, top, WIDTH, top, darken(cloth, 0.25), 3)


@kind("vase", (80, 210), parts=("flowers",), movable="h", asym=True)
def vase(ctx, it):
    c = it.opt["col"]
    rng = random.Random(it.opt["seed"])
    shadow(ctx, 0, 0, 36, 6)
    if it.opt.get("flowers", True):
        fc = it.opt.get("flower_col", (0.95, 0.4, 0.5))
        heads = [(-34, -170), (-8, -196), (22, -182), (40, -150), (-40, -136), (6, -160)]
        for x, y in heads:
            ctx.move_to(0, -80)
            ctx.curve_to(x * 0.3, -110, x * 0.8, y + 30, x, y)
            stroke(ctx, (0.3, 0.55, 0.25), 2.4)
        for x, y in ((-22, -120), (20, -124)):
            ellipse(ctx, x, y, 10, 5)
            flat(ctx, (0.35, 0.62, 0.3), line=1)
        for i, (x, y) in enumerate(heads):
            cc = fc if i % 2 == 0 else it.opt.get("flower_col2", (1, 0.85, 0.3))
            for k in range(5):
                a = k * 2 * math.pi / 5 + rng.uniform(0, 1)
                circle(ctx, x + 8 * math.cos(a), y + 8 * math.sin(a), 7)
            flat(ctx, cc, line=1.2)
            circle(ctx, x, y, 4)
            flat(ctx, (0.95, 0.75, 0.2), line=0.8)
    ctx.move_to(-14, -96)
    ctx.curve_to(-14, -70, -40, -60, -36, -30)
    ctx.curve_to(-34, -8, -20, 0, 0, 0)
    ctx.curve_to(20, 0, 34, -8, 36, -30)
    ctx.curve_to(40, -60, 14, -70, 14, -96)
    ctx.close_path()
    shaded(ctx, c, vertical=False)
    ctx.move_to(-34, -40)
    ctx.curve_to(-10, -30, 10, -30, 34, -40)
    stroke(ctx, lighten(c, 0.45), 3, alpha=0.8)
    gloss(ctx, -16, -46, 6, 14, 0.45)


@kind("fruitbowl", (170, 100), parts=("grapes",), movable="h", recolor="col")
def fruitbowl(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 70, 8)
    fruits = [(-40, -52, 20, (0.85, 0.2, 0.15)), (-6, -62, 22, (1.0, 0.6, 0.15)),
              (30, -54, 20, (0.55, 0.78, 0.25)), (10, -44, 18, (0.95, 0.85, 0.25))]
    if it.opt.get("grapes", True):
        for gx, gy in ((-22, -70), (-14, -74), (-18, -64), (-26, -62), (-10, -66), (-20, -56)):
            circle(ctx, gx, gy, 7)
            shaded(ctx, (0.5, 0.3, 0.6), line=1.2)
    for x, y, r, cc in fruits:
        circle(ctx, x, y, r)
        shaded(ctx, cc, line=1.6)
        gloss(ctx, x - r * 0.35, y - r * 0.35, r * 0.3, r * 0.22, 0.55)
    ctx.move_to(-80, -46)
    ctx.curve_to(-70, -6, 70, -6, 80, -46)
    ctx.close_path()
    shaded(ctx, c)
    ellipse(ctx, 0, -4, 26, 5)
    flat(ctx, darken(c, 0.1))


@kind("apple", (40, 44), movable="h", asym=True)
def apple(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 18, 3)
    ctx.move_to(0, -32)
    ctx.curve_to(-12, -42, -24, -30, -20, -16)
    ctx.curve_to(-16, -2, -6, 0, 0, -4)
    ctx.curve_to(6, 0, 16, -2, 20, -16)
    ctx.curve_to(24, -30, 12, -42, 0, -32)
    ctx.close_path()
    shaded(ctx, c)
    line(ctx, 0, -32, 3, -42, (0.4, 0.25, 0.15), 2.4)
    ellipse(ctx, 9, -40, 7, 3.2)
    flat(ctx, (0.35, 0.62, 0.25), line=1)
    gloss(ctx, -9, -24, 4, 6, 0.55)


@kind("pear", (40, 60), movable="h", asym=True)
def pear(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 18, 3)
    ctx.move_to(0, -50)
    ctx.curve_to(-10, -50, -8, -34, -16, -24)
    ctx.curve_to(-26, -10, -14, 0, 0, 0)
    ctx.curve_to(14, 0, 26, -10, 16, -24)
    ctx.curve_to(8, -34, 10, -50, 0, -50)
    ctx.close_path()
    shaded(ctx, c, vertical=False)
    line(ctx, 0, -50, -3, -58, (0.4, 0.25, 0.15), 2.2)
    gloss(ctx, -7, -18, 4, 7, 0.5)


@kind("lemon", (44, 30), movable="h")
def lemon(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 20, 3)
    ellipse(ctx, 0, -14, 20, 13)
    shaded(ctx, c)
    polygon(ctx, [(19, -16), (24, -14), (19, -12)])
    flat(ctx, c, line=1)
    gloss(ctx, -6, -20, 6, 3, 0.5)


@kind("cherries", (44, 50), movable="h", asym=True)
def cherries(ctx, it):
    c = it.opt["col"]
    ctx.move_to(-10, -10)
    ctx.curve_to(-8, -30, 0, -40, 6, -46)
    ctx.move_to(12, -12)
    ctx.curve_to(12, -30, 8, -40, 6, -46)
    stroke(ctx, (0.35, 0.5, 0.2), 2)
    ellipse(ctx, 14, -46, 9, 4)
    flat(ctx, (0.35, 0.62, 0.25), line=1)
    for x in (-10, 12):
        circle(ctx, x, -10, 10)
        shaded(ctx, c)
        gloss(ctx, x - 3, -14, 3, 2.4, 0.7)


@kind("teapot", (130, 100), asym=True, movable="h", parts=("lid",))
def teapot(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 52, 7)
    ctx.move_to(40, -50)
    ctx.curve_to(66, -52, 62, -80, 76, -86)
    ctx.line_to(80, -80)
    ctx.curve_to(70, -70, 72, -30, 36, -26)
    ctx.close_path()
    shaded(ctx, c)
    ctx.move_to(-44, -70)
    ctx.curve_to(-76, -76, -76, -26, -42, -30)
    stroke(ctx, darken(c, 0.45), 10)
    ctx.move_to(-44, -70)
    ctx.curve_to(-76, -76, -76, -26, -42, -30)
    stroke(ctx, c, 6)
    ellipse(ctx, 0, -42, 48, 40)
    shaded(ctx, c, vertical=False)
    if it.opt.get("lid", True):
        ellipse(ctx, 0, -80, 28, 6)
        shaded(ctx, darken(c, 0.05))
        circle(ctx, 0, -88, 6)
        shaded(ctx, it.opt.get("knob", (0.95, 0.85, 0.3)))
    ctx.move_to(-40, -46)
    ctx.curve_to(-20, -36, 20, -36, 40, -46)
    stroke(ctx, it.opt.get("band", (1, 1, 1)), 4, alpha=0.9)
    gloss(ctx, -20, -56, 9, 14, 0.4)


@kind("cup", (70, 50), asym=True, movable="h", parts=("steam",))
def cup(ctx, it):
    c = it.opt["col"]
    ellipse(ctx, 0, -4, 34, 6)
    flat(ctx, lighten(c, 0.5))
    ctx.move_to(24, -34)
    ctx.curve_to(42, -38, 42, -16, 20, -14)
    stroke(ctx, darken(c, 0.45), 7)
    ctx.move_to(24, -34)
    ctx.curve_to(42, -38, 42, -16, 20, -14)
    stroke(ctx, c, 4)
    ctx.move_to(-26, -40)
    ctx.curve_to(-26, -10, -14, -6, 0, -6)
    ctx.curve_to(14, -6, 26, -10, 26, -40)
    ctx.close_path()
    shaded(ctx, c, vertical=False)
    ellipse(ctx, 0, -40, 26, 5)
    flat(ctx, (0.45, 0.28, 0.18), line=1.4)
    if it.opt.get("steam", True):
        for x in (-8, 6):
            ctx.move_to(x, -50)
            ctx.curve_to(x - 8, -60, x + 8, -68, x, -80)
            stroke(ctx, (1, 1, 1), 3, alpha=0.7)


@kind("bookstack", (120, 70), movable="h", asym=True)
def bookstack(ctx, it):
    c = it.opt["col"]
    cols = [c, it.opt.get("col2", (0.3, 0.45, 0.7)), (0.85, 0.75, 0.5)]
    y = 0
    for i, (w, h, dx) in enumerate(((116, 20, 0), (104, 18, -6), (96, 22, 6))):
        rounded_rect(ctx, -w / 2 + dx, y - h, w, h, 3)
        shaded(ctx, cols[i])
        rounded_rect(ctx, -w / 2 + dx + 4, y - h + 3, w - 12, h - 6, 1)
        flat(ctx, (0.98, 0.96, 0.9), line=0)
        ctx.rectangle(-w / 2 + dx, y - h, 12, h)
        flat(ctx, cols[i], line=0)
        y -= h


@kind("candle", (40, 120), parts=("flame",), movable="h")
def candle(ctx, it):
    c = it.opt["col"]
    if it.opt.get("flame", True):
        radial_glow(ctx, 0, -100, 50, (1, 0.85, 0.5), 0.4)
    ellipse(ctx, 0, -4, 20, 5)
    flat(ctx, (0.8, 0.7, 0.35))
    rounded_rect(ctx, -10, -84, 20, 80, 3)
    shaded(ctx, c, vertical=False)
    line(ctx, 0, -84, 0, -90, (0.2, 0.2, 0.2), 1.6)
    if it.opt.get("flame", True):
        ctx.move_to(0, -112)
        ctx.curve_to(8, -100, 7, -90, 0, -88)
        ctx.curve_to(-7, -90, -8, -100, 0, -112)
        flat(ctx, (1, 0.75, 0.2), line=1)


@kind("bottle", (44, 150), movable="h", parts=("label",))
def bottle(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 20, 4)
    ctx.move_to(-7, -146)
    ctx.line_to(-7, -110)
    ctx.curve_to(-20, -100, -20, -92, -20, -80)
    ctx.line_to(-20, -4)
    ctx.curve_to(-20, 0, 20, 0, 20, -4)
    ctx.line_to(20, -80)
    ctx.curve_to(20, -92, 20, -100, 7, -110)
    ctx.line_to(7, -146)
    ctx.close_path()
    shaded(ctx, c, vertical=False)
    rounded_rect(ctx, -8, -152, 16, 10, 2)
    flat(ctx, (0.6, 0.4, 0.25))
    if it.opt.get("label", True):
        rounded_rect(ctx, -20, -66, 40, 34, 2)
        flat(ctx, it.opt.get("label_col", (0.96, 0.92, 0.8)), line=1.2)
    gloss(ctx, -10, -70, 4, 26, 0.4)


@kind("cheese", (90, 60), asym=True, movable="h")
def cheese(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 44, 5)
    polygon(ctx, [(-44, 0), (-44, -34), (40, -56), (44, -22), (44, 0)])
    shaded(ctx, c)
    polygon(ctx, [(-44, -34), (40, -56), (44, -22)])
    flat(ctx, lighten(c, 0.2), line=1.4)
    for x, y, r in ((-24, -14, 6), (0, -22, 5), (24, -10, 7), (14, -34, 4)):
        circle(ctx, x, y, r)
        flat(ctx, darken(c, 0.15), line=0)


@kind("bread", (110, 50), asym=True, movable="h")
def bread(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 54, 6)
    ctx.move_to(-54, -6)
    ctx.curve_to(-60, -44, 50, -54, 54, -14)
    ctx.curve_to(56, 0, -50, 4, -54, -6)
    ctx.close_path()
    shaded(ctx, c)
    for x in (-26, -2, 22):
        ctx.move_to(x - 6, -24)
        ctx.curve_to(x, -36, x + 6, -38, x + 10, -40)
        stroke(ctx, lighten(c, 0.45), 4)


@kind("jar", (60, 80), movable="h", parts=("lid",))
def jar(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 26, 4)
    rounded_rect(ctx, -26, -64, 52, 64, 10)
    shaded(ctx, c, vertical=False)
    if it.opt.get("lid", True):
        rounded_rect(ctx, -24, -78, 48, 16, 4)
        shaded(ctx, it.opt.get("lid_col", (0.9, 0.3, 0.3)))
    rounded_rect(ctx, -16, -44, 32, 20, 2)
    flat(ctx, (0.98, 0.96, 0.88), line=1)
    gloss(ctx, -14, -40, 4, 14, 0.4)


@kind("plate", (120, 20), movable="h", recolor="col")
def plate(ctx, it):
    c = it.opt["col"]
    ellipse(ctx, 0, -10, 60, 12)
    shaded(ctx, c)
    ellipse(ctx, 0, -11, 40, 7)
    stroke(ctx, darken(c, 0.15), 1.5)


# --- market --------------------------------------------------------------------------------------

@kind("stall", (300, 300), recolor="col", movable=False, removable=False, resizable=False)
def stall(ctx, it):
    c = it.opt["col"]
    wood = (0.62, 0.42, 0.26)
    for x in (-140, 132):
        rounded_rect(ctx, x, -290, 8, 290, 2)
        shaded(ctx, wood, vertical=False)
    rounded_rect(ctx, -150, -110, 300, 110, 4)
    shaded(ctx, wood)
    for x in range(-150, 150, 30):
        line(ctx, x, -110, x, 0, darken(wood, 0.25), 1.2, alpha=0.7)
    rounded_rect(ctx, -156, -118, 312, 14, 3)
    shaded(ctx, lighten(wood, 0.1))
    polygon(ctx, [(-160, -300), (160, -300), (172, -250), (-172, -250)])
    flat(ctx, c, line=2)
    for i in range(8):
        x0 = -160 + i * 40
        polygon(ctx, [(x0 + 20, -300), (x0 + 40, -300), (x0 + 43, -250), (x0 + 21.5, -250)])
        flat(ctx, it.opt.get("col2", (1, 1, 1)), line=0)
    for i in range(12):
        x0 = -172 + i * 344 / 12.0
        ctx.arc(x0 + 344 / 24.0, -250, 344 / 24.0, 0, math.pi)
        flat(ctx, c if i % 2 == 0 else it.opt.get("col2", (1, 1, 1)), line=1.4)


@kind("crate", (110, 70), movable="h", recolor="fruit")
def crate(ctx, it):
    """A wooden crate heaped with one kind of fruit."""
    fc = it.opt["fruit"]
    rng = random.Random(it.opt["seed"])
    r = it.opt.get("r", 12)
    for row in range(3):
        y = -50 - row * r * 1.2
        n = 4 - row
        for i in range(n):
            x = -36 + (i + row * 0.5) * 24 + rng.uniform(-2, 2)
            circle(ctx, x, y, r)
            shaded(ctx, fc, line=1.4)
            gloss(ctx, x - 4, y - 4, 3.5, 2.5, 0.5)
    c = it.opt.get("col", (0.72, 0.52, 0.32))
    rounded_rect(ctx, -55, -56, 110, 56, 3)
    shaded(ctx, c)
    for y in (-40, -22):
        line(ctx, -55, y, 55, y, darken(c, 0.3), 1.4)
    rounded_rect(ctx, -30, -38, 60, 16, 2)
    flat(ctx, (0.96, 0.94, 0.86), line=1)


@kind("basket", (100, 70), movable="h", parts=("handle",))
def basket(ctx, it):
    c = it.opt["col"]
    if it.opt.get("handle", True):
        ctx.move_to(-40, -40)
        ctx.curve_to(-40, -100, 40, -100, 40, -40)
        stroke(ctx, darken(c, 0.45), 7)
        ctx.move_to(-40, -40)
        ctx.curve_to(-40, -100, 40, -100, 40, -40)
        stroke(ctx, c, 4)
    for x, y, cc in ((-22, -48, it.opt.get("goods", (0.9, 0.3, 0.2))), (2, -52, (1, 0.7, 0.2)),
                     (24, -46, it.opt.get("goods", (0.9, 0.3, 0.2)))):
        circle(ctx, x, y, 13)
        shaded(ctx, cc, line=1.4)
    polygon(ctx, [(-48, -44), (48, -44), (38, 0), (-38, 0)])
    shaded(ctx, c)
    for y in (-32, -18):
        line(ctx, -46, y, 46, y, darken(c, 0.3), 1.6)
    for x in range(-36, 40, 12):
        line(ctx, x, -44, x * 0.82, 0, darken(c, 0.2), 1.2)


@kind("barrel", (80, 100), movable="h", parts=("hoops",))
def barrel(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 40, 6)
    ctx.move_to(-32, -96)
    ctx.curve_to(-44, -60, -44, -36, -32, 0)
    ctx.line_to(32, 0)
    ctx.curve_to(44, -36, 44, -60, 32, -96)
    ctx.close_path()
    shaded(ctx, c, vertical=False)
    for x in (-16, 0, 16):
        line(ctx, x, -94, x * 1.1, -2, darken(c, 0.25), 1.2)
    if it.opt.get("hoops", True):
        for y in (-80, -18):
            line(ctx, -38, y, 38, y, (0.35, 0.35, 0.38), 4)
    ellipse(ctx, 0, -96, 32, 7)
    flat(ctx, lighten(c, 0.15))


@kind("watermelon", (80, 56), movable="h", asym=True)
def watermelon(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 38, 5)
    ellipse(ctx, 0, -26, 38, 26)
    shaded(ctx, c)
    for x in (-20, -6, 8, 22):
        ctx.move_to(x, -50)
        ctx.curve_to(x - 6, -36, x - 6, -16, x, -2)
        stroke(ctx, darken(c, 0.35), 3)


@kind("pumpkin", (80, 64), movable="h")
def pumpkin(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 38, 5)
    for x, rx in ((-20, 20), (20, 20), (0, 22)):
        ellipse(ctx, x, -28, rx, 28)
        shaded(ctx, c, vertical=False)
    rounded_rect(ctx, -4, -66, 8, 14, 2)
    flat(ctx, (0.4, 0.55, 0.2))


@kind("lantern", (40, 80), anchor="centre", movable="h", parts=("lit",))
def lantern(ctx, it):
    c = it.opt["col"]
    lit = it.opt.get("lit", True)
    if lit:
        radial_glow(ctx, 0, 6, 46, (1, 0.85, 0.5), 0.35)
    line(ctx, 0, -40, 0, -26, (0.3, 0.3, 0.3), 1.4)
    ellipse(ctx, 0, 6, 18, 24)
    shaded(ctx, c if lit else darken(c, 0.4), vertical=False)
    for y in (-14, 26):
        rounded_rect(ctx, -10, y - 3, 20, 6, 2)
        flat(ctx, (0.3, 0.28, 0.26))
    for x in (-8, 0, 8):
        line(ctx, x, -14, x, 26, darken(c, 0.3), 1, alpha=0.6)


@kind("bunting", (WIDTH, 60), anchor="centre", recolor=None, movable=False, removable=False,
      resizable=False)
def bunting(ctx, it):
    rng = random.Random(it.opt["seed"])
    cols = it.opt["cols"]
    ctx.move_to(-WIDTH / 2, -20)
    ctx.curve_to(-WIDTH / 4, 20, WIDTH / 4, 20, WIDTH / 2, -20)
    stroke(ctx, (0.35, 0.3, 0.28), 2)
    for i in range(22):
        t = (i + 0.5) / 22.0
        x = -WIDTH / 2 + t * WIDTH
        y = -20 + 30 * math.sin(t * math.pi)
        polygon(ctx, [(x - 14, y), (x + 14, y), (x, y + 28)])
        flat(ctx, cols[i % len(cols)], line=1.2)
    del rng


@kind("sign", (90, 110), movable="h", asym=True, parts=("star",))
def sign(ctx, it):
    c = it.opt["col"]
    for x in (-34, 28):
        line(ctx, x + 3, -70, x, 0, (0.5, 0.35, 0.22), 4)
    rounded_rect(ctx, -40, -110, 80, 60, 5)
    flat(ctx, (0.55, 0.4, 0.26))
    rounded_rect(ctx, -34, -104, 68, 48, 3)
    flat(ctx, c, line=1)
    for y in (-92, -80, -68):
        line(ctx, -24, y, 16 if y != -80 else 4, y, (0.95, 0.95, 0.9), 2.5, alpha=0.9)
    if it.opt.get("star", True):
        star(ctx, 22, -70, 8, 3.5)
        flat(ctx, (1, 0.85, 0.3), line=0.8)


@kind("flowerbucket", (70, 110), movable="h", recolor="flower_col")
def flowerbucket(ctx, it):
    fc = it.opt["flower_col"]
    rng = random.Random(it.opt["seed"])
    for i in range(7):
        x = rng.uniform(-24, 24)
        y = -70 - rng.uniform(0, 34)
        line(ctx, x * 0.3, -50, x, y, (0.3, 0.55, 0.25), 2)
        for k in range(5):
            a = k * 2 * math.pi / 5
            circle(ctx, x + 6 * math.cos(a), y + 6 * math.sin(a), 5)
        flat(ctx, fc if i % 3 else lighten(fc, 0.45), line=1)
    c = it.opt.get("col", (0.6, 0.62, 0.66))
    polygon(ctx, [(-30, -56), (30, -56), (22, 0), (-22, 0)])
    shaded(ctx, c, vertical=False)
    line(ctx, -29, -46, 29, -46, darken(c, 0.25), 2)


@kind("scales", (90, 90), movable="h", asym=True)
def scales(ctx, it):
    c = it.opt["col"]
    rounded_rect(ctx, -30, -20, 60, 20, 4)
    shaded(ctx, c)
    rounded_rect(ctx, -6, -60, 12, 42, 2)
    shaded(ctx, c, vertical=False)
    circle(ctx, 0, -58, 16)
    flat(ctx, (0.98, 0.97, 0.94), line=1.5)
    line(ctx, 0, -58, 8, -66, (0.85, 0.2, 0.2), 1.6)
    ctx.move_to(-44, -78)
    ctx.curve_to(-40, -66, 40, -66, 44, -78)
    ctx.close_path()
    shaded(ctx, lighten(c, 0.2))
