"""A library: tall bookcases packed with books, a desk with a lamp and a globe, a reading chair."""

from ..layout import Placer
from ..paint import darken, hexc, lighten
from ..scene import HEIGHT, WIDTH, Item
from .common import BRIGHT, FABRICS, WOODS

SPINES = [hexc(c) for c in ("#8a2f2f", "#2f4f8a", "#2f6a44", "#c8963a", "#6a3a7a", "#3a3a44",
                            "#b85a2a", "#4a7a8a", "#d8c8a0", "#7a8a3a")]


def options(rng):
    return {"time": rng.choice(["day", "evening"])}


def fill_shelf(rng, x0, x1, y, z, items, extras):
    """Books side by side on a shelf from x0 to x1, now and then a gap, a leaning book or an
    ornament."""
    x = x0 + rng.uniform(0, 6)
    while x < x1 - 14:
        r = rng.random()
        if r < 0.06:
            x += rng.uniform(14, 30)
            continue
        if r < 0.12 and x < x1 - 50:
            kn = rng.choice(["globe", "vase", "candle", "inkpot", "teddy"])
            it = Item(kn, x + 22, y, s=0.45 if kn in ("globe", "vase") else 0.6, z=z,
                      col=rng.choice(BRIGHT), land=hexc("#4fa04a"), flower_col=rng.choice(BRIGHT),
                      flip=rng.random() < 0.5, seed=rng.randrange(99))
            items.append(it)
            x += 50
            continue
        t = rng.uniform(12, 24)
        tall = rng.uniform(46, 70)
        it = Item("book", x + t / 2, y, z=z + rng.random() * 0.1, col=rng.choice(SPINES), thick=t,
                  tall=tall, band=rng.random() < 0.6, band_col=rng.choice(
                      [hexc("#f0d070"), hexc("#e8e0c8"), hexc("#c8a040")]),
                  label=rng.random() < 0.3,
                  lean=rng.uniform(0.15, 0.3) if rng.random() < 0.05 else 0.0)
        if rng.random() < 0.04:
            it.extra = True
            extras.append(it)
        else:
            items.append(it)
        x += t + rng.uniform(0, 1.5)


def build(rng, entry):
    items, extras = [], []
    night = entry.get("time") == "evening"
    floor = HEIGHT * rng.uniform(0.74, 0.78)
    wood = rng.choice(WOODS)
    items.append(Item("interior", z=-100, floor=floor, wall=darken(wood, 0.1) if not night else
                      darken(wood, 0.3), wall_style="panels", floor_col=rng.choice(
                          [hexc("#8a3a3a"), hexc("#3a5a8a"), hexc("#4a6a4a")]),
                      floor_style="carpet", seed=rng.randrange(999)))
    n = rng.choice([2, 3])
    width = 250 if n == 3 else 300
    gap = (WIDTH - n * width) / (n + 1)
    case_col = lighten(rng.choice(WOODS), 0.05)
    xs = []
    x = gap
    for k in range(n):
        xs.append(x + width / 2)
        x += width + gap
    for cx in xs:
        h = rng.uniform(floor - 60, floor - 20)
        shelves = []
        y = -36
        while y > -h + 40:
            shelves.append(y)
            y -= rng.uniform(82, 96)
        items.append(Item("bookcase", cx, floor + 10, z=floor - 30, col=case_col, width=width,
                          height=h, shelves=shelves, fixed=True))
        for sy in shelves:
            fill_shelf(rng, cx - width / 2 + 16, cx + width / 2 - 16, floor + 10 + sy,
                       floor - 29 + (sy / 1000.0), items, extras)
    # the gaps between the cases: a window, a clock, a frame
    for k in range(n + 1):
        gx = (xs[k - 1] + width / 2 if k > 0 else 0) + (gap if k > 0 else xs[0] - width / 2) / 2
        if k == 0:
            gx = (xs[0] - width / 2) / 2
        elif k == n:
            gx = (xs[-1] + width / 2 + WIDTH) / 2
        else:
            gx = (xs[k - 1] + xs[k]) / 2
        if rng.random() < 0.6:
            items.append(Item(rng.choice(["wallclock", "frame"]), gx, rng.uniform(140, 260),
                              s=0.7, z=-80, col=rng.choice(WOODS + [hexc("#d4af37")]),
                              hour=rng.uniform(0, 12), sky=hexc("#8cc8f2"), hill=hexc("#5aa04a")))
    front = Placer(rng, margin=12)
    dx = rng.uniform(220, WIDTH - 220)
    items.append(Item("desk", dx, HEIGHT - rng.uniform(10, 30), z=HEIGHT - 40, col=rng.choice(WOODS),
                      fixed=True))
    desk = items[-1]
    front.boxes.append(desk.bounds())
    top = desk.y - 110
    for kx, kn in ((-95, "desklamp"), (-30, "bookstack"), (40, "inkpot"), (95, "globe")):
        items.append(Item(kn, dx + kx + rng.uniform(-6, 6), top, s=0.8 if kn != "globe" else 0.7,
                          z=desk.z + 1, col=rng.choice(BRIGHT + FABRICS), land=hexc("#4fa04a"),
                          flip=rng.random() < 0.5, on=night or rng.random() < 0.5,
                          seed=rng.randrange(99)))
    for kn in ("armchair", "floorlamp", "plant", "ladder", "cat", "books", "cushion"):
        it = front.place(kn, (60, floor + 40, WIDTH - 60, HEIGHT - 8), z=None,
                         col=rng.choice(FABRICS + WOODS), leaf=hexc("#3f8a3f"),
                         flip=rng.random() < 0.5, on=night, col2=rng.choice(FABRICS),
                         seed=rng.randrange(99))
        if it:
            items.append(it)
    for kn in ("books", "teddy", "cup", "globe"):
        it = front.place(kn, (60, floor + 40, WIDTH - 60, HEIGHT - 8), col=rng.choice(BRIGHT),
                         land=hexc("#4fa04a"), extra=True, seed=rng.randrange(99))
        if it:
            extras.append(it)
    return items, extras
