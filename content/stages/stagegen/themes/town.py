"""A town street: a row of facades, the pavement with its furniture, cars on the road."""

from ..layout import SKIES, Placer
from ..paint import hexc, lighten, mix
from ..scene import HEIGHT, WIDTH, Item
from .common import add_people

FACADES = ["#e9b872", "#d98a7a", "#9cc3d5", "#e6d3a3", "#b5c99a", "#f2c1c1", "#c9b6e4",
           "#f0e0c0", "#a7d3c4"]
ROOFS = ["#6b4a3a", "#8a3a3a", "#3f4f6a", "#5a5a5a"]
CARS = ["#d8342f", "#2f6fd8", "#f2c12e", "#3aa05a", "#f4f4f4", "#7a4ad8", "#ff8a3a"]
AWNINGS = ["#d8342f", "#2f8a4f", "#2f6fd8", "#e07a2e", "#8a3ab8"]


def options(rng):
    return {"time": rng.choice(["day", "morning", "sunset", "evening"])}


def build(rng, entry):
    time = entry.get("time", "day")
    sky = SKIES[time]
    night = time == "evening"
    items, extras = [], []
    kerb = HEIGHT * rng.uniform(0.7, 0.74)
    walk_top = kerb - 70
    items.append(Item("sky", z=-100, top=sky["top"], mid=sky["mid"], bottom=sky["bottom"],
                      horizon=walk_top))
    sky_place = Placer(rng, margin=20)
    if night:
        items.append(Item("stars_field", z=-99, seed=rng.randrange(999), count=90, height=200))
        m = Item("moon", rng.uniform(100, WIDTH - 100), rng.uniform(60, 110), z=-95,
                 col=sky["sun"])
        items.append(m)
        sky_place.claim(m)
    for i in range(rng.randint(2, 3)):
        c = sky_place.place("cloud", (80, 40, WIDTH - 80, 130), z=-90 + i,
                            scale=rng.uniform(0.55, 0.8), col=sky["cloud"],
                            seed=rng.randrange(999))
        if c:
            items.append(c)
    x = -rng.uniform(0, 60)
    k = 0
    while x < WIDTH + 40:
        h = rng.uniform(270, 380)
        lit = set()
        if night:
            for r in range(5):
                for c in range(3):
                    if rng.random() < 0.45:
                        lit.add((r, c))
        items.append(Item("townhouse", x + 85, walk_top + 4, z=-50 + k * 0.01,
                          flip=rng.random() < 0.5, height=h, gable=rng.random() < 0.4,
                          col=hexc(rng.choice(FACADES)), roof=hexc(rng.choice(ROOFS)),
                          awning_col=hexc(rng.choice(AWNINGS)), seed=rng.randrange(999),
                          glass=hexc("#9fc6de") if not night else hexc("#4a5a88"),
                          door=hexc(rng.choice(["#3a5a8a", "#7a3a3a", "#3a6a4a", "#5a4a3a"])),
                          lit=lit, balcony=rng.random() < 0.7, awning=rng.random() < 0.7))
        x += 170
        k += 1
    items.append(Item("street", z=-40, kerb=kerb, walk=hexc("#cfc6b8"), road=hexc("#6a6d74"),
                      seed=rng.randrange(999)))

    walk = Placer(rng, margin=4)
    for _ in range(rng.randint(2, 3)):
        it = walk.place("streetlamp", (40, kerb - 2, WIDTH - 40, kerb), col=hexc("#3a3f4a"),
                        night=night)
        if it:
            items.append(it)
    things = ["hydrant", "mailbox", "bin", "cat", "dog", "planter", "planter", "cafetable",
              "bicycle", "pigeon", "balloons", "tree", "trafficlight"]
    rng.shuffle(things)
    for kn in things + things[:5]:
        col = {"hydrant": hexc("#d83a2f"), "mailbox": hexc("#2f5fb8"), "bin": hexc("#4a7a4a"),
               "cat": hexc(rng.choice(["#e0913a", "#7a7a80", "#3a3a3e", "#f2efe8"])),
               "dog": hexc(rng.choice(["#c8955a", "#f2e6d0", "#6a4a3a"])),
               "planter": hexc("#b8703a"), "cafetable": hexc(rng.choice(AWNINGS)),
               "bicycle": hexc(rng.choice(CARS)), "pigeon": hexc("#9a9aa8"),
               "balloons": hexc(rng.choice(CARS)), "tree": hexc("#4f9a3a"),
               "trafficlight": hexc("#2a2d33")}[kn]
        it = walk.place(kn, (40, kerb - 46, WIDTH - 40, kerb - 4),
                        scale=0.7 if kn == "tree" else rng.uniform(0.95, 1.1), col=col,
                        flip=rng.random() < 0.5, seed=rng.randrange(999),
                        flower_col=hexc(rng.choice(["#f05a7a", "#ffd23a", "#ffffff"])))
        if it:
            items.append(it)
    add_people(rng, walk, (40, kerb - 30, WIDTH - 40, kerb + 20), rng.uniform(0.95, 1.1), 6, items)
    road = Placer(rng, margin=20)
    for _ in range(rng.randint(3, 4)):
        it = road.place("car", (90, kerb + 90, WIDTH - 90, HEIGHT - 20),
                        scale=rng.uniform(1.05, 1.2), col=hexc(rng.choice(CARS)),
                        flip=rng.random() < 0.5,
                        roofbox_col=hexc("#333338") if rng.random() < 0.4 else None)
        if it:
            items.append(it)
    for kn in ("cat", "pigeon", "balloons", "dog", "bicycle"):
        it = walk.place(kn, (40, kerb - 46, WIDTH - 40, kerb - 4), col=hexc(rng.choice(CARS)),
                        flip=rng.random() < 0.5, extra=True)
        if it:
            extras.append(it)
    it = road.place("car", (90, kerb + 90, WIDTH - 90, HEIGHT - 20), scale=1.1,
                    col=hexc(rng.choice(CARS)), extra=True)
    if it:
        extras.append(it)
    it = sky_place.place("balloon", (80, 60, WIDTH - 80, 140), col=hexc(rng.choice(CARS)),
                         col2=(1, 1, 1), z=-45, extra=True)
    if it:
        extras.append(it)
    return items, extras
