"""The far north: ice floes on a dark sea, icebergs, penguins, polar bears, seals and an igloo."""

from ..layout import SKIES, Placer, depth_scale
from ..paint import hexc, mix
from ..scene import HEIGHT, WIDTH, Item
from .common import BRIGHT


def options(rng):
    return {"time": rng.choice(["day", "morning", "evening"])}


def build(rng, entry):
    time = entry.get("time", "day")
    sky = SKIES[time]
    items, extras = [], []
    horizon = HEIGHT * rng.uniform(0.36, 0.42)
    shore = horizon + rng.uniform(90, 140)
    items.append(Item("sky", z=-100, top=sky["top"], mid=sky["mid"], bottom=sky["bottom"],
                      horizon=horizon))
    sky_place = Placer(rng, margin=20)
    if time == "evening":
        items.append(Item("stars_field", z=-99, seed=rng.randrange(999), count=120,
                          height=horizon))
        items.append(Item("aurora", z=-98, seed=rng.randrange(999)))
        m = Item("moon", rng.uniform(100, WIDTH - 100), rng.uniform(60, 120), z=-95,
                 col=sky["sun"])
        items.append(m)
        sky_place.claim(m)
    for i in range(rng.randint(1, 3)):
        c = sky_place.place("cloud", (80, 40, WIDTH - 80, horizon - 70), z=-90 + i,
                            scale=rng.uniform(0.5, 0.9), col=sky["cloud"], seed=rng.randrange(999))
        if c:
            items.append(c)
    items.append(Item("mountains", z=-80, seed=rng.randrange(999), base=horizon + 6,
                      col=mix(hexc("#c8d8ec"), sky["bottom"], 0.3), heights=(40, 120), snow=True))
    items.append(Item("icefield", z=-70, top=horizon, shore=shore, seed=rng.randrange(999),
                      sea_far=mix(hexc("#2a5a8a"), sky["bottom"], 0.2), sea_near=hexc("#1f4a78")))
    sea = Placer(rng, margin=14)
    for _ in range(rng.randint(2, 4)):
        it = sea.place("iceberg", (80, horizon + 20, WIDTH - 80, shore - 10),
                       scale=depth_scale(horizon, shore, 0.35, 0.7), flip=rng.random() < 0.5,
                       z=None, col=(0.9, 0.95, 1.0))
        if it:
            items.append(it)
    for _ in range(rng.randint(1, 2)):
        it = sea.place("seal", (80, horizon + 30, WIDTH - 80, shore - 10), scale=0.5,
                       flip=rng.random() < 0.5, col=hexc("#6a7080"))
        if it:
            items.append(it)
    ground = Placer(rng, margin=2)
    scale = depth_scale(shore + 10, HEIGHT, 0.7, 1.35)
    area = (40, shore + 50, WIDTH - 40, HEIGHT - 10)
    things = ["igloo", "polarbear", "polarbear", "seal", "seal", "fishhole", "fishhole",
              "snowman", "sled", "fishhole", "seal", "rock", "rock"] + ["penguin"] * 16
    rng.shuffle(things)
    for kn in things:
        col = {"igloo": hexc("#f4f8ff"), "polarbear": hexc("#f4f2ea"), "seal": hexc("#6a7080"),
               "fishhole": hexc("#2a4a6a"), "snowman": rng.choice(BRIGHT), "sled": rng.choice(BRIGHT),
               "penguin": hexc("#20242c"), "rock": hexc("#8a9098")}[kn]
        it = ground.place(kn, area, scale=scale, col=col, flip=rng.random() < 0.5,
                          scarf_col=rng.choice(BRIGHT) if rng.random() < 0.3 else None)
        if it:
            items.append(it)
    for kn in ("penguin", "penguin", "fishhole", "seal", "snowman"):
        it = ground.place(kn, area, scale=scale, col=rng.choice(BRIGHT) if kn == "snowman" else
                          hexc("#20242c") if kn == "penguin" else hexc("#6a7080"), extra=True,
                          scarf_col=rng.choice(BRIGHT))
        if it:
            extras.append(it)
    return items, extras
