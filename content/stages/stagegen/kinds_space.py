"""Outer space, and the garden things not found elsewhere."""

import math
import random

import cairo

from .paint import (circle, darken, ellipse, flat, gloss, lighten, line, mix, polygon,
                    radial_glow, rounded_rect, shaded, shadow, smooth_closed, star, stroke,
                    vgradient)
from .scene import HEIGHT, WIDTH, kind, scenery


@scenery("space")
def space(ctx, it):
    o = it.opt
    g = cairo.RadialGradient(o["nx"], o["ny"], 20, WIDTH / 2, HEIGHT / 2, WIDTH * 0.75)
    g.add_color_stop_rgb(0, *o["nebula"])
    g.add_color_stop_rgb(0.45, *o["mid"])
    g.add_color_stop_rgb(1, *o["dark"])
    ctx.set_source(g)
    ctx.paint()
    rng = random.Random(o["seed"])
    for _ in range(3):
        x, y = rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT)
        radial_glow(ctx, x, y, rng.uniform(120, 260), lighten(o["nebula"], 0.2), 0.18)


@kind("planet", (160, 160), anchor="centre", parts=("ring",), movable="hv")
def planet(ctx, it):
    c = it.opt["col"]
    ring = it.opt.get("ring", True) and it.opt.get("has_ring", True)
    rc = it.opt.get("ring_col", (0.95, 0.85, 0.6))
    if ring:
        ctx.save()
        ctx.rotate(-0.35)
        ellipse(ctx, 0, 0, 92, 22)
        ellipse(ctx, 0, 0, 70, 14)
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        ctx.set_source_rgba(*rc, 0.9)
        ctx.fill()
        ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
        ctx.restore()
    circle(ctx, 0, 0, 56)
    g = cairo.RadialGradient(-20, -22, 6, 0, 0, 60)
    g.add_color_stop_rgb(0, *lighten(c, 0.4))
    g.add_color_stop_rgb(0.7, *c)
    g.add_color_stop_rgb(1, *darken(c, 0.4))
    ctx.set_source(g)
    ctx.fill()
    ctx.save()
    circle(ctx, 0, 0, 56)
    ctx.clip()
    for y, w in ((-24, 10), (2, 14), (28, 8)):
        ctx.rectangle(-60, y, 120, w)
    ctx.set_source_rgba(*darken(c, 0.2), 0.45)
    ctx.fill()
    ctx.restore()
    if ring:
        ctx.save()
        ctx.rotate(-0.35)
        ctx.rectangle(-100, 0, 200, 30)
        ctx.clip()
        ellipse(ctx, 0, 0, 92, 22)
        ellipse(ctx, 0, 0, 70, 14)
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        ctx.set_source_rgba(*rc, 0.95)
        ctx.fill()
        ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
        ctx.restore()


@kind("rocket", (70, 170), anchor="centre", asym=True, movable="hv", parts=("flame",))
def rocket(ctx, it):
    c = it.opt["col"]
    ctx.save()
    ctx.rotate(it.opt.get("tilt", 0.5))
    if it.opt.get("flame", True):
        ctx.move_to(-12, 52)
        ctx.curve_to(-14, 70, -4, 84, 0, 96)
        ctx.curve_to(4, 84, 14, 70, 12, 52)
        ctx.close_path()
        flat(ctx, (1, 0.6, 0.15), line=0)
        ctx.move_to(-6, 52)
        ctx.curve_to(-6, 62, -2, 70, 0, 78)
        ctx.curve_to(2, 70, 6, 62, 6, 52)
        ctx.close_path()
        flat(ctx, (1, 0.95, 0.5), line=0)
    for s in (-1, 1):
        polygon(ctx, [(s * 18, 14), (s * 34, 46), (s * 34, 58), (s * 16, 46)])
        shaded(ctx, it.opt.get("fin", (0.85, 0.2, 0.2)))
    ctx.move_to(0, -80)
    ctx.curve_to(30, -50, 24, 20, 18, 52)
    ctx.line_to(-18, 52)
    ctx.curve_to(-24, 20, -30, -50, 0, -80)
    ctx.close_path()
    shaded(ctx, c, vertical=False)
    circle(ctx, 0, -18, 11)
    flat(ctx, (0.55, 0.8, 0.95), line=3)
    # a porthole off the axis, so a mirrored rocket shows
    circle(ctx, 8, 18, 5)
    flat(ctx, (0.55, 0.8, 0.95), line=1.6)
    ctx.restore()


