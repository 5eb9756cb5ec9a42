"""More rooms: a kitchen, a child's bedroom, a library, a classroom, a workshop and a bakery,
with the things found in them."""

import math
import random

import cairo

from .paint import (circle, darken, ellipse, flat, gloss, lighten, line, polygon,
                    radial_glow, rounded_rect, shaded, shadow, smooth_closed, star, stroke,
                    vgradient)
from .scene import HEIGHT, WIDTH, kind, scenery


# --- walls and floors ----------------------------------------------------------------------------

def tiles(ctx, x0, y0, x1, y1, c, size, grout=None, jitter=0.04, seed=0):
    """Square tiles of colour c, each a touch lighter or darker, with grout lines."""
    rng = random.Random(seed)
    grout = grout or darken(c, 0.18)
    y = y0
    while y < y1:
        x = x0
        while x < x1:
            ctx.rectangle(x, y, size, size)
            t = rng.uniform(-jitter, jitter)
            ctx.set_source_rgb(*(lighten(c, t) if t > 0 else darken(c, -t)))
            ctx.fill()
            x += size
        y += size
    for x in range(int(x0), int(x1) + 1, int(size)):
        line(ctx, x, y0, x, y1, grout, 1.3, alpha=0.8)
    for y in range(int(y0), int(y1) + 1, int(size)):
        line(ctx, x0, y, x1, y, grout, 1.3, alpha=0.8)


def planks(ctx, x0, y0, x1, y1, c, height, seed=0, vertical=False):
    """Wooden boards with grain, joints staggered from board to board."""
    rng = random.Random(seed)
    span = (x1 - x0) if not vertical else (y1 - y0)
    depth = (y1 - y0) if not vertical else (x1 - x0)
    pos = 0.0
    while pos < depth:
        tone = rng.uniform(-0.08, 0.08)
        cc = lighten(c, tone) if tone > 0 else darken(c, -tone)
        if vertical:
            ctx.rectangle(x0 + pos, y0, height, span)
        else:
            ctx.rectangle(x0, y0 + pos, span, height)
        ctx.set_source_rgb(*cc)
        ctx.fill()
        for _ in range(4):
            a = rng.uniform(0.15, 0.85) * height
            s0 = rng.uniform(0, span)
            ln = rng.uniform(40, 160)
            if vertical:
                line(ctx, x0 + pos + a, y0 + s0, x0 + pos + a + rng.uniform(-2, 2), y0 + s0 + ln,
                     darken(cc, 0.18), 1.0, alpha=0.6)
            else:
                line(ctx, x0 + s0, y0 + pos + a, x0 + s0 + ln, y0 + pos + a + rng.uniform(-2, 2),
                     darken(cc, 0.18), 1.0, alpha=0.6)
        joint = rng.uniform(0, 220)
        while joint < span:
            if vertical:
                line(ctx, x0 + pos, y0 + joint, x0 + pos + height, y0 + joint, darken(c, 0.35), 1.2)
            else:
                line(ctx, x0 + joint, y0 + pos, x0 + joint, y0 + pos + height, darken(c, 0.35), 1.2)
            joint += rng.uniform(180, 300)
        if vertical:
            line(ctx, x0 + pos, y0, x0 + pos, y1, darken(c, 0.35), 1.3)
        else:
            line(ctx, x0, y0 + pos, x1, y0 + pos, darken(c, 0.35), 1.3)
        pos += height


