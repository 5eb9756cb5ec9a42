"""A beach: the sea with boats, the sand with parasols, towels, toys and shells."""

from ..layout import SKIES, Placer, depth_scale
from ..paint import hexc, mix
from ..scene import HEIGHT, WIDTH, Item
from .common import add_people

BRIGHT = ["#e8485a", "#f4a52b", "#3f7fe0", "#2fb89a", "#8e5bd6", "#f06fb0", "#ffd23a"]


def options(rng):
    return {"time": rng.choice(["day", "day", "morning", "sunset"])}


def build(rng, entry):
    sky = SKIES[entry.get("time", "day")]
    items, extras = [], []
    horizon = HEIGHT * rng.uniform(0.38, 0.44)
    shore = horizon + rng.uniform(120, 160)
    items.append(Item("sky", z=-100, top=sky["top"], mid=sky["mid"], bottom=sky["bottom"],
                      horizon=horizon))
    sky_place = Placer(rng, margin=20)
    s = Item("sun", rng.uniform(120, WIDTH - 120), horizon * rng.uniform(0.3, 0.5), z=-95,
             col=sky["sun"])
    items.append(s)
    sky_place.claim(s)
    for i in range(rng.randint(2, 3)):
        c = sky_place.place("cloud", (80, 40, WIDTH - 80, horizon - 70), z=-90 + i,
                            scale=rng.uniform(0.6, 1.0), col=sky["cloud"], seed=rng.randrange(999))
        if c:
            items.append(c)
    for _ in range(2):
        g = sky_place.place("gull", (80, 60, WIDTH - 80, horizon - 40), z=-80,
                            flip=rng.random() < 0.5)
        if g:
            items.append(g)
    items.append(Item("water", z=-70, top=horizon, bottom=shore + 20,
                      far=mix(hexc("#2a7ab8"), sky["bottom"], 0.25), near=hexc("#3fb8c8"),
                      seed=rng.randrange(999)))
    sea = Placer(rng, margin=16)
    if rng.random() < 0.5:
        it = Item("island", rng.uniform(150, WIDTH - 150), horizon + 2, z=-69, s=0.7, fixed=True)
        items.append(it)
        sea.claim(it)
    if rng.random() < 0.6:
        it = sea.place("lighthouse", (60, horizon + 30, WIDTH - 60, horizon + 40),
                       scale=0.7, col=hexc("#d8342f"), z=-68)
        if it:
            items.append(it)
    for _ in range(rng.randint(3, 5)):
        it = sea.place(rng.choice(["sailboat", "sailboat", "rowboat", "buoy"]), (80, horizon + 30, WIDTH - 80, shore - 30),
                       scale=depth_scale(horizon, shore, 0.45, 0.85),
                       col=hexc(rng.choice(BRIGHT)), sail2=hexc(rng.choice(BRIGHT)),
                       flip=rng.random() < 0.5)
        if it:
            items.append(it)
    items.append(Item("sand", z=shore - 1, top=shore, col=hexc("#f2d8a0"), seed=rng.randrange(99)))
    scale = depth_scale(shore + 20, HEIGHT, 0.8, 1.3)
    land = Placer(rng, margin=3)
    if rng.random() < 0.7:
        side = rng.choice((0.1, 0.9))
        it = Item("palm", side * WIDTH, shore + rng.uniform(60, 100), s=1.2, col=hexc("#3f9a4a"),
                  flip=side > 0.5)
        items.append(it)
        land.claim(it)
    for _ in range(rng.randint(1, 2)):
        it = land.place("parasol", (120, shore + 100, WIDTH - 120, HEIGHT - 60), scale=scale,
                        col=hexc(rng.choice(BRIGHT)))
        if it:
            items.append(it)
    things = ["towel", "towel", "beachball", "sandcastle", "bucket", "shell", "shell",
              "starfish", "crab", "deckchair", "surfboard", "starfish"]
    rng.shuffle(things)
    add_people(rng, land, (60, shore + 80, WIDTH - 60, HEIGHT - 12), scale, 6, items,
               kinds=("person", "sitter", "sitter"))
    for kn in things + things[:6]:
        col = {"towel": rng.choice(BRIGHT), "beachball": "#e8485a", "sandcastle": "#e8c888",
               "bucket": rng.choice(BRIGHT), "shell": rng.choice(["#f4c8b8", "#f4e8d8"]),
               "starfish": rng.choice(["#f47a3a", "#e8485a"]), "crab": "#e8583a",
               "deckchair": rng.choice(BRIGHT), "surfboard": rng.choice(BRIGHT)}[kn]
        it = land.place(kn, (60, shore + 50, WIDTH - 60, HEIGHT - 12), scale=scale, col=hexc(col),
                        col2=hexc("#ffffff"), flip=rng.random() < 0.5, turn=rng.uniform(0, 1.2),
                        z=(shore + 2) if kn == "towel" else None)
        if it:
            items.append(it)
    for kn in ("crab", "shell", "beachball", "bucket", "starfish"):
        it = land.place(kn, (60, shore + 50, WIDTH - 60, HEIGHT - 12), scale=scale,
                        col=hexc(rng.choice(BRIGHT)), extra=True, turn=rng.uniform(0, 1.2))
        if it:
            extras.append(it)
    it = sea.place("sailboat", (80, horizon + 30, WIDTH - 80, shore - 30), scale=0.6,
                   col=hexc(rng.choice(BRIGHT)), extra=True)
    if it:
        extras.append(it)
    g = sky_place.place("gull", (80, 60, WIDTH - 80, horizon - 40), z=-80, extra=True)
    if g:
        extras.append(g)
    return items, extras