@kind("astronaut", (70, 100), anchor="centre", asym=True, movable="hv")
def astronaut(ctx, it):
    c = it.opt["col"]
    suit = (0.96, 0.96, 0.98)
    rounded_rect(ctx, -30, -10, 20, 44, 8)
    shaded(ctx, c)
    for x, y, a in ((-22, 0, 0.7), (22, -4, -0.9)):
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(a)
        rounded_rect(ctx, -7, 0, 14, 30, 7)
        shaded(ctx, suit)
        ctx.restore()
    for x in (-10, 10):
        rounded_rect(ctx, x - 8, 18, 16, 30, 7)
        shaded(ctx, suit)
    rounded_rect(ctx, -20, -12, 40, 40, 12)
    shaded(ctx, suit)
    rounded_rect(ctx, -8, 0, 16, 10, 2)
    flat(ctx, c, line=1)
    circle(ctx, 0, -26, 20)
    shaded(ctx, suit)
    ellipse(ctx, 3, -26, 13, 10)
    g = cairo.LinearGradient(-10, -36, 16, -16)
    g.add_color_stop_rgb(0, 0.5, 0.75, 0.95)
    g.add_color_stop_rgb(1, 0.15, 0.25, 0.5)
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx, (0.3, 0.3, 0.35), 1.6)
    gloss(ctx, -2, -31, 5, 3, 0.7)


@kind("satellite", (130, 60), anchor="centre", asym=True, movable="hv")
def satellite(ctx, it):
    c = it.opt["col"]
    for x in (-62, 22):
        rounded_rect(ctx, x, -14, 40, 28, 2)
        flat(ctx, (0.25, 0.35, 0.7), line=1.5)
        for k in (1, 2, 3):
            line(ctx, x + k * 10, -14, x + k * 10, 14, (0.55, 0.65, 0.9), 1)
    line(ctx, -22, 0, 22, 0, (0.6, 0.6, 0.62), 3)
    rounded_rect(ctx, -14, -18, 28, 36, 4)
    shaded(ctx, c, vertical=False)
    ctx.move_to(8, -18)
    ctx.curve_to(14, -36, 30, -40, 34, -30)
    stroke(ctx, (0.8, 0.8, 0.82), 2.4)
    circle(ctx, 34, -30, 4)
    flat(ctx, (0.95, 0.3, 0.3), line=1)


@kind("ufo", (120, 80), anchor="centre", movable="hv", parts=("lights",))
def ufo(ctx, it):
    c = it.opt["col"]
    ellipse(ctx, 0, -14, 26, 22)
    ctx.set_source_rgba(0.7, 0.9, 1.0, 0.75)
    ctx.fill_preserve()
    stroke(ctx, (0.4, 0.5, 0.6), 1.6)
    ellipse(ctx, 0, 4, 58, 16)
    shaded(ctx, c)
    if it.opt.get("lights", True):
        for x in (-36, -12, 12, 36):
            circle(ctx, x, 6, 4.5)
            flat(ctx, it.opt.get("light_col", (1, 0.9, 0.3)), line=1)
    gloss(ctx, -8, -22, 8, 6, 0.6)


@kind("comet", (140, 50), anchor="centre", asym=True, movable="hv")
def comet(ctx, it):
    c = it.opt["col"]
    g = cairo.LinearGradient(-70, 0, 20, 0)
    g.add_color_stop_rgba(0, *c, 0)
    g.add_color_stop_rgba(1, *c, 0.85)
    ctx.set_source(g)
    polygon(ctx, [(-70, -4), (20, -14), (20, 14), (-70, 4)])
    ctx.fill()
    circle(ctx, 22, 0, 14)
    flat(ctx, lighten(c, 0.4), line=1.5)


