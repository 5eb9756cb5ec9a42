"""A child's bedroom: a bed, a wardrobe, shelves of toys, a mobile and toys all over the rug."""

from ..layout import Placer, row
from ..paint import darken, hexc
from ..scene import HEIGHT, WIDTH, Item
from .common import BRIGHT, FABRICS, PASTELS, WOODS, pick


def options(rng):
    return {"time": rng.choice(["day", "day", "evening"])}


TOYS = [
    ("teddy", lambda r: dict(col=r.choice([hexc("#c89a6a"), hexc("#e0b080"), hexc("#f0e0c8")]),
                             flip=r.random() < .5)),
    ("robot", lambda r: dict(col=r.choice(BRIGHT), flip=r.random() < .5)),
    ("blocks", lambda r: dict(col=r.choice(BRIGHT), col2=r.choice(BRIGHT), col3=r.choice(BRIGHT),
                              seed=r.randrange(99), flip=r.random() < .5)),
    ("ball", lambda r: dict(col=r.choice(BRIGHT))),
    ("books", lambda r: dict(col=r.choice(FABRICS), col2=r.choice(FABRICS), seed=r.randrange(99),
                             flip=r.random() < .5)),
    ("toytrain", lambda r: dict(col=r.choice(BRIGHT), col2=r.choice(BRIGHT), flip=r.random() < .5)),
]


def build(rng, entry):
    items, extras = [], []
    night = entry.get("time") == "evening"
    floor = HEIGHT * rng.uniform(0.6, 0.65)
    wall = pick(rng, PASTELS)
    if night:
        wall = darken(wall, 0.25)
    items.append(Item("interior", z=-100, floor=floor, wall=wall,
                      wall_style=rng.choice(["stars", "stripes", "flowers", "checks"]),
                      floor_col=rng.choice(WOODS + [hexc("#8fa8c8"), hexc("#c89ab8")]),
                      floor_style=rng.choice(["boards", "carpet"]), seed=rng.randrange(999)))
    wall_place = Placer(rng, margin=14)
    side = rng.choice([-1, 1])
    bx = WIDTH / 2 + side * rng.uniform(150, 260)
    bed = Item("bed", bx, floor + rng.uniform(120, 150), z=floor + 100, flip=side < 0,
               col=rng.choice(FABRICS), col2=rng.choice(BRIGHT), seed=rng.randrange(99),
               wood=rng.choice(WOODS))
    items.append(bed)
    wd = Item("wardrobe", WIDTH / 2 - side * rng.uniform(300, 380), floor + 30, z=floor + 20,
              col=rng.choice(WOODS + PASTELS[:3]), flip=rng.random() < 0.5)
    items.append(wd)
    wall_place.boxes.append((wd.x - 95, 0, wd.x + 95, floor))
    wx = rng.uniform(wd.x + 260, bx + 60) if side > 0 else rng.uniform(bx - 60, wd.x - 260)
    wx = min(WIDTH - 130, max(130, wx))
    win = Item("window", wx, floor - 150, z=-90, view="evening" if night else "day",
               curtain=rng.choice(FABRICS))
    if wall_place.free((wx - 135, floor - 400, wx + 135, floor - 130)):
        items.append(win)
        wall_place.boxes.append((wx - 135, floor - 400, wx + 135, floor - 130))
    items.append(Item("bunting", WIDTH / 2, rng.uniform(40, 60), z=-60, seed=rng.randrange(99),
                      cols=[rng.choice(BRIGHT) for _ in range(5)]))
    for _ in range(6):
        sx, sy = rng.uniform(150, WIDTH - 150), rng.uniform(150, floor - 120)
        if wall_place.free((sx - 125, sy - 100, sx + 125, sy + 22)):
            wall_place.boxes.append((sx - 125, sy - 100, sx + 125, sy + 22))
            items.append(Item("shelf", sx, sy, z=-80, fixed=True))
            for it in row(rng, sx - 118, sx + 118, sy - 14, TOYS, scale=0.6, z=-79, gap=(2, 10)):
                items.append(it)
    for _ in range(rng.randint(2, 3)):
        it = wall_place.place("frame", (80, 70, WIDTH - 80, floor - 120), scale=rng.uniform(0.7, 1.0),
                              col=rng.choice(WOODS + BRIGHT), sky=rng.choice(
                                  [hexc("#8cc8f2"), hexc("#f2b48c")]), hill=rng.choice(
                                  [hexc("#5aa04a"), hexc("#c89a4a")]), z=-80)
        if it:
            items.append(it)
    it = wall_place.place("wallclock", (80, 70, WIDTH - 80, floor - 160), col=rng.choice(BRIGHT),
                          hour=rng.uniform(0, 12), z=-80)
    if it:
        items.append(it)
    it = wall_place.place("mobile", (120, 150, WIDTH - 120, 160), z=-70)
    if it:
        items.append(it)
    # a bedside table with a lamp and a book at the pillow's end
    tx = bx - side * 215
    table = Item("sidetable", tx, bed.y - 10, z=bed.z - 1, s=0.8, col=rng.choice(WOODS), fixed=True)
    items.append(table)
    items.append(Item("tablelamp", tx - 18, table.y - 72, s=0.7, z=table.z + 0.5,
                      col=rng.choice(BRIGHT), on=night))
    items.append(Item(rng.choice(["cup", "books", "robot"]), tx + 22, table.y - 72, s=0.55,
                      z=table.z + 0.5, col=rng.choice(BRIGHT), col2=rng.choice(FABRICS),
                      seed=rng.randrange(99)))
    items.append(Item("rug", rng.uniform(300, WIDTH - 300), HEIGHT - rng.uniform(20, 50),
                      z=floor + 1, col=rng.choice(BRIGHT)))
    floor_place = Placer(rng, margin=8)
    floor_place.boxes.append(bed.bounds())
    floor_place.boxes.append(wd.bounds())
    floor_place.boxes.append(table.bounds())
    kinds = ["toybox", "rockinghorse", "teddy", "robot", "blocks", "ball", "ball", "toytrain",
             "books", "cushion", "floorlamp", "plant", "cat", "backpack"]
    rng.shuffle(kinds)
    for kn in kinds + kinds[:6]:
        opts = dict(TOYS)[kn](rng) if kn in dict(TOYS) else dict(
            col=rng.choice(BRIGHT), leaf=hexc("#3f8a3f"), flip=rng.random() < 0.5,
            on=night or rng.random() < 0.5)
        it = floor_place.place(kn, (50, floor + 60, WIDTH - 50, HEIGHT - 10),
                               scale=lambda y: 0.95 + 0.7 * (y - floor) / (HEIGHT - floor), **opts)
        if it:
            if rng.random() < 0.15:
                it.extra = True
                extras.append(it)
            else:
                items.append(it)
    for kn in ("ball", "blocks", "teddy", "robot", "backpack"):
        opts = dict(TOYS)[kn](rng) if kn in dict(TOYS) else dict(col=rng.choice(BRIGHT))
        it = floor_place.place(kn, (50, floor + 60, WIDTH - 50, HEIGHT - 10), scale=1.1, extra=True,
                               **opts)
        if it:
            extras.append(it)
    return items, extras
