"""A still life: tableware, fruit and flowers on a table against a wall."""

from ..layout import Placer
from ..paint import hexc
from ..scene import HEIGHT, WIDTH, Item

WALLS = ["#e9dcc6", "#cfdde6", "#e6cfc8", "#d9e2cc", "#3a4a5a", "#5a4a3a"]
CLOTHS = ["#c8463c", "#3f6fb8", "#4f9a6a", "#e0a03a", "#7a5ab8", "#f2ece0"]
GLAZE = ["#3f6fb8", "#c8463c", "#f2ece0", "#2f8a8a", "#e0a03a", "#7a5ab8", "#4f9a6a",
         "#d87aa0", "#f4d35e"]
FRUIT = {"apple": ["#d83a2f", "#8cc63f", "#f2c12e"], "pear": ["#c8d84a", "#e0b040"],
         "lemon": ["#f4d83a"], "cherries": ["#b8202a"]}


def options(rng):
    return {}


def build(rng, entry):
    items, extras = [], []
    top = HEIGHT * rng.uniform(0.46, 0.55)
    items.append(Item("tablescene", z=-100, top=top, wall=hexc(rng.choice(WALLS)),
                      cloth=hexc(rng.choice(CLOTHS)), checks=rng.random() < 0.6))
    wall = Placer(rng, margin=16)
    for _ in range(rng.randint(1, 2)):
        it = wall.place("frame", (100, 90, WIDTH - 100, top - 140), scale=rng.uniform(1.1, 1.5),
                        col=hexc(rng.choice(["#b98a5a", "#d4af37", "#8f6a48"])), z=-90,
                        sky=hexc(rng.choice(["#8cc8f2", "#f2b48c"])),
                        hill=hexc(rng.choice(["#5aa04a", "#3f7a8a"])))
        if it:
            items.append(it)
    it = wall.place("wallclock", (100, 70, WIDTH - 100, top - 120), col=hexc(rng.choice(GLAZE)),
                    hour=rng.uniform(0, 12), z=-90)
    if it:
        items.append(it)
    table = Placer(rng, margin=3)
    back = (70, top + 40, WIDTH - 70, top + 90)
    front = (70, top + 150, WIDTH - 70, HEIGHT - 30)
    def scale(y):
        return 1.15 + 0.7 * (y - top) / (HEIGHT - top)
    for kn in ("vase", "teapot", "fruitbowl", "bottle", "candle", "bookstack", "jar", "bottle",
               "jar", "candle", "cup", "vase"):
        it = table.place(kn, back, scale=scale, col=hexc(rng.choice(GLAZE)),
                         seed=rng.randrange(99), flip=rng.random() < 0.5,
                         flower_col=hexc(rng.choice(GLAZE)), col2=hexc(rng.choice(GLAZE)),
                         knob=hexc(rng.choice(GLAZE)), lid_col=hexc(rng.choice(GLAZE)))
        if it:
            items.append(it)
    pieces = ["apple", "apple", "pear", "lemon", "cherries", "cup", "cup", "plate", "cheese",
              "bread"]
    rng.shuffle(pieces)
    for kn in pieces + pieces[:6]:
        col = hexc(rng.choice(FRUIT[kn])) if kn in FRUIT else {
            "cup": hexc(rng.choice(GLAZE)), "plate": hexc("#f4f2ee"), "cheese": hexc("#f4c84a"),
            "bread": hexc("#d89a50")}[kn]
        it = table.place(kn, front, scale=scale, col=col, flip=rng.random() < 0.5,
                         seed=rng.randrange(99))
        if it:
            items.append(it)
    for kn in ("apple", "lemon", "cup", "cherries", "pear"):
        col = hexc(rng.choice(FRUIT[kn])) if kn in FRUIT else hexc(rng.choice(GLAZE))
        it = table.place(kn, front, scale=scale, col=col, extra=True)
        if it:
            extras.append(it)
    it = table.place("candle", back, scale=scale, col=hexc("#f4ecd8"), extra=True)
    if it:
        extras.append(it)
    return items, extras