@kind("sparkle", (40, 40), anchor="centre", movable="hv")
def sparkle(ctx, it):
    c = it.opt["col"]
    radial_glow(ctx, 0, 0, 26, c, 0.5)
    star(ctx, 0, 0, 20, 4, 4)
    flat(ctx, c, line=0)


@kind("asteroid", (70, 60), anchor="centre", movable="hv", asym=True)
def asteroid(ctx, it):
    c = it.opt["col"]
    smooth_closed(ctx, [(-32, 4), (-24, -20), (0, -28), (26, -18), (32, 6), (12, 26), (-18, 22)])
    shaded(ctx, c)
    for x, y, r in ((-10, -6, 6), (12, 6, 5), (8, -14, 3.5)):
        circle(ctx, x, y, r)
        flat(ctx, darken(c, 0.2), line=1)


@kind("station", (200, 110), anchor="centre", movable="hv", asym=True, parts=("dish",))
def station(ctx, it):
    c = it.opt["col"]
    line(ctx, -80, 0, 80, 0, (0.6, 0.6, 0.62), 4)
    for x in (-100, 60):
        rounded_rect(ctx, x, -40, 40, 80, 2)
        flat(ctx, (0.25, 0.35, 0.7), line=1.5)
        for k in (1, 2, 3):
            line(ctx, x, -40 + k * 20, x + 40, -40 + k * 20, (0.55, 0.65, 0.9), 1)
    rounded_rect(ctx, -40, -18, 80, 36, 16)
    shaded(ctx, c)
    for x in (-22, 0, 22):
        circle(ctx, x, 0, 5)
        flat(ctx, (1, 0.9, 0.5), line=1)
    if it.opt.get("dish", True):
        line(ctx, 10, -18, 20, -40, (0.7, 0.7, 0.72), 2.4)
        ctx.move_to(6, -44)
        ctx.curve_to(14, -30, 30, -34, 34, -46)
        ctx.close_path()
        flat(ctx, (0.9, 0.9, 0.92), line=1.4)


# --- garden --------------------------------------------------------------------------------------

@scenery("lawn")
def lawn(ctx, it):
    o = it.opt
    top = o["top"]
    c = o["col"]
    vgradient(ctx, 0, top, WIDTH, HEIGHT - top, [(0, lighten(c, 0.08)), (1, darken(c, 0.12))])
    rng = random.Random(o["seed"])
    for k in range(9):
        y = top + (HEIGHT - top) * (k + 0.5) / 9.0
        ctx.rectangle(0, y - 10 - k * 2, WIDTH, 10 + k * 2)
    ctx.set_source_rgba(1, 1, 1, 0.05)
    ctx.fill()
    for _ in range(520):
        x, y = rng.uniform(0, WIDTH), rng.uniform(top + 10, HEIGHT)
        s = 0.6 + (y - top) / (HEIGHT - top)
        for dx in (-3, 0, 3):
            ctx.move_to(x + dx * s, y)
            ctx.line_to(x + dx * 1.8 * s, y - 9 * s)
        stroke(ctx, darken(c, 0.2), 1.4 * s, alpha=0.7)


@kind("hedge", (WIDTH + 40, 120), movable=False, removable=False, resizable=False, recolor=None)
def hedge(ctx, it):
    c = it.opt["colour"]
    rng = random.Random(it.opt["seed"])
    w = WIDTH + 40
    ctx.rectangle(-w / 2, -90, w, 90)
    for i in range(30):
        x = -w / 2 + i * w / 29.0
        circle(ctx, x, -90 + rng.uniform(-6, 6), rng.uniform(22, 30))
    ctx.set_source_rgb(*darken(c, 0.4))
    ctx.set_line_width(3)
    ctx.stroke_preserve()
    g = cairo.LinearGradient(0, -120, 0, 0)
    g.add_color_stop_rgb(0, *lighten(c, 0.15))
    g.add_color_stop_rgb(1, *darken(c, 0.25))
    ctx.set_source(g)
    ctx.fill()
    for _ in range(60):
        x, y = rng.uniform(-w / 2, w / 2), rng.uniform(-110, -10)
        ellipse(ctx, x, y, 5, 3)
        ctx.set_source_rgba(*lighten(c, 0.3), 0.5)
        ctx.fill()


