"""People: grown-ups and children standing, walking or sitting, in the scenes' one style."""

from .paint import circle, darken, ellipse, flat, line, polygon, rounded_rect, shaded, shadow, stroke
from .scene import kind

SKINS = [(0.96, 0.82, 0.7), (0.87, 0.67, 0.5), (0.7, 0.5, 0.36), (0.5, 0.34, 0.24)]
HAIRS = [(0.2, 0.14, 0.1), (0.45, 0.28, 0.15), (0.85, 0.65, 0.3), (0.12, 0.12, 0.14),
         (0.6, 0.3, 0.15), (0.75, 0.75, 0.78)]


def _head(ctx, o, x, y, r):
    skin = o.get("skin", SKINS[0])
    hair = o.get("hair", HAIRS[0])
    circle(ctx, x, y, r)
    shaded(ctx, skin, line=1.6)
    # hair over the top and the back of the head (the back shows which way the face looks)
    ctx.move_to(x - r * 1.02, y + r * 0.1)
    ctx.curve_to(x - r * 1.1, y - r * 1.25, x + r * 1.0, y - r * 1.35, x + r * 1.02, y - r * 0.25)
    ctx.curve_to(x + r * 0.5, y - r * 0.55, x - r * 0.2, y - r * 0.5, x - r * 0.55, y - r * 0.1)
    ctx.line_to(x - r * 0.7, y + r * 0.55)
    ctx.close_path()
    flat(ctx, hair, line=1.2)
    if o.get("long_hair"):
        ctx.move_to(x - r * 0.95, y)
        ctx.curve_to(x - r * 1.2, y + r * 0.8, x - r * 1.0, y + r * 1.5, x - r * 0.5, y + r * 1.6)
        ctx.line_to(x - r * 0.3, y + r * 0.6)
        ctx.close_path()
        flat(ctx, hair, line=1.2)
    circle(ctx, x + r * 0.45, y - r * 0.05, r * 0.12)
    flat(ctx, (0.1, 0.1, 0.1), line=0)
    ctx.move_to(x + r * 0.25, y + r * 0.45)
    ctx.curve_to(x + r * 0.4, y + r * 0.55, x + r * 0.6, y + r * 0.5, x + r * 0.7, y + r * 0.35)
    stroke(ctx, darken(skin, 0.45), 1.2)


@kind("person", (44, 128), asym=True, movable="h", parts=("hat", "bag"))
def person(ctx, it):
    """Someone standing, facing right: shirt `col`, trousers or skirt `col2`."""
    o = it.opt
    shirt = o["col"]
    legs = o.get("col2", (0.25, 0.3, 0.45))
    skin = o.get("skin", SKINS[0])
    shadow(ctx, 0, 0, 22, 4)
    # legs and shoes
    for dx in (-6, 6):
        rounded_rect(ctx, dx - 5, -52, 10, 50, 3)
        shaded(ctx, legs, line=1.4, vertical=False)
        rounded_rect(ctx, dx - 5, -6, 14, 6, 3)
        flat(ctx, (0.22, 0.18, 0.16), line=1)
    if o.get("skirt"):
        polygon(ctx, [(-12, -80), (12, -80), (19, -44), (-19, -44)])
        shaded(ctx, legs, line=1.4)
    # body and arms
    rounded_rect(ctx, -14, -96, 28, 48, 8)
    shaded(ctx, shirt, line=1.6)
    ctx.move_to(-12, -90)
    ctx.curve_to(-20, -74, -20, -62, -17, -52)
    stroke(ctx, darken(shirt, 0.12), 7)
    circle(ctx, -17, -50, 3.6)
    flat(ctx, skin, line=1)
    ctx.move_to(12, -90)
    ctx.curve_to(20, -78, 22, -68, 24, -60)
    stroke(ctx, darken(shirt, 0.12), 7)
    circle(ctx, 24, -58, 3.6)
    flat(ctx, skin, line=1)
    _head(ctx, o, 1, -108, 13)
    if o.get("hat", False) and o.get("hat_col"):
        ellipse(ctx, 1, -118, 19, 4)
        flat(ctx, o["hat_col"], line=1.2)
        rounded_rect(ctx, -10, -132, 22, 14, 5)
        shaded(ctx, o["hat_col"], line=1.2)
    if o.get("bag", False) and o.get("bag_col"):
        line(ctx, 24, -60, 28, -44, (0.3, 0.22, 0.15), 1.6)
        rounded_rect(ctx, 20, -46, 20, 18, 4)
        shaded(ctx, o["bag_col"], line=1.4)


