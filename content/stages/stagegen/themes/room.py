"""A living room: a window, furniture, pictures on the wall, things on the floor."""

from ..layout import Placer, row
from ..paint import darken, hexc, lighten
from ..scene import HEIGHT, WIDTH, Item

WALLS = ["#f2e2c4", "#d8e6ee", "#f0d6d0", "#dfe8d4", "#e8dcef", "#f6ecd2"]
WOODS = ["#b98a5a", "#a8764a", "#c9a06e", "#8f6a48"]
FABRICS = ["#3f6fb8", "#c8463c", "#4f9a6a", "#e0a03a", "#7a5ab8", "#2f8a8a", "#d87aa0"]


def options(rng):
    return {"time": rng.choice(["day", "day", "evening"])}


def build(rng, entry):
    items, extras = [], []
    floor = HEIGHT * rng.uniform(0.64, 0.7)
    night = entry.get("time") == "evening"
    wall = hexc(rng.choice(WALLS))
    if night:
        wall = darken(wall, 0.25)
    items.append(Item("room", z=-100, floor=floor, wall=wall, wood=hexc(rng.choice(WOODS)),
                      pattern=rng.choice(["stripes", "dots", "plain"]), seed=rng.randrange(999)))
    wall_place = Placer(rng, margin=14)
    wx = rng.choice([0.22, 0.5, 0.78]) * WIDTH
    win = Item("window", wx, floor - 130, z=-90, view="evening" if night else "day",
               curtain=hexc(rng.choice(FABRICS)))
    items.append(win)
    wall_place.claim(win)
    wall_place.boxes[-1] = (wx - 135, floor - 380, wx + 135, floor - 110)
    for _ in range(rng.randint(3, 5)):
        it = wall_place.place("frame", (80, 80, WIDTH - 80, floor - 250),
                              scale=rng.uniform(0.8, 1.2), col=hexc(rng.choice(WOODS + ["#d4af37"])),
                              sky=hexc(rng.choice(["#8cc8f2", "#f2b48c", "#b8a8e8"])),
                              hill=hexc(rng.choice(["#5aa04a", "#3f7a8a", "#c89a4a"])), z=-80)
        if it:
            items.append(it)
    it = wall_place.place("wallclock", (80, 70, WIDTH - 80, floor - 260),
                          col=hexc(rng.choice(FABRICS)), hour=rng.uniform(0, 12), z=-80)
    if it:
        items.append(it)
    # a shelf with books
    sx = rng.uniform(160, WIDTH - 160)
    sy = floor - rng.uniform(230, 280)
    shelf = Item("shelf", sx, sy, z=-79, fixed=True)
    if wall_place.free((sx - 125, sy - 90, sx + 125, sy + 22)):
        wall_place.boxes.append((sx - 125, sy - 90, sx + 125, sy + 22))
        items.append(shelf)
        items.append(Item("books", sx - 60, sy - 14, z=-78, col=hexc(rng.choice(FABRICS)),
                          col2=hexc(rng.choice(FABRICS)), seed=rng.randrange(99),
                          flip=rng.random() < 0.5))
        kn = rng.choice(["plant", "vase", "teddy", "candle"])
        items.append(Item(kn, sx + 60, sy - 14, s=0.55, z=-78, col=hexc(rng.choice(FABRICS)),
                          seed=rng.randrange(99), flower_col=hexc(rng.choice(FABRICS))))
    for _ in range(4):
        sx, sy = rng.uniform(150, WIDTH - 150), rng.uniform(150, floor - 60)
        if wall_place.free((sx - 125, sy - 90, sx + 125, sy + 22)):
            wall_place.boxes.append((sx - 125, sy - 90, sx + 125, sy + 22))
            items.append(Item("shelf", sx, sy, z=-79, fixed=True))
            for it in row(rng, sx - 118, sx + 118, sy - 14, [
                    ("books", lambda r: dict(col=hexc(r.choice(FABRICS)), col2=hexc(r.choice(FABRICS)),
                                             seed=r.randrange(99), flip=r.random() < .5)),
                    ("vase", lambda r: dict(col=hexc(r.choice(FABRICS)), seed=r.randrange(99),
                                            flower_col=hexc(r.choice(FABRICS)))),
                    ("candle", lambda r: dict(col=hexc("#f4ecd8"))),
                    ("cup", lambda r: dict(col=hexc(r.choice(FABRICS)), steam=False)),
                    ("teddy", lambda r: dict(col=hexc("#c89a6a")))],
                    scale=0.55, z=-78, gap=(2, 10)):
                items.append(it)
    floor_place = Placer(rng, margin=3)
    rug = Item("rug", rng.uniform(300, WIDTH - 300), HEIGHT - rng.uniform(30, 70), z=floor + 1,
               col=hexc(rng.choice(FABRICS)))
    items.append(rug)
    sofa = floor_place.place("sofa", (180, floor + 40, WIDTH - 180, floor + 70),
                             col=hexc(rng.choice(FABRICS)), cushion=hexc(rng.choice(FABRICS)),
                             flip=rng.random() < 0.5)
    if sofa:
        items.append(sofa)
    for kn in ("armchair", "floorlamp", "sidetable", "plant"):
        it = floor_place.place(kn, (70, floor + 30, WIDTH - 70, floor + 90),
                               col=hexc(rng.choice(FABRICS if kn != "sidetable" else WOODS)),
                               leaf=hexc("#3f8a3f"), flip=rng.random() < 0.5,
                               on=not night or rng.random() < 0.8, z=floor + 20 + rng.random())
        if it:
            items.append(it)
            if kn == "sidetable":
                it.fixed = True
                top = it.y - 90 * it.s
                for dx, kn2 in ((-26, "tablelamp"), (28, rng.choice(["cup", "vase", "books"]))):
                    items.append(Item(kn2, it.x + dx * it.s, top, s=0.6 if kn2 == "vase" else 0.8,
                                      z=it.z + 0.5, col=hexc(rng.choice(FABRICS)),
                                      seed=rng.randrange(99), base=hexc(rng.choice(FABRICS)),
                                      flower_col=hexc(rng.choice(FABRICS)), flip=rng.random() < 0.5))
    for kn in ("teddy", "ball", "cat", "cushion", "books", "plant", "ball", "books", "cushion",
               "teddy", "vase", "candle"):
        it = floor_place.place(kn, (60, floor + 120, WIDTH - 60, HEIGHT - 14),
                               col=hexc(rng.choice(FABRICS + ["#c89a6a"])),
                               seed=rng.randrange(99), flip=rng.random() < 0.5,
                               extra=rng.random() < 0.35)
        if it:
            (extras if it.extra else items).append(it)
    for kn in ("ball", "teddy", "plant"):
        it = floor_place.place(kn, (60, floor + 100, WIDTH - 60, HEIGHT - 14),
                               col=hexc(rng.choice(FABRICS)), leaf=hexc("#3f8a3f"), extra=True)
        if it:
            extras.append(it)
    it = wall_place.place("frame", (80, 80, WIDTH - 80, floor - 250), col=hexc("#d4af37"),
                          z=-80, extra=True)
    if it:
        extras.append(it)
    return items, extras
