"""A bakery: shelves of loaves on a tiled wall, a glass counter of cakes and pastries, a menu
board and hanging lamps."""

from ..layout import Placer, row
from ..paint import hexc
from ..scene import HEIGHT, WIDTH, Item
from .common import BRIGHT, PASTELS, WOODS, pick

ICING = [hexc(c) for c in ("#f4a0c0", "#f8e0a0", "#a0d8f0", "#c8a0e8", "#f4f0e8", "#8a5a3a",
                           "#f47a7a", "#a8e0a0")]
BAKES = [hexc(c) for c in ("#d89a50", "#c8803a", "#e0b070", "#b8702a")]
PASTRY = [
    ("cupcake", lambda r: dict(col=r.choice(ICING), case=r.choice(BRIGHT), seed=r.randrange(99))),
    ("croissant", lambda r: dict(col=r.choice(BAKES), flip=r.random() < .5)),
    ("donut", lambda r: dict(col=r.choice(ICING), seed=r.randrange(99))),
    ("pretzel", lambda r: dict(col=r.choice(BAKES))),
    ("cake", lambda r: dict(col=r.choice(ICING), col2=r.choice([hexc("#fffaf0"), hexc("#f8e8c0")]))),
    ("cheese", lambda r: dict(col=hexc("#f4c84a"), flip=r.random() < .5)),
]


def options(rng):
    return {}


def build(rng, entry):
    items, extras = [], []
    floor = HEIGHT - 30
    items.append(Item("interior", z=-100, floor=floor, wall=pick(rng, PASTELS),
                      wall_style=rng.choice(["tiles", "bricks", "stripes"]), tile=36,
                      floor_col=rng.choice([hexc("#c8b8a0"), hexc("#a8a0a8")]), floor_style="tiles",
                      seed=rng.randrange(999), skirting=False))
    # shelves of bread on the wall
    wall = Placer(rng, margin=10)
    board_x = rng.uniform(150, WIDTH - 150)
    board = Item("menuboard", board_x, rng.uniform(110, 140), z=-80, seed=rng.randrange(99))
    items.append(board)
    wall.boxes.append((board_x - 90, 40, board_x + 90, 210))
    for y in (120, 215, 310):
        for x0, x1 in ((20, board_x - 100), (board_x + 100, WIDTH - 20)) if y < 215 else ((20, WIDTH - 20),):
            if x1 - x0 < 120:
                continue
            items.append(Item("shelf", (x0 + x1) / 2, y, z=-79, fixed=True, s=1.0))
            shelf_w = min(230, x1 - x0 - 10)
            for it in row(rng, (x0 + x1) / 2 - shelf_w / 2, (x0 + x1) / 2 + shelf_w / 2, y - 14, [
                    ("breadloaf", lambda r: dict(col=r.choice(BAKES), flip=r.random() < .5)),
                    ("bread", lambda r: dict(col=r.choice(BAKES), flip=r.random() < .5)),
                    ("jar", lambda r: dict(col=r.choice(BRIGHT), lid_col=r.choice(BRIGHT))),
                    ("pretzel", lambda r: dict(col=r.choice(BAKES)))],
                    scale=lambda r: r.uniform(0.6, 0.8), z=-78, gap=(2, 10)):
                (extras if rng.random() < 0.08 else items).append(it)
                it.extra = it in extras
    for x in (WIDTH * 0.25, WIDTH * 0.5, WIDTH * 0.75):
        if abs(x - board_x) > 100:
            items.append(Item("pendant", x + rng.uniform(-40, 40), rng.uniform(90, 140), z=-60,
                              col=rng.choice(BRIGHT), lit=True))
    # the counter
    top = HEIGHT * rng.uniform(0.58, 0.62)
    lower = 110
    items.append(Item("showcase", WIDTH / 2, top, z=top, x0=10, x1=WIDTH - 10, lower=lower,
                      col=rng.choice(WOODS + [hexc("#f0e8e0")]), fixed=True))
    for y, z in ((top, top + 1), (top + lower, top + lower - 1)):
        for it in row(rng, 24, WIDTH - 24, y - 2, PASTRY, scale=lambda r: r.uniform(0.8, 1.0),
                      gap=(2, 12), z=z):
            (extras if rng.random() < 0.12 else items).append(it)
            it.extra = it in extras
    items.append(Item("glass", WIDTH / 2, top + lower, z=top + lower, x0=10, x1=WIDTH - 10,
                      height=lower - 12, fixed=True))
    # on top of the counter: cake stands, a till, flowers
    for it in row(rng, 40, WIDTH - 40, top - 8, [
            ("cake", lambda r: dict(col=r.choice(ICING), col2=r.choice([hexc("#fffaf0")]))),
            ("vase", lambda r: dict(col=r.choice(BRIGHT), flower_col=r.choice(BRIGHT),
                                    seed=r.randrange(99))),
            ("jar", lambda r: dict(col=r.choice(BRIGHT), lid_col=r.choice(BRIGHT))),
            ("cupcake", lambda r: dict(col=r.choice(ICING), case=r.choice(BRIGHT)))],
            scale=lambda r: r.uniform(0.6, 0.8), gap=(40, 120), z=top - 7):
        (extras if rng.random() < 0.15 else items).append(it)
        it.extra = it in extras
    front = Placer(rng, margin=10)
    for kn in ("basket", "cat", "flowerbucket", "barrel"):
        if rng.random() < 0.6:
            it = front.place(kn, (60, HEIGHT - 16, WIDTH - 60, HEIGHT - 10), z=HEIGHT,
                             col=rng.choice(WOODS + [hexc("#e0913a")]), goods=rng.choice(BAKES),
                             flower_col=rng.choice(BRIGHT), flip=rng.random() < 0.5)
            if it:
                items.append(it)
    return items, extras