@kind("sitter", (56, 84), asym=True, movable="h", parts=("hat",))
def sitter(ctx, it):
    """Someone sitting on the ground or a bench, knees up, facing right."""
    o = it.opt
    shirt = o["col"]
    legs = o.get("col2", (0.25, 0.3, 0.45))
    skin = o.get("skin", SKINS[0])
    shadow(ctx, 4, 0, 26, 4)
    polygon(ctx, [(-10, -4), (-10, -16), (14, -34), (22, -30), (24, -4)])
    shaded(ctx, legs, line=1.4)
    rounded_rect(ctx, 20, -8, 14, 8, 3)
    flat(ctx, (0.22, 0.18, 0.16), line=1)
    rounded_rect(ctx, -16, -58, 26, 44, 8)
    shaded(ctx, shirt, line=1.6)
    ctx.move_to(4, -50)
    ctx.curve_to(12, -44, 16, -38, 16, -32)
    stroke(ctx, darken(shirt, 0.12), 7)
    circle(ctx, 16, -30, 3.6)
    flat(ctx, skin, line=1)
    _head(ctx, o, -2, -70, 12)
    if o.get("hat", False) and o.get("hat_col"):
        ctx.move_to(-16, -74)
        ctx.curve_to(-14, -92, 12, -92, 14, -74)
        ctx.close_path()
        shaded(ctx, o["hat_col"], line=1.2)
        ellipse(ctx, -1, -74, 20, 3.5)
        flat(ctx, o["hat_col"], line=1)


@kind("skater", (56, 120), asym=True, movable="h", parts=("scarf",))
def skater(ctx, it):
    """Someone gliding on skates, one leg back, arms out."""
    o = it.opt
    coat = o["col"]
    legs = o.get("col2", (0.25, 0.3, 0.45))
    shadow(ctx, 0, 0, 26, 3, alpha=0.15)
    polygon(ctx, [(-4, -50), (4, -50), (6, -8), (-2, -8)])
    shaded(ctx, legs, line=1.4)
    polygon(ctx, [(0, -50), (8, -48), (-18, -24), (-24, -28)])
    shaded(ctx, legs, line=1.4)
    rounded_rect(ctx, -6, -10, 18, 6, 2)
    flat(ctx, (0.9, 0.9, 0.92), line=1)
    line(ctx, -8, -2, 14, -2, (0.6, 0.62, 0.68), 1.6)
    rounded_rect(ctx, -13, -94, 26, 46, 9)
    shaded(ctx, coat, line=1.6)
    for s in (-1, 1):
        ctx.move_to(s * 10, -88)
        ctx.curve_to(s * 22, -84, s * 30, -80, s * 38, -82)
        stroke(ctx, darken(coat, 0.12), 7)
        circle(ctx, s * 39, -82, 3.6)
        flat(ctx, (0.3, 0.3, 0.35), line=1)
    _head(ctx, o, 1, -106, 12)
    if o.get("scarf", True) and o.get("scarf_col"):
        rounded_rect(ctx, -10, -96, 22, 6, 3)
        flat(ctx, o["scarf_col"], line=1.2)
        polygon(ctx, [(-8, -92), (-2, -92), (-12, -74), (-17, -77)])
        flat(ctx, o["scarf_col"], line=1.2)


def person_colours(rng, palette):
    """Options that dress a person from a palette of colours (r, g, b)."""
    shirt = rng.choice(palette)
    return dict(col=shirt, col2=rng.choice([(0.22, 0.27, 0.42), (0.3, 0.3, 0.32),
                                            (0.55, 0.42, 0.3), (0.8, 0.78, 0.7)] + palette[:2]),
                skin=rng.choice(SKINS), hair=rng.choice(HAIRS), long_hair=rng.random() < 0.4,
                skirt=rng.random() < 0.25, hat_col=rng.choice(palette) if rng.random() < 0.35
                else None, bag_col=rng.choice(palette) if rng.random() < 0.3 else None,
                scarf_col=rng.choice(palette), flip=rng.random() < 0.5)

