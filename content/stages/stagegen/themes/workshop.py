"""A workshop: tools hung on a pegboard, a workbench with a vice and a toolbox, paint tins,
jars of screws and planks."""

from ..layout import Placer, row
from ..paint import hexc
from ..scene import HEIGHT, WIDTH, Item
from .common import BRIGHT, WOODS

HANDLES = [hexc(c) for c in ("#d8342f", "#f4a52b", "#3f7fe0", "#2f8a4f", "#3a3a40", "#c89a5a")]
BENCH_THINGS = [
    ("toolbox", lambda r: dict(col=r.choice(BRIGHT), flip=r.random() < .5)),
    ("paintcan", lambda r: dict(col=r.choice(BRIGHT))),
    ("screwjar", lambda r: dict(lid_col=r.choice(BRIGHT), seed=r.randrange(99))),
    ("drill", lambda r: dict(col=r.choice(HANDLES), flip=r.random() < .5)),
    ("planks", lambda r: dict(col=r.choice(WOODS), flip=r.random() < .5)),
    ("cup", lambda r: dict(col=r.choice(BRIGHT), flip=r.random() < .5)),
    ("jar", lambda r: dict(col=r.choice(BRIGHT), lid_col=r.choice(BRIGHT))),
]


def options(rng):
    return {"time": rng.choice(["day", "evening"])}


def build(rng, entry):
    items, extras = [], []
    floor = HEIGHT * rng.uniform(0.8, 0.84)
    board = rng.choice([hexc("#d8c0a0"), hexc("#c8d0c0"), hexc("#e0d8c8")])
    items.append(Item("interior", z=-100, floor=floor, wall=board, wall_style="pegboard",
                      floor_col=rng.choice([hexc("#8a8a8e"), hexc("#a09080")]),
                      floor_style="tiles", seed=rng.randrange(999), skirting=False))
    top = HEIGHT * rng.uniform(0.56, 0.6)
    # rows of tools on the board
    for y in (150, 300):
        x = rng.uniform(30, 60)
        while x < WIDTH - 40:
            if rng.random() < 0.12:
                x += rng.uniform(30, 60)
                continue
            typ = rng.choice(["hammer", "wrench", "saw", "screwdriver", "pliers", "wrench",
                              "screwdriver"])
            s = rng.uniform(0.8, 1.05)
            it = Item("tool", x, y + 130 * s - 125 + rng.uniform(-8, 8), s=s, z=-80,
                      col=rng.choice(HANDLES), type=typ, flip=rng.random() < 0.5)
            if it.y - 130 * s < top - 30 and it.y < top - 20:
                (extras if rng.random() < 0.06 else items).append(it)
                if it.extra:
                    pass
            x += rng.uniform(46, 70) * s
    for it in extras:
        it.extra = True
    wall = Placer(rng, margin=10)
    for kn in ("wallclock", "frame"):
        it = wall.place(kn, (60, 40, WIDTH - 60, 60), scale=0.6, col=rng.choice(BRIGHT),
                        hour=rng.uniform(0, 12), sky=hexc("#8cc8f2"), hill=hexc("#5aa04a"), z=-70)
        if it:
            items.append(it)
    items.append(Item("workbench", WIDTH / 2, top, z=top, x0=20, x1=WIDTH - 20,
                      col=rng.choice(WOODS), fixed=True))
    vx = rng.uniform(100, WIDTH - 100)
    items.append(Item("vise", vx, top + 1, z=top + 1, col=rng.choice([hexc("#3f6fb8"), hexc("#5a6a5a")]),
                      flip=rng.random() < 0.5))
    for it in row(rng, 30, WIDTH - 30, top + 1, BENCH_THINGS, scale=lambda r: r.uniform(0.7, 0.9),
                  gap=(4, 20)):
        if abs(it.x - vx) < 90:
            continue
        (extras if rng.random() < 0.12 else items).append(it)
        it.extra = it in extras
    # under the bench and on the floor
    under = Placer(rng, margin=8)
    for kn in ("paintcan", "paintcan", "bucket", "planks", "toolbox", "barrel", "cat", "crate",
               "screwjar"):
        it = under.place(kn, (40, floor + 10, WIDTH - 40, HEIGHT - 8), z=None,
                         scale=lambda y: 1.0 + 0.3 * (y - floor) / (HEIGHT - floor),
                         col=rng.choice(BRIGHT if kn not in ("planks", "barrel", "crate") else WOODS),
                         fruit=rng.choice(BRIGHT), lid_col=rng.choice(BRIGHT),
                         flip=rng.random() < 0.5, seed=rng.randrange(99))
        if it:
            items.append(it)
    for kn in ("paintcan", "screwjar", "cup"):
        it = under.place(kn, (40, floor + 10, WIDTH - 40, HEIGHT - 8), col=rng.choice(BRIGHT),
                         extra=True, seed=rng.randrange(99))
        if it:
            extras.append(it)
    it = Item("tool", rng.uniform(80, WIDTH - 80), 300, z=-80, col=rng.choice(HANDLES),
              type=rng.choice(["hammer", "saw"]), extra=True)
    extras.append(it)
    return items, extras
