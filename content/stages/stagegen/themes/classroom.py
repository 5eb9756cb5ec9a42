"""A classroom: a blackboard covered in chalk, rows of desks with books and pencils, a map,
an alphabet, a globe and school bags."""

from ..layout import Placer, row
from ..paint import hexc
from ..scene import HEIGHT, WIDTH, Item
from .common import BRIGHT, FABRICS, PASTELS, WOODS, pick

DESK_THINGS = [
    ("books", lambda r: dict(col=r.choice(FABRICS), col2=r.choice(FABRICS), seed=r.randrange(99),
                             flip=r.random() < .5)),
    ("pencilcup", lambda r: dict(col=r.choice(BRIGHT))),
    ("apple", lambda r: dict(col=r.choice([hexc("#d83a2f"), hexc("#8cc63f")]), flip=r.random() < .5)),
    ("cup", lambda r: dict(col=r.choice(BRIGHT), steam=False, flip=r.random() < .5)),
    ("abacus", lambda r: dict(col=r.choice(WOODS), seed=r.randrange(99))),
    ("globe", lambda r: dict(col=hexc("#5a9ae8"), land=hexc("#4fa04a"))),
    ("robot", lambda r: dict(col=r.choice(BRIGHT))),
    ("blocks", lambda r: dict(col=r.choice(BRIGHT), col2=r.choice(BRIGHT), col3=r.choice(BRIGHT),
                              seed=r.randrange(99))),
]


def options(rng):
    return {}


def build(rng, entry):
    items, extras = [], []
    floor = HEIGHT * rng.uniform(0.56, 0.6)
    items.append(Item("interior", z=-100, floor=floor, wall=pick(rng, PASTELS),
                      wall_style=rng.choice(["plain", "stripes", "checks"]),
                      floor_col=rng.choice(WOODS), floor_style="boards", seed=rng.randrange(999)))
    bx = rng.uniform(330, WIDTH - 330)
    bw = rng.uniform(400, 460)
    items.append(Item("chalkboard", bx, floor - 70, z=-90, width=bw, seed=rng.randrange(99),
                      col=rng.choice([hexc("#2f4a3c"), hexc("#2a3440")]), fixed=True))
    board = Placer(rng, margin=6, inside=0)
    for typ in rng.sample(["sum", "sum", "sun", "house", "star", "letters", "sum"], 5):
        it = board.place("chalk", (bx - bw / 2 + 70, floor - 270, bx + bw / 2 - 70, floor - 120),
                         scale=rng.uniform(0.8, 1.1), type=typ, seed=rng.randrange(99), z=-89,
                         col=rng.choice([(0.97, 0.97, 0.95), (0.97, 0.97, 0.95), hexc("#f4e06a"),
                                         hexc("#f4a0b8")]))
        if it:
            items.append(it)
    wall = Placer(rng, margin=12)
    wall.boxes.append((bx - bw / 2 - 20, floor - 310, bx + bw / 2 + 20, floor))
    for kn in ("frame", "frame", "wallclock", "menuboard", "frame"):
        it = wall.place(kn, (70, 70, WIDTH - 70, floor - 110), z=-80,
                        scale=rng.uniform(0.6, 0.8), col=rng.choice(WOODS + BRIGHT),
                        sky=rng.choice([hexc("#8cc8f2"), hexc("#f2b48c")]), hill=hexc("#5aa04a"),
                        hour=rng.uniform(0, 12), seed=rng.randrange(99))
        if it:
            items.append(it)
    it = wall.place("shelf", (140, floor - 60, WIDTH - 140, floor - 40), z=-79, fixed=True)
    if it:
        items.append(it)
        for t in row(rng, it.x - 115, it.x + 115, it.y - 14, DESK_THINGS, scale=0.5, z=-78,
                     gap=(2, 10)):
            items.append(t)
    # rows of desks, further ones smaller
    rows = [(floor + 120, 0.8), (floor + 220, 0.95), (HEIGHT - 12, 1.12)]
    for y, s in rows:
        n = 4 if s < 1 else 3
        for k in range(n):
            x = WIDTH * (k + 0.5) / n + rng.uniform(-30, 30)
            d = Item("schooldesk", x, y, s=s, z=y, col=rng.choice(WOODS), fixed=True)
            items.append(d)
            top = y - 82 * s
            for t in row(rng, x - 64 * s, x + 64 * s, top, DESK_THINGS, scale=0.55 * s, z=y + 0.5,
                         gap=(2, 16), limit=3):
                if rng.random() < 0.1:
                    t.extra = True
                    extras.append(t)
                else:
                    items.append(t)
            if rng.random() < 0.55:
                items.append(Item("backpack", x + rng.choice([-1, 1]) * 80 * s, y, s=0.8 * s,
                                  z=y + 0.6, col=rng.choice(BRIGHT), flip=rng.random() < 0.5))
    near = Placer(rng, margin=8)
    for kn in ("plant", "globe", "ball", "books"):
        it = near.place(kn, (40, floor + 40, WIDTH - 40, floor + 60), z=floor + 50,
                        col=rng.choice(BRIGHT), land=hexc("#4fa04a"), leaf=hexc("#3f8a3f"),
                        col2=rng.choice(FABRICS), seed=rng.randrange(99))
        if it:
            items.append(it)
    for kn in ("apple", "pencilcup", "backpack", "cup"):
        it = near.place(kn, (60, floor + 130, WIDTH - 60, HEIGHT - 20), col=rng.choice(BRIGHT),
                        extra=True, steam=False)
        if it:
            extras.append(it)
    return items, extras
