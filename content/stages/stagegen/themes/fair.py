"""A fair: a big wheel against the sky, striped tents, a carousel, stalls and crowds."""

import math

from ..kinds_people import person_colours
from ..layout import SKIES, Placer, depth_scale
from ..paint import hexc
from ..scene import HEIGHT, WIDTH, Item
from .common import BRIGHT


def options(rng):
    return {"time": rng.choice(["day", "sunset", "evening"])}


def build(rng, entry):
    time = entry.get("time", "day")
    sky = SKIES[time]
    items, extras = [], []
    ground_y = HEIGHT * rng.uniform(0.5, 0.56)
    items.append(Item("sky", z=-100, top=sky["top"], mid=sky["mid"], bottom=sky["bottom"],
                      horizon=ground_y))
    sky_place = Placer(rng, margin=16)
    if time == "evening":
        items.append(Item("stars_field", z=-99, seed=rng.randrange(999), count=120,
                          height=ground_y - 60))
    for i in range(rng.randint(1, 3)):
        c = sky_place.place("cloud", (80, 40, WIDTH - 80, 160), z=-90 + i,
                            scale=rng.uniform(0.5, 0.8), col=sky["cloud"], seed=rng.randrange(999))
        if c:
            items.append(c)
    wx = rng.choice([rng.uniform(200, 330), rng.uniform(WIDTH - 330, WIDTH - 200)])
    ws = rng.uniform(0.9, 1.05)
    wheel = Item("ferriswheel", wx, ground_y + 10, s=ws, z=-80, angle=rng.uniform(0, 1), fixed=True)
    items.append(wheel)
    sky_place.boxes.append((wx - 180 * ws, ground_y - 390 * ws, wx + 180 * ws, ground_y))
    cy = ground_y + 10 - (150 + 60) * ws
    for k in range(10):
        a = wheel.opt["angle"] + k * 2 * math.pi / 10
        gx, gy = wx + 150 * ws * math.cos(a), cy + 150 * ws * math.sin(a)
        items.append(Item("gondola", gx, gy + 40 * ws * 0.9, s=ws * 0.9, z=-79,
                          col=rng.choice(BRIGHT)))
    for kn in ("balloon", "balloon", "kite"):
        it = sky_place.place(kn, (80, 60, WIDTH - 80, ground_y - 120), z=-85, scale=0.7,
                             col=rng.choice(BRIGHT), col2=rng.choice(BRIGHT))
        if it:
            items.append(it)
    items.append(Item("bunting", WIDTH / 2, rng.uniform(ground_y - 260, ground_y - 200), z=-60,
                      seed=rng.randrange(99), cols=[rng.choice(BRIGHT) for _ in range(6)]))
    items.append(Item("street", z=-50, kerb=ground_y + 40, walk=hexc("#d8c8a8"),
                      road=hexc("#c8b090"), seed=rng.randrange(99)))
    back = Placer(rng, margin=4)
    back.boxes.append((wx - 90, ground_y - 20, wx + 90, ground_y + 12))
    for kn in ("bigtop", "carousel", "ticketbooth", "bigtop", "popcorn", "strongman"):
        it = back.place(kn, (120, ground_y + 30, WIDTH - 120, ground_y + 50),
                        scale=rng.uniform(0.75, 0.9), col=rng.choice(BRIGHT),
                        col2=hexc("#f8f4ea"), flag_col=rng.choice(BRIGHT), seed=rng.randrange(99),
                        flip=rng.random() < 0.5)
        if it:
            items.append(it)
    for x in range(80, WIDTH, 200):
        if time != "day":
            items.append(Item("lantern", x + rng.uniform(-30, 30), ground_y - rng.uniform(150, 190),
                              s=0.7, z=-58, col=rng.choice(BRIGHT)))
    crowd = Placer(rng, margin=2)
    scale = depth_scale(ground_y + 40, HEIGHT, 0.75, 1.35)
    area = (40, ground_y + 80, WIDTH - 40, HEIGHT - 8)
    things = ["person"] * 10 + ["balloons", "balloons", "icecreamcart", "popcorn", "dog",
                                "bench", "bin", "pigeon", "streetlamp", "flowerbucket"]
    rng.shuffle(things)
    for kn in things:
        opts = person_colours(rng, BRIGHT) if kn == "person" else {"col2": rng.choice(BRIGHT)}
        opts.setdefault("col", rng.choice(BRIGHT) if kn in ("balloons", "icecreamcart", "popcorn")
                        else {"dog": hexc("#c8955a"), "bench": hexc("#a8683a"),
                              "bin": hexc("#4a7a4a"), "pigeon": hexc("#9a9aa8"),
                              "streetlamp": hexc("#3a3f4a"), "flowerbucket": hexc("#9aa0a8")}.get(kn))
        it = crowd.place(kn, area, scale=scale, seed=rng.randrange(99),
                         flower_col=rng.choice(BRIGHT), night=time == "evening", **opts)
        if it:
            items.append(it)
    for kn in ("person", "balloons", "dog", "pigeon"):
        opts = person_colours(rng, BRIGHT) if kn == "person" else dict(col=rng.choice(BRIGHT))
        it = crowd.place(kn, area, scale=scale, extra=True, **opts)
        if it:
            extras.append(it)
    return items, extras