def wallpaper(ctx, x0, y0, x1, y1, c, style, seed=0):
    vgradient(ctx, x0, y0, x1 - x0, y1 - y0, [(0, darken(c, 0.06)), (1, lighten(c, 0.06))])
    rng = random.Random(seed)
    if style == "stripes":
        for x in range(int(x0), int(x1), 48):
            ctx.rectangle(x, y0, 18, y1 - y0)
        ctx.set_source_rgba(*darken(c, 0.07), 0.8)
        ctx.fill()
        for x in range(int(x0) + 30, int(x1), 48):
            line(ctx, x, y0, x, y1, darken(c, 0.12), 1.2, alpha=0.6)
    elif style == "stars":
        for y in range(int(y0) + 24, int(y1), 44):
            for x in range(int(x0) + 20 + (y // 44 % 2) * 22, int(x1), 44):
                star(ctx, x + rng.uniform(-3, 3), y + rng.uniform(-3, 3), 6, 2.6, 5,
                     rot=rng.uniform(0, 1))
        ctx.set_source_rgba(*darken(c, 0.14), 0.8)
        ctx.fill()
    elif style == "flowers":
        for y in range(int(y0) + 20, int(y1), 52):
            for x in range(int(x0) + 18 + (y // 52 % 2) * 26, int(x1), 52):
                for i in range(5):
                    a = i * 2 * math.pi / 5
                    circle(ctx, x + 5 * math.cos(a), y + 5 * math.sin(a), 3.2)
                ctx.set_source_rgba(*darken(c, 0.18), 0.7)
                ctx.fill()
                circle(ctx, x, y, 2)
                ctx.set_source_rgba(*lighten(c, 0.5), 0.9)
                ctx.fill()
    elif style == "checks":
        for y in range(int(y0), int(y1), 36):
            line(ctx, x0, y, x1, y, darken(c, 0.1), 6, alpha=0.35)
        for x in range(int(x0), int(x1), 36):
            line(ctx, x, y0, x, y1, darken(c, 0.1), 6, alpha=0.35)


def skirting(ctx, y, c=(0.95, 0.93, 0.9)):
    rounded_rect(ctx, -4, y - 22, WIDTH + 8, 22, 2)
    flat(ctx, c, line=1.5)


@scenery("interior")
def interior(ctx, it):
    """A wall (papered, tiled, panelled or a pegboard) over a floor (boards, tiles or carpet)."""
    o = it.opt
    floor_y = o["floor"]
    wall = o["wall"]
    style = o.get("wall_style", "plain")
    seed = o.get("seed", 0)
    if style == "tiles":
        tiles(ctx, 0, 0, WIDTH, floor_y, wall, o.get("tile", 40), seed=seed)
    elif style == "panels":
        planks(ctx, 0, 0, WIDTH, floor_y, wall, 46, seed=seed, vertical=True)
    elif style == "pegboard":
        vgradient(ctx, 0, 0, WIDTH, floor_y, [(0, darken(wall, 0.05)), (1, lighten(wall, 0.05))])
        for y in range(14, int(floor_y), 22):
            for x in range(12, WIDTH, 22):
                circle(ctx, x, y, 2.6)
        ctx.set_source_rgba(*darken(wall, 0.45), 0.8)
        ctx.fill()
    elif style == "bricks":
        vgradient(ctx, 0, 0, WIDTH, floor_y, [(0, darken(wall, 0.05)), (1, wall)])
        rng = random.Random(seed)
        for r, y in enumerate(range(0, int(floor_y), 26)):
            off = 0 if r % 2 == 0 else 32
            for x in range(-off, WIDTH, 64):
                t = rng.uniform(-0.07, 0.07)
                rounded_rect(ctx, x + 2, y + 2, 60, 22, 2)
                ctx.set_source_rgb(*(lighten(wall, t) if t > 0 else darken(wall, -t)))
                ctx.fill()
    else:
        wallpaper(ctx, 0, 0, WIDTH, floor_y, wall, style, seed=seed)
    if o.get("skirting", True):
        skirting(ctx, floor_y)
    fl = o["floor_col"]
    fstyle = o.get("floor_style", "boards")
    if fstyle == "tiles":
        tiles(ctx, 0, floor_y, WIDTH, HEIGHT, fl, 48, seed=seed + 1, jitter=0.0)
        for y in range(int(floor_y), HEIGHT, 48):
            for x in range(((y - int(floor_y)) // 48 % 2) * 48, WIDTH, 96):
                ctx.rectangle(x, y, 48, 48)
        ctx.set_source_rgba(*darken(fl, 0.3), 0.6)
        ctx.fill()
    elif fstyle == "carpet":
        vgradient(ctx, 0, floor_y, WIDTH, HEIGHT - floor_y, [(0, darken(fl, 0.12)), (1, fl)])
        rng = random.Random(seed + 2)
        for _ in range(900):
            x, y = rng.uniform(0, WIDTH), rng.uniform(floor_y, HEIGHT)
            circle(ctx, x, y, 0.9)
        ctx.set_source_rgba(*darken(fl, 0.2), 0.5)
        ctx.fill()
    else:
        planks(ctx, 0, floor_y, WIDTH, HEIGHT, fl, 24, seed=seed + 3)


# --- the kitchen ---------------------------------------------------------------------------------

@kind("cabinets", (WIDTH, 200), movable=False, removable=False, resizable=False, recolor=None)
def cabinets(ctx, it):
    """A row of cupboard doors from x0 to x1 over `height` pixels, knob on each."""
    o = it.opt
    c = o["col"]
    x0, x1, h = o["x0"], o["x1"], o["height"]
    rounded_rect(ctx, x0 - it.x, -h, x1 - x0, h, 3)
    shaded(ctx, c, line=1.8)
    n = max(1, int(round((x1 - x0) / 110.0)))
    w = (x1 - x0) / n
    for i in range(n):
        x = x0 - it.x + i * w
        rounded_rect(ctx, x + 7, -h + 8, w - 14, h - 16, 4)
        shaded(ctx, lighten(c, 0.06), line=1.4)
        rounded_rect(ctx, x + 16, -h + 18, w - 32, h - 36, 3)
        stroke(ctx, darken(c, 0.18), 1.2, alpha=0.7)
        kx = x + (w - 22 if i % 2 == 0 else 22)
        circle(ctx, kx, -h / 2 if h < 150 else -h + 40, 4.5)
        flat(ctx, o.get("knob", (0.75, 0.7, 0.55)), line=1.2)


@kind("counter", (WIDTH, 300), movable=False, removable=False, resizable=False, recolor=None)
def counter(ctx, it):
    """The worktop at y = 0 with drawers and doors below, to the floor."""
    o = it.opt
    c = o["col"]
    top = o["top_col"]
    h = o["height"]
    rounded_rect(ctx, -it.x - 10, -4, WIDTH + 20, 18, 4)
    shaded(ctx, top, line=1.8)
    rounded_rect(ctx, -it.x, 14, WIDTH, h, 2)
    flat(ctx, darken(c, 0.05), line=1.6)
    n = 8
    w = WIDTH / n
    for i in range(n):
        x = -it.x + i * w
        rounded_rect(ctx, x + 5, 20, w - 10, 34, 3)
        shaded(ctx, c, line=1.3)
        rounded_rect(ctx, x + w / 2 - 14, 34, 28, 5, 2)
        flat(ctx, o.get("knob", (0.75, 0.7, 0.55)), line=1)
        rounded_rect(ctx, x + 5, 60, w - 10, h - 66, 3)
        shaded(ctx, c, line=1.3)
        circle(ctx, x + (w - 18 if i % 2 else 18), 60 + (h - 66) * 0.3, 4)
        flat(ctx, o.get("knob", (0.75, 0.7, 0.55)), line=1)


@kind("rail", (WIDTH, 10), movable=False, removable=False, resizable=False, recolor=None)
def rail(ctx, it):
    o = it.opt
    line(ctx, o["x0"] - it.x, 0, o["x1"] - it.x, 0, (0.62, 0.63, 0.66), 5)
    for x in (o["x0"] - it.x + 6, o["x1"] - it.x - 6):
        circle(ctx, x, 0, 5)
        flat(ctx, (0.55, 0.56, 0.6), line=1)


@kind("utensil", (36, 130), movable="h", asym=True)
def utensil(ctx, it):
    """A ladle, spatula, whisk or spoon hanging from a hook at the top (anchor at the hook)."""
    o = it.opt
    c = o["col"]
    typ = o.get("type", "ladle")
    ctx.translate(0, -130)
    ctx.arc(0, 6, 6, math.pi, 2 * math.pi)
    stroke(ctx, (0.55, 0.56, 0.6), 2)
    rounded_rect(ctx, -3.5, 10, 7, 72, 3)
    shaded(ctx, c, line=1.4, vertical=False)
    if typ == "ladle":
        ctx.move_to(-3, 82)
        ctx.line_to(-4, 92)
        ctx.arc_negative(4, 104, 14, math.pi, 0)
        ctx.arc(4, 104, 14, 0, math.pi)
        shaded(ctx, (0.78, 0.8, 0.84), line=1.4)
    elif typ == "spatula":
        rounded_rect(ctx, -13, 80, 26, 44, 5)
        shaded(ctx, darken(c, 0.1), line=1.4)
        for x in (-6, 0, 6):
            rounded_rect(ctx, x - 1.4, 88, 2.8, 26, 1.4)
            flat(ctx, darken(c, 0.45), line=0)
    elif typ == "whisk":
        for k in range(-2, 3):
            ctx.move_to(0, 80)
            ctx.curve_to(k * 9, 92, k * 8, 118, 0, 126)
            stroke(ctx, (0.7, 0.72, 0.76), 1.6)
    else:
        ellipse(ctx, 0, 100, 10, 20)
        shaded(ctx, darken(c, 0.05), line=1.4)


@kind("saucepan", (130, 70), asym=True, movable="h", parts=("lid",))
def saucepan(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 50, 5)
    rounded_rect(ctx, -44, -56, 88, 56, 8)
    shaded(ctx, c, vertical=False)
    line(ctx, -40, -44, 40, -44, lighten(c, 0.3), 2, alpha=0.6)
    rounded_rect(ctx, 40, -50, 46, 9, 4)
    shaded(ctx, (0.2, 0.2, 0.22), line=1.4)
    if it.opt.get("lid", True):
        ellipse(ctx, 0, -57, 48, 7)
        shaded(ctx, lighten(c, 0.15), line=1.4)
        rounded_rect(ctx, -9, -70, 18, 10, 4)
        flat(ctx, (0.2, 0.2, 0.22), line=1.2)


@kind("kettle", (100, 100), asym=True, movable="h", parts=("steam",))
def kettle(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 40, 5)
    ctx.move_to(-36, 0)
    ctx.curve_to(-44, -40, -30, -70, 0, -70)
    ctx.curve_to(30, -70, 44, -40, 36, 0)
    ctx.close_path()
    shaded(ctx, c, vertical=False)
    polygon(ctx, [(-34, -36), (-58, -58), (-52, -62), (-30, -48)])
    shaded(ctx, c)
    ctx.move_to(-22, -66)
    ctx.curve_to(-22, -96, 22, -96, 22, -66)
    stroke(ctx, (0.2, 0.2, 0.22), 6)
    rounded_rect(ctx, -8, -78, 16, 9, 4)
    flat(ctx, (0.2, 0.2, 0.22), line=1)
    gloss(ctx, 14, -46, 8, 14, 0.45)
    if it.opt.get("steam", True):
        for dx in (-58, -50):
            ctx.move_to(dx, -66)
            ctx.curve_to(dx - 8, -76, dx + 8, -84, dx, -96)
            stroke(ctx, (1, 1, 1), 3, alpha=0.75)


@kind("toaster", (100, 70), asym=True, movable="h", parts=("toast",))
def toaster(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 44, 5)
    if it.opt.get("toast", True):
        for x in (-22, 6):
            rounded_rect(ctx, x, -78, 18, 26, 6)
            flat(ctx, (0.86, 0.64, 0.36), line=1.3)
    rounded_rect(ctx, -44, -60, 88, 60, 16)
    shaded(ctx, c, vertical=False)
    for x in (-22, 6):
        rounded_rect(ctx, x, -62, 18, 6, 2)
        flat(ctx, (0.15, 0.15, 0.16), line=0)
    rounded_rect(ctx, 40, -36, 10, 6, 2)
    flat(ctx, (0.2, 0.2, 0.22), line=1)
    gloss(ctx, -20, -36, 14, 10, 0.4)


@kind("mixingbowl", (110, 56), movable="h", parts=("spoon",))
def mixingbowl(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 44, 5)
    if it.opt.get("spoon", True):
        line(ctx, 8, -44, 34, -86, (0.72, 0.52, 0.32), 6)
    ctx.move_to(-50, -44)
    ctx.curve_to(-46, -4, 46, -4, 50, -44)
    ctx.close_path()
    shaded(ctx, c)
    ellipse(ctx, 0, -44, 50, 7)
    flat(ctx, (0.98, 0.94, 0.84), line=1.4)
    for x in (-30, 0, 30):
        line(ctx, x, -30, x + 8, -20, lighten(c, 0.35), 2, alpha=0.7)


@kind("cuttingboard", (150, 26), movable="h", asym=True, parts=("knife",))
def cuttingboard(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 70, 4)
    rounded_rect(ctx, -70, -14, 130, 14, 5)
    shaded(ctx, c)
    rounded_rect(ctx, 56, -11, 18, 8, 4)
    flat(ctx, c, line=1.2)
    circle(ctx, 66, -7, 2)
    flat(ctx, darken(c, 0.5), line=0)
    veg = it.opt.get("veg", (0.95, 0.55, 0.2))
    for x in (-50, -36, -22):
        ellipse(ctx, x, -18, 6, 4)
        flat(ctx, veg, line=1)
    if it.opt.get("knife", True):
        polygon(ctx, [(-4, -16), (36, -18), (40, -16), (-4, -14)])
        flat(ctx, (0.85, 0.86, 0.9), line=1)
        rounded_rect(ctx, -22, -18, 18, 5, 2)
        flat(ctx, (0.25, 0.18, 0.12), line=1)


@kind("fridge", (150, 330), asym=True, movable=False, parts=("magnets",))
def fridge(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 76, 8)
    rounded_rect(ctx, -72, -330, 144, 330, 14)
    shaded(ctx, c, vertical=False)
    line(ctx, -72, -220, 72, -220, darken(c, 0.25), 2)
    for y0, y1 in ((-310, -240), (-200, -120)):
        rounded_rect(ctx, 50, y0, 8, y1 - y0, 4)
        flat(ctx, (0.7, 0.72, 0.76), line=1.2)
    if it.opt.get("magnets", True):
        rng = random.Random(it.opt.get("seed", 0))
        for i in range(5):
            x, y = rng.uniform(-56, 30), rng.uniform(-200, -40)
            if i % 2:
                star(ctx, x, y, 7, 3, 5)
            else:
                rounded_rect(ctx, x - 9, y - 11, 18, 22, 2)
            flat(ctx, rng.choice([(0.9, 0.3, 0.3), (0.3, 0.6, 0.9), (0.95, 0.8, 0.2),
                                  (1, 1, 1)]), line=1)


@kind("stove", (200, 260), movable=False, removable=False, resizable=False, recolor=None)
def stove(ctx, it):
    """An oven with four rings on top (the worktop line at y = 0)."""
    c = it.opt.get("col", (0.9, 0.9, 0.92))
    rounded_rect(ctx, -96, 0, 192, 250, 6)
    shaded(ctx, c)
    rounded_rect(ctx, -80, 60, 160, 120, 8)
    flat(ctx, (0.2, 0.2, 0.24), line=1.6)
    rounded_rect(ctx, -68, 72, 136, 96, 6)
    g = cairo.LinearGradient(0, 72, 0, 168)
    g.add_color_stop_rgb(0, 0.35, 0.3, 0.3)
    g.add_color_stop_rgb(1, 0.15, 0.12, 0.12)
    ctx.set_source(g)
    ctx.fill()
    rounded_rect(ctx, -60, 44, 120, 8, 4)
    flat(ctx, (0.7, 0.72, 0.76), line=1.2)
    for x in (-60, -30, 30, 60):
        circle(ctx, x, 24, 8)
        flat(ctx, (0.3, 0.3, 0.34), line=1.2)
    for x in (-50, 50):
        ellipse(ctx, x, -3, 34, 5)
        flat(ctx, (0.25, 0.25, 0.28), line=1.2)


# --- the bedroom ---------------------------------------------------------------------------------

@kind("bed", (330, 170), asym=True, movable=False, parts=("pattern",), recolor="col")
def bed(ctx, it):
    o = it.opt
    c = o["col"]
    wood = o.get("wood", (0.72, 0.52, 0.34))
    shadow(ctx, 0, 0, 170, 10)
    rounded_rect(ctx, -160, -170, 22, 170, 6)
    shaded(ctx, wood, vertical=False)
    rounded_rect(ctx, 140, -110, 22, 110, 6)
    shaded(ctx, wood, vertical=False)
    rounded_rect(ctx, -150, -90, 300, 60, 10)
    flat(ctx, (0.96, 0.96, 0.98), line=1.6)
    rounded_rect(ctx, -140, -126, 90, 40, 16)
    shaded(ctx, o.get("pillow", (0.98, 0.96, 0.92)), line=1.5)
    ctx.move_to(-60, -100)
    ctx.curve_to(0, -110, 100, -104, 150, -96)
    ctx.line_to(150, -24)
    ctx.line_to(-60, -24)
    ctx.close_path()
    shaded(ctx, c)
    if o.get("pattern", True):
        rng = random.Random(o.get("seed", 1))
        for _ in range(12):
            x, y = rng.uniform(-44, 136), rng.uniform(-90, -36)
            star(ctx, x, y, 6, 2.6, 5)
            flat(ctx, o.get("col2", (1, 0.9, 0.4)), line=1)
    rounded_rect(ctx, -160, -30, 322, 14, 4)
    shaded(ctx, wood)
    for x in (-156, 150):
        rounded_rect(ctx, x, -16, 10, 16, 3)
        flat(ctx, darken(wood, 0.2))


@kind("wardrobe", (170, 300), asym=True, movable=False, parts=("mirror",))
def wardrobe(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 88, 8)
    rounded_rect(ctx, -84, -300, 168, 290, 6)
    shaded(ctx, c, vertical=False)
    rounded_rect(ctx, -90, -306, 180, 14, 4)
    shaded(ctx, darken(c, 0.08))
    for x in (-78, 2):
        rounded_rect(ctx, x, -284, 76, 220, 4)
        shaded(ctx, lighten(c, 0.05), line=1.4)
    if it.opt.get("mirror", True):
        rounded_rect(ctx, -68, -270, 56, 120, 6)
        g = cairo.LinearGradient(-68, -270, -12, -150)
        g.add_color_stop_rgb(0, 0.85, 0.92, 0.98)
        g.add_color_stop_rgb(1, 0.6, 0.72, 0.85)
        ctx.set_source(g)
        ctx.fill_preserve()
        stroke(ctx, darken(c, 0.4), 1.4)
    for x in (-8, 10):
        rounded_rect(ctx, x - 2.5, -190, 5, 28, 2.5)
        flat(ctx, (0.85, 0.75, 0.45), line=1)
    rounded_rect(ctx, -78, -58, 156, 40, 4)
    shaded(ctx, lighten(c, 0.05), line=1.4)
    rounded_rect(ctx, -14, -42, 28, 6, 3)
    flat(ctx, (0.85, 0.75, 0.45), line=1)
    for x in (-76, 68):
        rounded_rect(ctx, x, -12, 8, 12, 2)
        flat(ctx, darken(c, 0.3))


@kind("blocks", (90, 70), movable="h", asym=True)
def blocks(ctx, it):
    """Three toy blocks, two at the bottom, one on top, each with a letter mark."""
    rng = random.Random(it.opt.get("seed", 0))
    cols = [it.opt["col"], it.opt.get("col2", (0.95, 0.75, 0.2)), it.opt.get("col3", (0.3, 0.6, 0.9))]
    shadow(ctx, 0, 0, 44, 4)
    for (x, y), cc in zip(((-40, -34), (-4, -34), (-22, -68)), cols):
        rounded_rect(ctx, x, y, 34, 34, 4)
        shaded(ctx, cc)
        k = rng.randrange(3)
        if k == 0:
            circle(ctx, x + 17, y + 17, 8)
        elif k == 1:
            star(ctx, x + 17, y + 17, 10, 4.2, 5)
        else:
            polygon(ctx, [(x + 17, y + 6), (x + 28, y + 27), (x + 6, y + 27)])
        flat(ctx, (1, 1, 1), line=1)


@kind("robot", (60, 100), asym=True, movable="h", parts=("antenna",))
def robot(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 26, 4)
    for x in (-16, 6):
        rounded_rect(ctx, x, -30, 10, 30, 3)
        flat(ctx, (0.55, 0.57, 0.62), line=1.2)
    rounded_rect(ctx, -22, -66, 44, 40, 6)
    shaded(ctx, c)
    for k, cc in enumerate(((0.95, 0.3, 0.3), (0.3, 0.9, 0.4), (0.95, 0.85, 0.2))):
        circle(ctx, -10 + k * 10, -50, 3.5)
        flat(ctx, cc, line=0.8)
    for s in (-1, 1):
        rounded_rect(ctx, s * 22 - (8 if s > 0 else 0), -62, 8, 26, 3)
        flat(ctx, (0.55, 0.57, 0.62), line=1.2)
    rounded_rect(ctx, -16, -92, 32, 26, 6)
    shaded(ctx, lighten(c, 0.12))
    for x in (-7, 7):
        circle(ctx, x, -80, 4)
        flat(ctx, (0.95, 0.95, 1), line=1)
        circle(ctx, x + 1, -80, 1.8)
        flat(ctx, (0.1, 0.1, 0.1), line=0)
    if it.opt.get("antenna", True):
        line(ctx, 0, -92, 0, -104, (0.4, 0.4, 0.45), 2)
        circle(ctx, 0, -106, 4)
        flat(ctx, (0.95, 0.3, 0.3), line=1)


@kind("toytrain", (170, 60), asym=True, movable="h", parts=("wagon",))
def toytrain(ctx, it):
    c = it.opt["col"]
    c2 = it.opt.get("col2", (0.95, 0.75, 0.2))
    shadow(ctx, 0, 0, 80, 4)
    rounded_rect(ctx, 20, -46, 60, 34, 4)
    shaded(ctx, c)
    rounded_rect(ctx, 52, -70, 28, 26, 3)
    shaded(ctx, c)
    rounded_rect(ctx, 56, -66, 20, 14, 2)
    flat(ctx, (0.75, 0.88, 0.98), line=1)
    rounded_rect(ctx, 26, -64, 12, 20, 2)
    flat(ctx, (0.2, 0.2, 0.22), line=1)
    wheels = [34, 66]
    if it.opt.get("wagon", True):
        rounded_rect(ctx, -74, -42, 84, 30, 4)
        shaded(ctx, c2)
        line(ctx, 10, -24, 20, -24, (0.3, 0.3, 0.32), 3)
        wheels += [-56, -10]
    for x in wheels:
        circle(ctx, x, -10, 9)
        flat(ctx, (0.2, 0.2, 0.22), line=1.2)
        circle(ctx, x, -10, 3)
        flat(ctx, (0.8, 0.8, 0.82), line=0)


@kind("rockinghorse", (130, 110), asym=True, movable="h")
def rockinghorse(ctx, it):
    c = it.opt["col"]
    ctx.move_to(-62, -10)
    ctx.curve_to(-30, 6, 30, 6, 62, -10)
    stroke(ctx, (0.55, 0.36, 0.22), 6)
    for x in (-34, 30):
        line(ctx, x, -6, x + (6 if x < 0 else -6), -44, (0.55, 0.36, 0.22), 5)
    ellipse(ctx, -2, -54, 40, 18)
    shaded(ctx, c)
    polygon(ctx, [(26, -64), (40, -100), (58, -98), (52, -84), (36, -56)])
    shaded(ctx, c)
    polygon(ctx, [(34, -96), (28, -70), (22, -66), (30, -100)])
    flat(ctx, darken(c, 0.45), line=1)
    circle(ctx, 46, -92, 2)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    ctx.move_to(-40, -58)
    ctx.curve_to(-56, -60, -60, -44, -54, -34)
    stroke(ctx, darken(c, 0.45), 5)
    rounded_rect(ctx, -14, -76, 24, 10, 4)
    flat(ctx, (0.85, 0.2, 0.25), line=1)


@kind("mobile", (150, 140), movable="h", parts=("stars",), recolor=None)
def mobile(ctx, it):
    """A hanging mobile: a string from the ceiling, a bar, and shapes on threads."""
    line(ctx, 0, -140, 0, -100, (0.4, 0.4, 0.42), 1.2)
    line(ctx, -66, -100, 66, -100, (0.55, 0.4, 0.3), 3)
    cols = [(0.95, 0.8, 0.3), (0.5, 0.75, 0.95), (0.95, 0.55, 0.6)]
    for k, x in enumerate((-60, 0, 60)):
        y = -60 + (k % 2) * 22
        line(ctx, x, -100, x, y - 12, (0.4, 0.4, 0.42), 1)
        if it.opt.get("stars", True) or k == 1:
            star(ctx, x, y, 13, 5.5, 5)
        else:
            ctx.arc(x, y, 12, 0.6, 2 * math.pi - 0.6)
            ctx.arc_negative(x + 6, y - 3, 10, 2 * math.pi - 0.9, 0.9)
            ctx.close_path()
        flat(ctx, cols[k], line=1.4)


@kind("toybox", (130, 90), asym=True, movable="h", parts=("lid",))
def toybox(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 64, 6)
    if not it.opt.get("lid", True):
        circle(ctx, -20, -84, 14)
        flat(ctx, (0.95, 0.35, 0.35), line=1.4)
        rounded_rect(ctx, 12, -100, 26, 26, 4)
        flat(ctx, (0.35, 0.6, 0.95), line=1.4)
    rounded_rect(ctx, -60, -76, 120, 76, 6)
    shaded(ctx, c)
    for x in (-30, 0, 30):
        line(ctx, x, -70, x, -6, darken(c, 0.15), 1.5, alpha=0.8)
    if it.opt.get("lid", True):
        rounded_rect(ctx, -64, -90, 128, 18, 5)
        shaded(ctx, lighten(c, 0.1))
        star(ctx, 0, -81, 6, 2.6, 5)
        flat(ctx, (1, 0.9, 0.4), line=1)


# --- the library and the classroom --------------------------------------------------------------

@kind("bookcase", (260, 400), movable=False, removable=False, resizable=False, recolor=None)
def bookcase(ctx, it):
    """Shelves at opt['shelves'] (y offsets from the foot, negative), for books to stand on."""
    c = it.opt["col"]
    w = it.opt.get("width", 260)
    h = it.opt.get("height", 400)
    shadow(ctx, 0, 0, w / 2 + 6, 8)
    rounded_rect(ctx, -w / 2, -h, w, h, 4)
    shaded(ctx, c, vertical=False)
    rounded_rect(ctx, -w / 2 + 12, -h + 12, w - 24, h - 24, 2)
    flat(ctx, darken(c, 0.35), line=1)
    for y in it.opt["shelves"]:
        rounded_rect(ctx, -w / 2 + 8, y, w - 16, 12, 2)
        shaded(ctx, lighten(c, 0.06), line=1.3)


@kind("book", (22, 70), movable="h", asym=False)
def book(ctx, it):
    """One book standing on a shelf, its spine to the front: height `tall`, width `thick`."""
    c = it.opt["col"]
    t = it.opt.get("thick", 18)
    tall = it.opt.get("tall", 64)
    lean = it.opt.get("lean", 0.0)
    ctx.rotate(lean)
    rounded_rect(ctx, -t / 2, -tall, t, tall, 2)
    shaded(ctx, c, line=1.3, vertical=False)
    band = it.opt.get("band", True)
    if band:
        for y in (-tall + 8, -14):
            rounded_rect(ctx, -t / 2 + 1.5, y, t - 3, 4, 1)
            flat(ctx, it.opt.get("band_col", (0.95, 0.82, 0.35)), line=0)
    if it.opt.get("label", False):
        rounded_rect(ctx, -t / 2 + 3, -tall / 2 - 8, t - 6, 16, 1.5)
        flat(ctx, (0.96, 0.94, 0.88), line=0.8)


@kind("globe", (80, 120), movable="h", asym=True)
def globe(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 30, 4)
    polygon(ctx, [(-24, 0), (24, 0), (8, -12), (-8, -12)])
    shaded(ctx, (0.55, 0.38, 0.25))
    line(ctx, 0, -12, 0, -30, (0.55, 0.38, 0.25), 5)
    ctx.arc(0, -72, 40, math.pi * 0.2, math.pi * 1.2)
    stroke(ctx, (0.75, 0.62, 0.3), 4)
    circle(ctx, 0, -72, 34)
    shaded(ctx, c, vertical=False)
    land = it.opt.get("land", (0.4, 0.7, 0.35))
    smooth_closed(ctx, [(-20, -90), (-4, -96), (6, -84), (-2, -70), (-16, -66), (-24, -78)])
    flat(ctx, land, line=1)
    smooth_closed(ctx, [(8, -66), (22, -70), (26, -56), (14, -46), (6, -54)])
    flat(ctx, land, line=1)
    gloss(ctx, -12, -86, 10, 7, 0.4)


@kind("desk", (260, 110), movable=False, removable=False, resizable=False, recolor=None)
def desk(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 130, 8)
    rounded_rect(ctx, -130, -110, 260, 16, 3)
    shaded(ctx, c)
    for x in (-120, 106):
        rounded_rect(ctx, x, -96, 14, 96, 3)
        shaded(ctx, darken(c, 0.1), vertical=False)
    rounded_rect(ctx, 30, -94, 76, 60, 3)
    shaded(ctx, darken(c, 0.05))
    for y in (-84, -58):
        rounded_rect(ctx, 56, y, 24, 5, 2)
        flat(ctx, (0.85, 0.75, 0.45), line=1)


@kind("desklamp", (70, 110), asym=True, movable="h", parts=("on",))
def desklamp(ctx, it):
    c = it.opt["col"]
    if it.opt.get("on", True):
        polygon(ctx, [(14, -78), (40, -78), (70, -4), (-10, -4)])
        ctx.set_source_rgba(1, 0.95, 0.7, 0.25)
        ctx.fill()
    ellipse(ctx, -14, -4, 20, 5)
    shaded(ctx, c)
    line(ctx, -14, -6, -22, -60, darken(c, 0.2), 4)
    line(ctx, -22, -60, 14, -86, darken(c, 0.2), 4)
    polygon(ctx, [(6, -100), (30, -88), (44, -72), (10, -76)])
    shaded(ctx, c)


@kind("inkpot", (40, 60), movable="h", parts=("quill",))
def inkpot(ctx, it):
    c = it.opt["col"]
    rounded_rect(ctx, -12, -22, 24, 22, 4)
    shaded(ctx, c)
    rounded_rect(ctx, -6, -28, 12, 7, 2)
    flat(ctx, (0.2, 0.2, 0.22), line=1)
    if it.opt.get("quill", True):
        ctx.move_to(0, -26)
        ctx.curve_to(6, -40, 14, -52, 22, -62)
        ctx.curve_to(12, -56, 8, -44, 0, -26)
        flat(ctx, (0.96, 0.94, 0.9), line=1.2)


@kind("ladder", (80, 330), movable="h", asym=True, resizable=False)
def ladder(ctx, it):
    c = it.opt["col"]
    for x0, x1 in ((-34, -10), (26, 44)):
        line(ctx, x0, 0, x1, -320, c, 7)
        line(ctx, x0, 0, x1, -320, darken(c, 0.4), 1.2)
    for k in range(1, 9):
        y = -k * 36
        t = k / 9.0
        line(ctx, -34 + 24 * t, y, 26 + 18 * t, y, darken(c, 0.08), 5)


@kind("chalkboard", (420, 220), movable=False, removable=False, resizable=False, recolor=None)
def chalkboard(ctx, it):
    c = it.opt.get("col", (0.2, 0.34, 0.28))
    w = it.opt.get("width", 420)
    rounded_rect(ctx, -w / 2 - 12, -232, w + 24, 232, 6)
    shaded(ctx, (0.66, 0.46, 0.3))
    rounded_rect(ctx, -w / 2, -220, w, 204, 3)
    g = cairo.LinearGradient(0, -220, 0, -16)
    g.add_color_stop_rgb(0, *lighten(c, 0.08))
    g.add_color_stop_rgb(1, *darken(c, 0.08))
    ctx.set_source(g)
    ctx.fill()
    rng = random.Random(it.opt.get("seed", 0))
    for _ in range(14):
        x, y = rng.uniform(-w / 2 + 10, w / 2 - 40), rng.uniform(-210, -30)
        line(ctx, x, y, x + rng.uniform(10, 40), y + rng.uniform(-6, 6), (1, 1, 1), 3, alpha=0.06)
    rounded_rect(ctx, -w / 2 + 10, -12, w - 20, 8, 2)
    flat(ctx, (0.6, 0.42, 0.28), line=1)


@kind("chalk", (120, 60), anchor="centre", movable="hv", recolor=None, asym=True)
def chalk(ctx, it):
    """A chalk drawing on a board: a sum, a sun, a house, letters or a star."""
    typ = it.opt.get("type", "sum")
    c = it.opt.get("col", (0.97, 0.97, 0.95))
    rng = random.Random(it.opt.get("seed", 0))
    if typ == "sum":
        a, b = rng.randrange(1, 9), rng.randrange(1, 9)
        _digits(ctx, "%d+%d=%d" % (a, b, a + b), -50, -14, 14, c)
    elif typ == "sun":
        circle(ctx, 0, 0, 14)
        stroke(ctx, c, 3)
        for i in range(8):
            a = i * math.pi / 4
            line(ctx, 20 * math.cos(a), 20 * math.sin(a), 28 * math.cos(a), 28 * math.sin(a), c, 3)
    elif typ == "house":
        polygon(ctx, [(-24, 24), (-24, -4), (0, -26), (24, -4), (24, 24)])
        stroke(ctx, c, 3)
        ctx.rectangle(-6, 6, 12, 18)
        stroke(ctx, c, 3)
    elif typ == "star":
        star(ctx, 0, 0, 26, 11, 5)
        stroke(ctx, c, 3)
    else:
        _digits(ctx, "ABC", -40, -14, 14, c)


_SEGMENTS = {
    "0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc",
    "7": "abc", "8": "abcdefg", "9": "abcdfg", "A": "abcefg", "B": "cdefg", "C": "adef",
    "+": "pq", "=": "gd",
}


def _digits(ctx, text, x, y, h, c):
    """Text in seven-segment strokes, h high, as chalk or a sign shows it."""
    w = h * 0.6
    for ch in text:
        seg = _SEGMENTS.get(ch, "")
        pts = {"a": ((0, 0), (w, 0)), "b": ((w, 0), (w, h / 2)), "c": ((w, h / 2), (w, h)),
               "d": ((0, h), (w, h)), "e": ((0, h / 2), (0, h)), "f": ((0, 0), (0, h / 2)),
               "g": ((0, h / 2), (w, h / 2)), "p": ((w / 2, h * 0.2), (w / 2, h * 0.8)),
               "q": ((0, h / 2), (w, h / 2))}
        if ch == "=":
            pts["g"] = ((0, h * 0.35), (w, h * 0.35))
            pts["d"] = ((0, h * 0.7), (w, h * 0.7))
        for s in seg:
            (ax, ay), (bx, by) = pts[s]
            line(ctx, x + ax, y + ay, x + bx, y + by, c, 3)
        x += w + h * 0.4


@kind("schooldesk", (150, 110), movable=False, removable=False, resizable=False, recolor=None)
def schooldesk(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 76, 6)
    for x in (-62, 56):
        line(ctx, x, 0, x, -72, (0.45, 0.46, 0.5), 5)
    rounded_rect(ctx, -70, -82, 140, 12, 3)
    shaded(ctx, c)
    rounded_rect(ctx, -66, -70, 132, 20, 2)
    flat(ctx, darken(c, 0.2), line=1.2)


@kind("pencilcup", (40, 70), movable="h", parts=("pencils",))
def pencilcup(ctx, it):
    c = it.opt["col"]
    if it.opt.get("pencils", True):
        for k, (dx, cc) in enumerate(((-8, (0.95, 0.3, 0.3)), (0, (0.3, 0.6, 0.95)),
                                      (8, (0.95, 0.8, 0.2)))):
            line(ctx, dx * 0.5, -20, dx, -62 + k * 4, cc, 5)
            line(ctx, dx, -62 + k * 4, dx, -66 + k * 4, (0.25, 0.2, 0.15), 3)
    polygon(ctx, [(-14, -34), (14, -34), (12, 0), (-12, 0)])
    shaded(ctx, c, vertical=False)


@kind("backpack", (70, 80), asym=True, movable="h", parts=("pocket",))
def backpack(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 32, 4)
    ctx.move_to(-10, -70)
    ctx.curve_to(-10, -86, 10, -86, 10, -70)
    stroke(ctx, darken(c, 0.25), 4)
    rounded_rect(ctx, -30, -72, 60, 72, 16)
    shaded(ctx, c, vertical=False)
    if it.opt.get("pocket", True):
        rounded_rect(ctx, -20, -36, 40, 30, 8)
        shaded(ctx, darken(c, 0.1), line=1.4)
        line(ctx, -16, -30, 16, -30, darken(c, 0.4), 1.2)
    rounded_rect(ctx, 20, -60, 8, 40, 4)
    flat(ctx, darken(c, 0.2), line=1)


@kind("abacus", (110, 90), movable="h", asym=True)
def abacus(ctx, it):
    c = it.opt["col"]
    rounded_rect(ctx, -52, -86, 104, 86, 4)
    stroke(ctx, darken(c, 0.1), 7)
    rng = random.Random(it.opt.get("seed", 0))
    cols = [(0.95, 0.3, 0.3), (0.3, 0.6, 0.95), (0.95, 0.8, 0.2), (0.35, 0.75, 0.4)]
    for r in range(4):
        y = -70 + r * 18
        line(ctx, -48, y, 48, y, (0.5, 0.5, 0.52), 1.4)
        n = rng.randrange(2, 6)
        for k in range(6):
            x = -40 + k * 9 if k < n else 40 - (5 - k) * 9
            ellipse(ctx, x, y, 4.5, 6)
            flat(ctx, cols[r], line=1)


# --- the workshop --------------------------------------------------------------------------------

@kind("tool", (40, 130), movable="hv", asym=True)
def tool(ctx, it):
    """A hand tool hanging on the pegboard (anchor at its peg): hammer, wrench, saw, screwdriver
    or pliers."""
    o = it.opt
    c = o["col"]
    typ = o.get("type", "hammer")
    metal = (0.72, 0.74, 0.78)
    ctx.translate(0, -130)
    circle(ctx, 0, 4, 3)
    flat(ctx, (0.35, 0.35, 0.38), line=0)
    if typ == "hammer":
        rounded_rect(ctx, -4, 18, 8, 100, 3)
        shaded(ctx, c, line=1.3, vertical=False)
        polygon(ctx, [(-20, 8), (16, 8), (22, 14), (16, 24), (-20, 24), (-24, 16)])
        shaded(ctx, metal, line=1.3)
    elif typ == "wrench":
        rounded_rect(ctx, -5, 20, 10, 96, 4)
        shaded(ctx, metal, line=1.3, vertical=False)
        ctx.arc(0, 16, 13, 0, 2 * math.pi)
        ctx.new_sub_path()
        ctx.rectangle(-5, 0, 10, 16)
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        shaded(ctx, metal, line=1.3)
        ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
        rounded_rect(ctx, -6, 90, 12, 28, 4)
        flat(ctx, c, line=1.2)
    elif typ == "saw":
        polygon(ctx, [(-6, 42), (10, 42), (18, 124), (-6, 124)])
        shaded(ctx, metal, line=1.2)
        for y in range(46, 124, 7):
            polygon(ctx, [(-6, y), (-11, y + 3.5), (-6, y + 7)])
            flat(ctx, metal, line=0.8)
        rounded_rect(ctx, -10, 8, 24, 38, 8)
        shaded(ctx, c, line=1.3)
        rounded_rect(ctx, -3, 16, 10, 20, 4)
        flat(ctx, (0.88, 0.85, 0.78), line=1)
    elif typ == "screwdriver":
        rounded_rect(ctx, -7, 10, 14, 46, 6)
        shaded(ctx, c, line=1.3, vertical=False)
        for x in (-3, 1):
            line(ctx, x, 16, x, 50, darken(c, 0.3), 1)
        rounded_rect(ctx, -2.5, 56, 5, 60, 2)
        flat(ctx, metal, line=1)
    else:
        for s in (-1, 1):
            ctx.move_to(0, 50)
            ctx.curve_to(s * 6, 70, s * 12, 96, s * 10, 120)
            stroke(ctx, c, 7)
        polygon(ctx, [(-6, 50), (6, 50), (3, 14), (-3, 14)])
        shaded(ctx, metal, line=1.2)
        circle(ctx, 0, 50, 5)
        flat(ctx, darken(metal, 0.2), line=1)


@kind("workbench", (WIDTH, 150), movable=False, removable=False, resizable=False, recolor=None)
def workbench(ctx, it):
    o = it.opt
    c = o["col"]
    x0, x1 = o["x0"] - it.x, o["x1"] - it.x
    rounded_rect(ctx, x0, 0, x1 - x0, 22, 3)
    shaded(ctx, c)
    for x in (x0 + 16, x1 - 36):
        rounded_rect(ctx, x, 20, 20, 150, 3)
        shaded(ctx, darken(c, 0.1), vertical=False)
    rounded_rect(ctx, x0 + 40, 110, x1 - x0 - 80, 14, 3)
    shaded(ctx, darken(c, 0.1))


@kind("toolbox", (130, 70), asym=True, movable="h", parts=("handle",))
def toolbox(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 60, 5)
    if it.opt.get("handle", True):
        rounded_rect(ctx, -28, -84, 56, 22, 8)
        stroke(ctx, (0.25, 0.25, 0.28), 6)
    rounded_rect(ctx, -60, -64, 120, 64, 5)
    shaded(ctx, c)
    line(ctx, -60, -46, 60, -46, darken(c, 0.35), 2)
    for x in (-40, 40):
        rounded_rect(ctx, x - 7, -52, 14, 10, 2)
        flat(ctx, (0.75, 0.76, 0.8), line=1)


@kind("paintcan", (60, 70), movable="h", parts=("drip",))
def paintcan(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 26, 4)
    rounded_rect(ctx, -24, -56, 48, 56, 4)
    shaded(ctx, (0.78, 0.8, 0.84), vertical=False)
    rounded_rect(ctx, -24, -40, 48, 24, 2)
    flat(ctx, c, line=1.2)
    ellipse(ctx, 0, -56, 24, 5)
    flat(ctx, lighten(c, 0.1), line=1.2)
    if it.opt.get("drip", True):
        ctx.move_to(-14, -57)
        ctx.curve_to(-14, -50, -10, -46, -12, -40)
        ctx.curve_to(-8, -44, -8, -52, -6, -57)
        flat(ctx, c, line=1)
    ctx.arc(0, -56, 22, math.pi * 1.1, math.pi * 1.9)
    stroke(ctx, (0.4, 0.4, 0.44), 1.6)


@kind("vise", (90, 70), asym=True, movable="h")
def vise(ctx, it):
    c = it.opt["col"]
    rounded_rect(ctx, -40, -30, 80, 30, 4)
    shaded(ctx, c)
    rounded_rect(ctx, -36, -62, 26, 34, 3)
    shaded(ctx, c)
    rounded_rect(ctx, 10, -62, 26, 34, 3)
    shaded(ctx, c)
    line(ctx, 36, -46, 64, -46, (0.72, 0.74, 0.78), 5)
    line(ctx, 64, -60, 64, -32, (0.72, 0.74, 0.78), 4)


@kind("planks", (170, 40), movable="h", asym=True)
def wood_planks(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 80, 4)
    for k, y in enumerate((-14, -28, -42)):
        rounded_rect(ctx, -80 + k * 6, y, 160 - k * 14, 14, 2)
        shaded(ctx, lighten(c, k * 0.05), line=1.3)
        line(ctx, -70 + k * 6, y + 7, 60 - k * 8, y + 6, darken(c, 0.2), 1, alpha=0.6)


@kind("drill", (90, 80), asym=True, movable="h")
def drill(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 34, 4)
    polygon(ctx, [(-14, 0), (10, 0), (6, -40), (-8, -40)])
    shaded(ctx, darken(c, 0.1))
    rounded_rect(ctx, -30, -70, 60, 32, 12)
    shaded(ctx, c)
    rounded_rect(ctx, 30, -60, 14, 12, 3)
    flat(ctx, (0.3, 0.3, 0.33), line=1)
    line(ctx, 44, -54, 66, -54, (0.72, 0.74, 0.78), 3)
    rounded_rect(ctx, -20, -10, 36, 10, 3)
    flat(ctx, (0.25, 0.25, 0.28), line=1)


@kind("screwjar", (44, 60), movable="h", parts=("lid",))
def screwjar(ctx, it):
    c = it.opt.get("col", (0.85, 0.9, 0.95))
    rounded_rect(ctx, -18, -48, 36, 48, 6)
    ctx.set_source_rgba(*c, 0.6)
    ctx.fill_preserve()
    stroke(ctx, darken(c, 0.45), 1.4)
    rng = random.Random(it.opt.get("seed", 0))
    for _ in range(14):
        x, y = rng.uniform(-13, 13), rng.uniform(-24, -4)
        circle(ctx, x, y, 2.2)
        flat(ctx, rng.choice([(0.6, 0.6, 0.64), (0.75, 0.6, 0.3)]), line=0.6)
    if it.opt.get("lid", True):
        rounded_rect(ctx, -20, -56, 40, 10, 3)
        flat(ctx, it.opt.get("lid_col", (0.85, 0.3, 0.3)), line=1.2)


# --- the bakery ----------------------------------------------------------------------------------

@kind("showcase", (WIDTH, 220), movable=False, removable=False, resizable=False, recolor=None)
def showcase(ctx, it):
    """A glass counter: its top shelf at y = 0 and a lower shelf at y = opt['lower']."""
    o = it.opt
    c = o["col"]
    x0, x1 = o["x0"] - it.x, o["x1"] - it.x
    lower = o["lower"]
    rounded_rect(ctx, x0, lower + 8, x1 - x0, 120, 4)
    shaded(ctx, c)
    for x in range(int(x0) + 20, int(x1) - 20, 120):
        rounded_rect(ctx, x, lower + 30, 100, 70, 4)
        stroke(ctx, darken(c, 0.2), 1.5)
    rounded_rect(ctx, x0, lower, x1 - x0, 10, 2)
    flat(ctx, (0.9, 0.9, 0.92), line=1.4)
    rounded_rect(ctx, x0, -6, x1 - x0, 8, 2)
    flat(ctx, (0.9, 0.9, 0.92), line=1.4)


@kind("glass", (WIDTH, 220), movable=False, removable=False, resizable=False, recolor=None)
def glass(ctx, it):
    """The showcase's front pane, drawn over the cakes inside."""
    o = it.opt
    x0, x1 = o["x0"] - it.x, o["x1"] - it.x
    h = o["height"]
    ctx.rectangle(x0, -h, x1 - x0, h)
    ctx.set_source_rgba(0.85, 0.95, 1.0, 0.16)
    ctx.fill()
    for x in range(int(x0) + 30, int(x1), 170):
        polygon(ctx, [(x, -h), (x + 26, -h), (x - 10, 0), (x - 36, 0)])
        ctx.set_source_rgba(1, 1, 1, 0.16)
        ctx.fill()
    rounded_rect(ctx, x0, -h - 6, x1 - x0, 8, 2)
    flat(ctx, (0.75, 0.76, 0.8), line=1.2)


@kind("cake", (110, 100), movable="h", parts=("cherry", "candles"))
def cake(ctx, it):
    c = it.opt["col"]
    cream = it.opt.get("col2", (0.98, 0.95, 0.9))
    shadow(ctx, 0, 0, 50, 4)
    ellipse(ctx, 0, -3, 52, 6)
    flat(ctx, (0.92, 0.92, 0.94), line=1.2)
    rounded_rect(ctx, -44, -50, 88, 46, 6)
    shaded(ctx, c)
    line(ctx, -44, -28, 44, -28, cream, 4)
    ctx.move_to(-46, -52)
    for k in range(9):
        x = -46 + k * 11.5
        ctx.curve_to(x + 3, -42, x + 8, -42, x + 11.5, -52)
    ctx.line_to(46, -58)
    ctx.line_to(-46, -58)
    ctx.close_path()
    flat(ctx, cream, line=1.3)
    if it.opt.get("candles", True):
        for x in (-22, 0, 22):
            rounded_rect(ctx, x - 3, -76, 6, 20, 2)
            flat(ctx, (0.5, 0.7, 0.95), line=1)
            ellipse(ctx, x, -82, 3, 5)
            flat(ctx, (1, 0.75, 0.2), line=0.8)
    if it.opt.get("cherry", True):
        circle(ctx, 30, -64, 7)
        flat(ctx, (0.85, 0.1, 0.15), line=1.2)
        gloss(ctx, 28, -66, 2.5, 2, 0.7)


@kind("cupcake", (50, 60), movable="h", parts=("sprinkles",))
def cupcake(ctx, it):
    c = it.opt["col"]
    polygon(ctx, [(-18, -26), (18, -26), (13, 0), (-13, 0)])
    shaded(ctx, it.opt.get("case", (0.95, 0.6, 0.7)), vertical=False)
    for x in (-10, -3, 4, 11):
        line(ctx, x, -24, x * 0.75, -2, (1, 1, 1), 1, alpha=0.5)
    ctx.move_to(-22, -26)
    ctx.curve_to(-26, -44, -8, -44, -6, -50)
    ctx.curve_to(0, -62, 12, -50, 8, -46)
    ctx.curve_to(24, -46, 26, -34, 22, -26)
    ctx.close_path()
    shaded(ctx, c)
    if it.opt.get("sprinkles", True):
        rng = random.Random(it.opt.get("seed", 3))
        for _ in range(8):
            x, y = rng.uniform(-16, 16), rng.uniform(-44, -30)
            a = rng.uniform(0, 3)
            line(ctx, x, y, x + 4 * math.cos(a), y + 4 * math.sin(a),
                 rng.choice([(1, 1, 1), (0.95, 0.8, 0.2), (0.3, 0.6, 0.95)]), 2)


@kind("croissant", (80, 40), movable="h", asym=True)
def croissant(ctx, it):
    c = it.opt["col"]
    shadow(ctx, 0, 0, 34, 3)
    for k, (x, w, h) in enumerate(((-28, 14, 12), (28, 14, 12), (-14, 16, 16), (14, 16, 16),
                                   (0, 18, 20))):
        ellipse(ctx, x, -h - 2 + (k // 2) * -1, w, h)
        shaded(ctx, lighten(c, 0.05 * k), line=1.3)


@kind("donut", (50, 30), movable="h", parts=("sprinkles",))
def donut(ctx, it):
    c = it.opt["col"]
    ellipse(ctx, 0, -12, 24, 12)
    shaded(ctx, (0.85, 0.62, 0.36), line=1.3)
    ellipse(ctx, 0, -15, 20, 9)
    flat(ctx, c, line=1)
    ellipse(ctx, 0, -15, 6, 3)
    flat(ctx, (0.55, 0.38, 0.22), line=1)
    if it.opt.get("sprinkles", True):
        rng = random.Random(it.opt.get("seed", 5))
        for _ in range(7):
            a = rng.uniform(0, 2 * math.pi)
            x, y = 13 * math.cos(a), -15 + 6 * math.sin(a)
            line(ctx, x - 2, y, x + 2, y, rng.choice([(1, 1, 1), (0.3, 0.6, 0.95), (0.95, 0.8, 0.2)]),
                 1.8)


@kind("pretzel", (60, 50), movable="h")
def pretzel(ctx, it):
    c = it.opt["col"]
    ctx.move_to(-20, -6)
    ctx.curve_to(-34, -20, -30, -44, -12, -42)
    ctx.curve_to(4, -40, 8, -20, 0, -14)
    ctx.curve_to(-8, -20, -4, -40, 12, -42)
    ctx.curve_to(30, -44, 34, -20, 20, -6)
    stroke(ctx, darken(c, 0.45), 10)
    ctx.move_to(-20, -6)
    ctx.curve_to(-34, -20, -30, -44, -12, -42)
    ctx.curve_to(4, -40, 8, -20, 0, -14)
    ctx.curve_to(-8, -20, -4, -40, 12, -42)
    ctx.curve_to(30, -44, 34, -20, 20, -6)
    stroke(ctx, c, 7)
    for x, y in ((-22, -30), (18, -34), (0, -22)):
        circle(ctx, x, y, 1.4)
        flat(ctx, (1, 1, 1), line=0)


@kind("menuboard", (170, 130), anchor="centre", movable="hv", asym=True, parts=("star",))
def menuboard(ctx, it):
    c = it.opt.get("col", (0.2, 0.22, 0.22))
    rounded_rect(ctx, -80, -60, 160, 120, 6)
    flat(ctx, (0.6, 0.42, 0.28), line=1.6)
    rounded_rect(ctx, -70, -50, 140, 100, 3)
    flat(ctx, c, line=0)
    rng = random.Random(it.opt.get("seed", 0))
    for k in range(4):
        y = -34 + k * 22
        line(ctx, -58, y, -58 + rng.uniform(50, 80), y, (0.95, 0.95, 0.92), 3, alpha=0.85)
        _digits(ctx, str(rng.randrange(2, 9)), 44, y - 7, 12, (0.95, 0.9, 0.5))
    if it.opt.get("star", True):
        star(ctx, 58, -44, 12, 5, 5)
        flat(ctx, (0.95, 0.8, 0.25), line=1)


@kind("pendant", (60, 160), movable="h", parts=("lit",))
def pendant(ctx, it):
    """A lamp hanging from the ceiling on a cord (anchor at the bottom of its shade)."""
    c = it.opt["col"]
    line(ctx, 0, -160, 0, -40, (0.25, 0.25, 0.28), 1.6)
    if it.opt.get("lit", True):
        radial_glow(ctx, 0, 0, 60, (1, 0.92, 0.6), 0.35)
    ctx.move_to(-28, 0)
    ctx.curve_to(-26, -30, -10, -40, 0, -40)
    ctx.curve_to(10, -40, 26, -30, 28, 0)
    ctx.close_path()
    shaded(ctx, c)
    ellipse(ctx, 0, 1, 10, 4)
    flat(ctx, (1, 0.96, 0.75), line=0.8)


@kind("breadloaf", (90, 40), movable="h", asym=True)
def breadloaf(ctx, it):
    c = it.opt["col"]
    ctx.move_to(-42, 0)
    ctx.curve_to(-46, -30, 46, -40, 42, 0)
    ctx.close_path()
    shaded(ctx, c)
    for x in (-20, 0, 20):
        line(ctx, x - 6, -14, x + 6, -26, lighten(c, 0.35), 2.4)

