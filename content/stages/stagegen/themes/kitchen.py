"""A kitchen: tiled wall, cupboards, a worktop crowded with pots and jars, utensils on a rail."""

from ..layout import Placer, row
from ..paint import darken, hexc
from ..scene import HEIGHT, WIDTH, Item
from .common import BRIGHT, FABRICS, PASTELS, WOODS, pick

FRUIT = [hexc(c) for c in ("#d83a2f", "#8cc63f", "#f2c12e", "#f4a52b")]


def options(rng):
    return {"time": rng.choice(["day", "day", "evening"])}


def build(rng, entry):
    items, extras = [], []
    night = entry.get("time") == "evening"
    top = HEIGHT * rng.uniform(0.66, 0.7)  # the worktop
    floor = HEIGHT - 40
    wall = pick(rng, PASTELS)
    if night:
        wall = darken(wall, 0.2)
    wood = rng.choice(WOODS)
    cup_col = rng.choice([hexc("#f4f1ea"), hexc("#8fb8c8"), hexc("#c8d8b0"), wood])
    items.append(Item("interior", z=-100, floor=floor, wall=wall, wall_style="tiles",
                      tile=rng.choice([32, 40, 48]), floor_col=hexc(rng.choice(["#c8b8a0", "#9aa8b0",
                                                                                 "#b8a088"])),
                      floor_style="tiles", seed=rng.randrange(999), skirting=False))
    wx = rng.choice([0.3, 0.5, 0.7]) * WIDTH + rng.uniform(-30, 30)
    items.append(Item("window", wx, top - 70, z=-90, view="evening" if night else "day",
                      curtain=rng.choice(FABRICS)))
    for x0, x1 in ((0, wx - 150), (wx + 150, WIDTH)):
        if x1 - x0 > 90:
            items.append(Item("cabinets", (x0 + x1) / 2, 160, z=-85, x0=x0, x1=x1, height=150,
                              col=cup_col, fixed=True))
            items.append(Item("rail", (x0 + x1) / 2, 196, z=-84, x0=x0 + 20, x1=x1 - 20, fixed=True))
            hooks = Placer(rng, margin=4, inside=0)
            for _ in range(rng.randint(3, 6)):
                it = hooks.place("utensil", (x0 + 40, 196 + 128, x1 - 40, 196 + 128),
                                 col=rng.choice(BRIGHT + WOODS), z=-83,
                                 type=rng.choice(["ladle", "spatula", "whisk", "spoon"]),
                                 flip=rng.random() < 0.5)
                if it:
                    items.append(it)
    # open shelves beside the window with jars, cups and plants, and a clock
    wall_place = Placer(rng, margin=12)
    wall_place.boxes.append((wx - 140, top - 330, wx + 140, top - 60))
    shelf_things = [
        ("jar", lambda r: dict(col=r.choice(FRUIT + BRIGHT), lid_col=r.choice(BRIGHT))),
        ("bottle", lambda r: dict(col=r.choice(BRIGHT))),
        ("cup", lambda r: dict(col=r.choice(BRIGHT), steam=False)),
        ("screwjar", lambda r: dict(col=r.choice([hexc("#f4e0b0"), hexc("#e0f0d0")]),
                                    lid_col=r.choice(BRIGHT), seed=r.randrange(99))),
        ("plant", lambda r: dict(col=r.choice(FABRICS), leaf=hexc("#3f8a3f"), flip=r.random() < .5))]
    for _ in range(3):
        sx = rng.uniform(140, WIDTH - 140)
        sy = rng.uniform(290, top - 40)
        if not wall_place.free((sx - 125, sy - 90, sx + 125, sy + 22)):
            continue
        wall_place.boxes.append((sx - 125, sy - 90, sx + 125, sy + 22))
        items.append(Item("shelf", sx, sy, z=-80, fixed=True))
        for it in row(rng, sx - 115, sx + 115, sy - 14, shelf_things, scale=0.55, z=-79, gap=(2, 8)):
            items.append(it)
    it = wall_place.place("wallclock", (80, 250, WIDTH - 80, top - 70), col=rng.choice(BRIGHT),
                          hour=rng.uniform(0, 12), z=-80)
    if it:
        items.append(it)
    items.append(Item("counter", WIDTH / 2, top, z=top - 2, col=cup_col, top_col=rng.choice(
        [hexc("#e8e4dc"), hexc("#5a5a60"), hexc("#c8a878"), hexc("#f0f0f2")]), height=floor - top,
        fixed=True))
    stove_x = rng.uniform(180, WIDTH - 180)
    items.append(Item("stove", stove_x, top + 14, z=top - 1, fixed=True))
    fridge_side = rng.choice([0, 1])
    fx = 90 if fridge_side == 0 else WIDTH - 90
    if abs(fx - stove_x) > 260 and abs(fx - wx) > 220:
        items.append(Item("fridge", fx, floor + 4, z=floor, col=rng.choice(
            [hexc("#f2f2f4"), hexc("#9ac8d8"), hexc("#e8b8a8")]), seed=rng.randrange(99)))
        lo, hi = (200, WIDTH - 20) if fridge_side == 0 else (20, WIDTH - 200)
    else:
        lo, hi = 20, WIDTH - 20
    things = [
        ("saucepan", lambda r: dict(col=r.choice(BRIGHT + [hexc("#b8bcc4")]))),
        ("kettle", lambda r: dict(col=r.choice(BRIGHT), flip=r.random() < .5)),
        ("toaster", lambda r: dict(col=r.choice(BRIGHT + [hexc("#c8c8d0")]), flip=r.random() < .5)),
        ("mixingbowl", lambda r: dict(col=r.choice(BRIGHT))),
        ("cuttingboard", lambda r: dict(col=r.choice(WOODS), veg=r.choice(FRUIT), flip=r.random() < .5)),
        ("jar", lambda r: dict(col=r.choice(FRUIT + BRIGHT), lid_col=r.choice(BRIGHT))),
        ("bottle", lambda r: dict(col=r.choice(BRIGHT))),
        ("fruitbowl", lambda r: dict(col=r.choice(BRIGHT), seed=r.randrange(99))),
        ("cup", lambda r: dict(col=r.choice(BRIGHT), flip=r.random() < .5)),
        ("teapot", lambda r: dict(col=r.choice(BRIGHT), flip=r.random() < .5)),
        ("bread", lambda r: dict(col=hexc("#d89a50"), flip=r.random() < .5)),
        ("apple", lambda r: dict(col=r.choice(FRUIT))),
        ("lemon", lambda r: dict(col=hexc("#f4d83a"))),
        ("plant", lambda r: dict(col=r.choice(FABRICS), leaf=hexc("#3f8a3f"))),
    ]
    on_top = row(rng, lo, hi, top - 2, things, scale=lambda r: r.uniform(0.66, 0.82), gap=(0, 8))
    for it in on_top:
        if abs(it.x - stove_x) < 90 and it.kind not in ("saucepan", "kettle"):
            continue
        if rng.random() < 0.18:
            it.extra = True
            extras.append(it)
        else:
            items.append(it)
    pan = Item("saucepan", stove_x + rng.choice([-50, 50]), top - 4, s=0.7, z=top + 1,
               col=rng.choice(BRIGHT))
    items.append(pan)
    # on the floor
    floor_place = Placer(rng, margin=10)
    for kn in ("cat", "basket", "ball", "bucket", "basket"):
        if rng.random() < 0.7:
            it = floor_place.place(kn, (60, HEIGHT - 14, WIDTH - 60, HEIGHT - 8),
                                   col=rng.choice([hexc("#e0913a"), hexc("#7a7a80"), hexc("#c8a06a")]
                                                  if kn != "bucket" else BRIGHT),
                                   goods=rng.choice(FRUIT), flip=rng.random() < 0.5, z=HEIGHT)
            if it:
                items.append(it)
    for kn in ("apple", "cup", "jar", "lemon"):
        it = floor_place.place(kn, (lo + 40, top - 2, hi - 40, top - 2), scale=0.8,
                               col=rng.choice(FRUIT + BRIGHT), extra=True, z=top + 2)
        if it:
            extras.append(it)
    return items, extras