@kind("flowerpot", (70, 90), movable="h", recolor="col", parts=("bloom",))
def flowerpot(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 30, 5)
    for a in (-0.6, 0, 0.6):
        ctx.save()
        ctx.translate(0, -44)
        ctx.rotate(a)
        ellipse(ctx, 0, -18, 7, 18)
        flat(ctx, (0.32, 0.62, 0.3), line=1.2)
        ctx.restore()
    if it.opt.get("bloom", True):
        for x, y in ((-14, -74), (0, -84), (14, -74)):
            for k in range(5):
                a = k * 2 * math.pi / 5
                circle(ctx, x + 6 * math.cos(a), y + 6 * math.sin(a), 5)
            flat(ctx, it.opt.get("flower_col", (0.95, 0.35, 0.5)), line=1)
            circle(ctx, x, y, 3)
            flat(ctx, (1, 0.85, 0.3), line=0)
    polygon(ctx, [(-26, -44), (26, -44), (20, 0), (-20, 0)])
    shaded(ctx, c, vertical=False)
    rounded_rect(ctx, -30, -50, 60, 10, 3)
    shaded(ctx, lighten(c, 0.1))


@kind("wateringcan", (90, 60), asym=True, movable="h")
def wateringcan(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 36, 5)
    ctx.move_to(-22, -44)
    ctx.curve_to(-22, -70, 22, -70, 22, -44)
    stroke(ctx, darken(c, 0.4), 6)
    ctx.move_to(-22, -44)
    ctx.curve_to(-22, -70, 22, -70, 22, -44)
    stroke(ctx, c, 3.5)
    polygon(ctx, [(24, -24), (50, -54), (56, -50), (28, -14)])
    shaded(ctx, c)
    rounded_rect(ctx, 46, -62, 16, 10, 3)
    flat(ctx, darken(c, 0.1))
    rounded_rect(ctx, -28, -48, 56, 48, 6)
    shaded(ctx, c, vertical=False)


@kind("birdbath", (80, 100), movable="h", parts=("bird",))
def birdbath(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 30, 5)
    polygon(ctx, [(-20, 0), (-8, -14), (-8, -60), (8, -60), (8, -14), (20, 0)])
    shaded(ctx, c, vertical=False)
    ctx.move_to(-40, -70)
    ctx.curve_to(-34, -52, 34, -52, 40, -70)
    ctx.close_path()
    shaded(ctx, c)
    ellipse(ctx, 0, -70, 36, 5)
    flat(ctx, (0.6, 0.8, 0.95), line=1)
    if it.opt.get("bird", True):
        ctx.save()
        ctx.translate(22, -72)
        smooth_closed(ctx, [(-12, -6), (-4, 0), (8, -2), (10, -10), (4, -14), (-6, -12)])
        flat(ctx, it.opt.get("bird_col", (0.35, 0.55, 0.9)), line=1.2)
        circle(ctx, 6, -16, 5)
        flat(ctx, it.opt.get("bird_col", (0.35, 0.55, 0.9)), line=1.2)
        polygon(ctx, [(10, -17), (15, -16), (10, -14)])
        flat(ctx, (1, 0.7, 0.2), line=0)
        ctx.restore()


@kind("gnome", (50, 90), asym=True, movable="h")
def gnome(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 22, 4)
    rounded_rect(ctx, -16, -40, 32, 40, 8)
    shaded(ctx, it.opt.get("coat", (0.25, 0.45, 0.75)), vertical=False)
    ctx.move_to(-14, -46)
    ctx.curve_to(-8, -22, 8, -22, 14, -46)
    ctx.close_path()
    flat(ctx, (0.97, 0.97, 0.95), line=1.2)
    circle(ctx, 0, -50, 10)
    flat(ctx, (0.98, 0.8, 0.68), line=1.2)
    circle(ctx, 4, -48, 3)
    flat(ctx, (0.95, 0.6, 0.55), line=0)
    polygon(ctx, [(-14, -54), (14, -54), (8, -72), (-4, -90)])
    shaded(ctx, c)


