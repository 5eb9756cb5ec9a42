"""The desert: dunes under a hot sky, pyramids far off, cacti, camels, an oasis and travellers."""

from ..layout import SKIES, Placer, depth_scale
from ..paint import hexc, mix
from ..scene import HEIGHT, WIDTH, Item
from .common import BRIGHT

GREENS = [hexc(c) for c in ("#4f9a4a", "#5aa860", "#3f8a5a", "#6ab05a")]


def options(rng):
    return {"time": rng.choice(["day", "day", "morning", "sunset"])}


def build(rng, entry):
    sky = SKIES[entry.get("time", "day")]
    items, extras = [], []
    horizon = HEIGHT * rng.uniform(0.36, 0.42)
    items.append(Item("sky", z=-100, top=sky["top"], mid=sky["mid"], bottom=sky["bottom"],
                      horizon=horizon + 20))
    sky_place = Placer(rng, margin=20)
    s = Item("sun", rng.uniform(120, WIDTH - 120), horizon * rng.uniform(0.3, 0.5), z=-95,
             col=sky["sun"])
    items.append(s)
    sky_place.claim(s)
    for i in range(rng.randint(1, 2)):
        c = sky_place.place("cloud", (80, 40, WIDTH - 80, horizon - 80), z=-90 + i,
                            scale=rng.uniform(0.5, 0.8), col=sky["cloud"], seed=rng.randrange(999))
        if c:
            items.append(c)
    for _ in range(rng.randint(2, 3)):
        v = sky_place.place("vulture", (60, 50, WIDTH - 60, horizon - 40), z=-85,
                            scale=rng.uniform(0.6, 0.9), flip=rng.random() < 0.5)
        if v:
            items.append(v)
    far = Placer(rng, margin=20)
    for _ in range(rng.randint(1, 3)):
        it = far.place("pyramid", (150, horizon + 8, WIDTH - 150, horizon + 14),
                       scale=rng.uniform(0.45, 0.8), col=mix(hexc("#e0b878"), sky["bottom"], 0.3),
                       z=-80)
        if it:
            items.append(it)
    items.append(Item("dunes", z=-70, top=horizon + 10, col=hexc(rng.choice(["#e8c488", "#e0b070",
                                                                             "#f0d098"])),
                      seed=rng.randrange(999), bands=4))
    ground = Placer(rng, margin=4)
    scale = depth_scale(horizon + 40, HEIGHT, 0.5, 1.3)
    area = (40, horizon + 60, WIDTH - 40, HEIGHT - 10)
    if rng.random() < 0.6:
        ox = rng.uniform(220, WIDTH - 220)
        oy = rng.uniform(horizon + 130, horizon + 190)
        items.append(Item("oasis", ox, oy, z=oy - 40, fixed=True))
        for dx in (-110, 90):
            items.append(Item("palm", ox + dx, oy - 24, s=0.7, col=hexc("#3f9a4a"), flip=dx > 0,
                              z=oy - 20))
        ground.boxes.append((ox - 200, oy - 210, ox + 200, oy + 4))
    things = ["cactus", "cactus", "cactus", "roundcactus", "roundcactus", "camel", "camel",
              "rock", "rock", "lizard", "tumbleweed", "tumbleweed", "person", "roundcactus",
              "snake", "cactus", "pebble", "pebble", "pebble", "rock", "person", "lizard",
              "roundcactus", "tumbleweed", "pebble", "cactus"]
    rng.shuffle(things)
    for kn in things:
        col = {"cactus": rng.choice(GREENS), "roundcactus": rng.choice(GREENS),
               "camel": hexc(rng.choice(["#c89a60", "#b8885a", "#d8aa70"])), "rock": hexc("#b89a80"),
               "lizard": hexc(rng.choice(["#6aa84a", "#c8a040"])), "tumbleweed": hexc("#a8885a"),
               "person": rng.choice(BRIGHT), "snake": hexc("#a8a040"), "pebble": hexc("#c8a888")}[kn]
        it = ground.place(kn, area, scale=scale, col=col, flip=rng.random() < 0.5,
                          flower_col=rng.choice(BRIGHT), saddle_col=rng.choice(BRIGHT),
                          seed=rng.randrange(99), col2=hexc("#7a5a3a"),
                          hat_col=hexc("#f4f0e0"), skin=hexc("#c89a70"))
        if it:
            items.append(it)
    for kn in ("cactus", "roundcactus", "lizard", "tumbleweed", "camel"):
        it = ground.place(kn, area, scale=scale, col=rng.choice(GREENS) if "cactus" in kn else
                          hexc("#b8885a"), extra=True, flower_col=rng.choice(BRIGHT),
                          seed=rng.randrange(99))
        if it:
            extras.append(it)
    return items, extras
