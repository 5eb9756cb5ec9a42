"""The jungle: layers of leaves, hanging lianas, branches with monkeys and parrots, flowers."""

from ..layout import Placer, depth_scale
from ..paint import hexc
from ..scene import HEIGHT, WIDTH, Item
from .common import BRIGHT

LEAVES = [hexc(c) for c in ("#3f8a3a", "#4f9a4a", "#2f7a4a", "#5aa84a", "#3a9a6a")]
BIRDS = [hexc(c) for c in ("#e8382f", "#2f8ae8", "#3ab84a", "#f4c02a")]


def options(rng):
    return {}


def build(rng, entry):
    items, extras = [], []
    top = HEIGHT * rng.uniform(0.66, 0.72)
    items.append(Item("jungle_back", z=-100, col=hexc(rng.choice(["#2f6a3a", "#2a5a40", "#3a6a2a"])),
                      ground=hexc(rng.choice(["#5a4a2a", "#4a5a2a"])), top=top,
                      seed=rng.randrange(999)))
    if rng.random() < 0.5:
        items.append(Item("water", z=top - 5, top=top + 40, bottom=top + 90, far=hexc("#4a8aa8"),
                          near=hexc("#3a7a98"), seed=rng.randrange(99), glints=20))
    # branches across the upper picture, animals on them
    perch = Placer(rng, margin=10)
    for k in range(6):
        y = rng.uniform(150, top - 120)
        x = rng.choice([rng.uniform(90, 260), rng.uniform(WIDTH - 260, WIDTH - 90)])
        length = rng.uniform(280, 420)
        b = Item("branch", x, y, z=-60 + k, length=length, seed=rng.randrange(99), fixed=True)
        if not perch.free((x - length / 2, y - 110, x + length / 2, y + 20)):
            continue
        perch.boxes.append((x - length / 2, y - 110, x + length / 2, y + 20))
        items.append(b)
        for _ in range(rng.randint(1, 3)):
            kn = rng.choice(["parrot", "toucan", "monkey", "parrot", "snake"])
            bx = rng.uniform(x - length / 2 + 30, x + length / 2 - 30)
            items.append(Item(kn, bx, y - (2 if kn != "snake" else -6), s=rng.uniform(0.8, 1.0),
                              z=-59 + k, col=rng.choice(BIRDS) if kn == "parrot" else
                              hexc(rng.choice(["#8a5a3a", "#6a4a3a"])) if kn == "monkey" else
                              hexc("#6aa83a") if kn == "snake" else hexc("#1f1f24"),
                              col2=rng.choice(BIRDS), flip=rng.random() < 0.5))
    for _ in range(rng.randint(8, 12)):
        x = rng.uniform(30, WIDTH - 30)
        items.append(Item("vine", x, rng.uniform(200, 340), s=rng.uniform(0.8, 1.2), z=-50,
                          col=rng.choice(LEAVES), seed=rng.randrange(99),
                          flower_col=rng.choice(BRIGHT) if rng.random() < 0.5 else None))
    ground = Placer(rng, margin=0)
    scale = depth_scale(top, HEIGHT, 0.8, 1.4)
    area = (40, top + 10, WIDTH - 40, HEIGHT - 8)
    things = ["bigleaf"] * 9 + ["fern"] * 8 + ["bloom"] * 8 + [
        "frog", "frog", "snake", "rock", "mushroom", "mushroom", "log", "butterfly", "butterfly",
        "parrot", "snail", "bush", "bush"]
    rng.shuffle(things)
    for kn in things:
        col = {"bigleaf": rng.choice(LEAVES), "fern": rng.choice(LEAVES), "bloom": rng.choice(BRIGHT),
               "frog": rng.choice([hexc("#3ab84a"), hexc("#e8382f"), hexc("#2f8ae8")]),
               "snake": rng.choice(BIRDS), "rock": hexc("#8a8e88"), "mushroom": hexc("#d9443a"),
               "log": hexc("#7a5a3a"), "butterfly": rng.choice(BRIGHT), "parrot": rng.choice(BIRDS),
               "snail": hexc("#c8824a"), "bush": rng.choice(LEAVES)}[kn]
        it = ground.place(kn, area, scale=scale, col=col, flip=rng.random() < 0.5,
                          seed=rng.randrange(99), col2=rng.choice(BIRDS))
        if it:
            items.append(it)
    for kn in ("bloom", "frog", "butterfly", "fern", "parrot"):
        it = ground.place(kn, area, scale=scale, col=rng.choice(BIRDS + BRIGHT), extra=True,
                          seed=rng.randrange(99), col2=rng.choice(BIRDS))
        if it:
            extras.append(it)
    return items, extras