@kind("shed", (170, 160), asym=True, movable=False, parts=("window",))
def shed(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 90, 10)
    rounded_rect(ctx, -70, -100, 140, 100, 2)
    shaded(ctx, c)
    for x in range(-60, 70, 14):
        line(ctx, x, -100, x, 0, darken(c, 0.2), 1.2, alpha=0.7)
    polygon(ctx, [(-84, -96), (0, -156), (84, -96)])
    shaded(ctx, it.opt.get("roof", (0.35, 0.35, 0.4)))
    rounded_rect(ctx, -52, -76, 40, 76, 2)
    flat(ctx, darken(c, 0.2), line=1.6)
    circle(ctx, -20, -38, 2.4)
    flat(ctx, (0.9, 0.8, 0.3), line=0)
    if it.opt.get("window", True):
        rounded_rect(ctx, 12, -74, 40, 32, 2)
        flat(ctx, (0.7, 0.86, 0.95), line=2)
        line(ctx, 32, -74, 32, -42, (1, 1, 1), 2)


@kind("snail", (50, 36), asym=True, movable="h")
def snail(ctx, it):
    c = it.opt["col"]
    body = (0.85, 0.78, 0.6)
    ctx.move_to(-24, 0)
    ctx.curve_to(-24, -8, 20, -8, 26, -14)
    ctx.line_to(30, -26)
    ctx.curve_to(34, -20, 32, -6, 26, 0)
    ctx.close_path()
    shaded(ctx, body)
    line(ctx, 28, -24, 30, -34, body, 2)
    line(ctx, 32, -24, 36, -32, body, 2)
    circle(ctx, -2, -20, 16)
    shaded(ctx, c)
    ctx.move_to(-2, -20)
    for i in range(30):
        a = i * 0.4
        r = 1 + i * 0.45
        ctx.line_to(-2 + r * math.cos(a), -20 + r * math.sin(a))
    stroke(ctx, darken(c, 0.35), 1.6)


@kind("wheelbarrow", (120, 70), asym=True, movable="h", parts=("load",))
def wheelbarrow(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 56, 6)
    if it.opt.get("load", True):
        for x, y in ((-20, -58), (0, -64), (18, -58)):
            circle(ctx, x, y, 13)
            shaded(ctx, it.opt.get("load_col", (0.95, 0.55, 0.15)), line=1.4)
    line(ctx, -30, -30, -58, -50, (0.5, 0.35, 0.22), 4)
    line(ctx, -26, -30, -30, 0, (0.35, 0.35, 0.38), 3)
    polygon(ctx, [(-40, -56), (44, -56), (30, -24), (-30, -24)])
    shaded(ctx, c)
    circle(ctx, 30, -14, 14)
    flat(ctx, (0.2, 0.2, 0.22))
    circle(ctx, 30, -14, 5)
    flat(ctx, (0.7, 0.7, 0.72), line=1)


@kind("birdhouse", (60, 150), movable="h", parts=("perch",))
def birdhouse(ctx, it):
    c = it.opt["col"]
    rounded_rect(ctx, -4, -80, 8, 80, 2)
    flat(ctx, (0.5, 0.35, 0.22))
    rounded_rect(ctx, -24, -130, 48, 52, 3)
    shaded(ctx, c)
    polygon(ctx, [(-32, -126), (0, -152), (32, -126)])
    shaded(ctx, it.opt.get("roof", (0.75, 0.3, 0.25)))
    circle(ctx, 0, -108, 8)
    flat(ctx, (0.2, 0.15, 0.1), line=1)
    if it.opt.get("perch", True):
        line(ctx, 0, -92, 0, -86, (0.5, 0.35, 0.22), 3)
        line(ctx, -6, -88, 6, -88, (0.5, 0.35, 0.22), 3)


@kind("ladybug", (30, 22), movable="h", asym=True)
def ladybug(ctx, it):
    c = it.opt["col"]
    circle(ctx, 12, -9, 6)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    ellipse(ctx, 0, -10, 13, 10)
    shaded(ctx, c)
    line(ctx, 0, -20, 0, 0, (0.1, 0.1, 0.1), 1.2)
    for x, y in ((-6, -12), (5, -14), (-4, -5), (6, -6)):
        circle(ctx, x, y, 2.2)
        flat(ctx, (0.1, 0.1, 0.1), line=0)


@kind("songbird", (40, 34), asym=True, movable="h")
def songbird(ctx, it):
    c = it.opt["col"]
    line(ctx, -2, -6, -2, 0, (0.8, 0.55, 0.2), 1.6)
    line(ctx, 4, -6, 4, 0, (0.8, 0.55, 0.2), 1.6)
    smooth_closed(ctx, [(-18, -14), (-8, -6), (8, -6), (14, -16), (8, -26), (-6, -20)])
    shaded(ctx, c)
    ellipse(ctx, 4, -12, 7, 5)
    flat(ctx, it.opt.get("breast", (1, 0.6, 0.3)), line=0)
    circle(ctx, 10, -24, 7)
    shaded(ctx, c)
    polygon(ctx, [(16, -25), (22, -23), (16, -21)])
    flat(ctx, (1, 0.75, 0.2), line=0.6)
    circle(ctx, 12, -25, 1.5)
    flat(ctx, (0.1, 0.1, 0.1), line=0)


@kind("deer", (90, 110), asym=True, movable="h", parts=("antlers",))
def deer(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 40, 6)
    for x in (-26, -16, 18, 28):
        rounded_rect(ctx, x - 3, -44, 6, 44, 2)
        flat(ctx, darken(c, 0.1), line=1)
    ellipse(ctx, 0, -52, 34, 16)
    shaded(ctx, c)
    for x, y in ((-12, -58), (4, -60), (-2, -50), (14, -54)):
        circle(ctx, x, y, 2.4)
        flat(ctx, lighten(c, 0.6), line=0)
    polygon(ctx, [(22, -58), (30, -84), (40, -84), (34, -54)])
    shaded(ctx, c)
    ellipse(ctx, 40, -88, 12, 9)
    shaded(ctx, c)
    circle(ctx, 51, -86, 2.4)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    circle(ctx, 40, -91, 1.8)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    ellipse(ctx, 30, -96, 7, 3.5)
    flat(ctx, c, line=1)
    if it.opt.get("antlers", True):
        ctx.move_to(36, -96)
        ctx.curve_to(32, -110, 40, -118, 36, -124)
        ctx.move_to(35, -108)
        ctx.line_to(28, -114)
        ctx.move_to(42, -96)
        ctx.curve_to(46, -110, 54, -112, 56, -120)
        ctx.move_to(48, -108)
        ctx.line_to(54, -106)
        stroke(ctx, (0.55, 0.42, 0.3), 3)


@kind("squirrel", (50, 56), asym=True, movable="h")
def squirrel(ctx, it):
    c = it.opt["col"]
    ctx.move_to(-8, -6)
    ctx.curve_to(-40, -4, -40, -50, -20, -56)
    ctx.curve_to(-12, -44, -24, -30, -4, -20)
    ctx.close_path()
    shaded(ctx, c)
    ellipse(ctx, 4, -16, 13, 14)
    shaded(ctx, c)
    circle(ctx, 12, -34, 10)
    shaded(ctx, c)
    polygon(ctx, [(6, -40), (8, -50), (13, -42)])
    flat(ctx, c, line=1)
    circle(ctx, 16, -36, 1.8)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    ellipse(ctx, 14, -14, 5, 6)
    flat(ctx, (0.6, 0.42, 0.25), line=1)


@kind("log", (120, 40), asym=True, movable="h")
def log(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 60, 6)
    rounded_rect(ctx, -60, -36, 110, 36, 16)
    shaded(ctx, c)
    ellipse(ctx, 50, -18, 10, 18)
    flat(ctx, (0.9, 0.78, 0.55), line=1.5)
    circle(ctx, 50, -18, 5)
    stroke(ctx, (0.7, 0.55, 0.35), 1.2)
