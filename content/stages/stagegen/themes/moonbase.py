"""A base on the moon: grey craters under a black sky, the Earth rising, domes, rovers,
antennas, a rocket on its pad and astronauts at work."""

from ..layout import Placer, depth_scale
from ..paint import hexc
from ..scene import HEIGHT, WIDTH, Item
from .common import BRIGHT


def options(rng):
    return {}


def build(rng, entry):
    items, extras = [], []
    horizon = HEIGHT * rng.uniform(0.38, 0.44)
    items.append(Item("space", z=-100, nebula=hexc("#1a1f3a"), mid=hexc("#0f1226"),
                      dark=hexc("#05060f"), nx=rng.uniform(200, WIDTH - 200),
                      ny=rng.uniform(80, horizon - 40), seed=rng.randrange(99)))
    items.append(Item("stars_field", z=-99, seed=rng.randrange(999), count=300, height=horizon + 40))
    sky = Placer(rng, margin=16)
    earth = Item("planet", rng.uniform(150, WIDTH - 150), rng.uniform(90, horizon - 110),
                 s=rng.uniform(0.9, 1.2), z=-90, col=hexc("#3f7fe0"), has_ring=False, fixed=True)
    items.append(earth)
    sky.claim(earth)
    for kn in ("satellite", "comet", "sparkle", "sparkle", "ufo"):
        it = sky.place(kn, (80, 60, WIDTH - 80, horizon - 60), scale=rng.uniform(0.5, 0.8),
                       z=-85, col=rng.choice(BRIGHT + [hexc("#c8c8d0")]), flip=rng.random() < 0.5)
        if it:
            items.append(it)
    items.append(Item("moonground", z=-60, top=horizon, col=hexc(rng.choice(["#a8a8ae", "#b0aca4",
                                                                             "#9ea2a8"])),
                      seed=rng.randrange(999), craters=110))
    base = Placer(rng, margin=6)
    scale = depth_scale(horizon + 30, HEIGHT, 0.5, 1.2)
    area = (50, horizon + 60, WIDTH - 50, HEIGHT - 8)
    it = base.place("rocket", (120, horizon + 100, WIDTH - 120, horizon + 160), scale=1.2,
                    col=hexc("#f4f4f8"), flame=False, z=None)
    if it:
        it.y -= 80
        items.append(it)
    things = ["dome", "dome", "rover", "rover", "antenna", "antenna", "flagpole", "solarpanel",
              "solarpanel", "astronaut", "astronaut", "astronaut", "moonrock", "moonrock",
              "moonrock", "moonrock", "crate", "barrel", "moonrock"]
    rng.shuffle(things)
    for kn in things:
        col = {"dome": hexc(rng.choice(["#a8c8e8", "#c8e0d0"])), "rover": rng.choice(BRIGHT),
               "antenna": hexc("#c8c8d0"), "flagpole": rng.choice(BRIGHT),
               "solarpanel": hexc("#2f4f9a"), "astronaut": rng.choice(BRIGHT),
               "moonrock": hexc("#8a8a90"), "crate": hexc("#c8c8d0"), "barrel": hexc("#d8d8e0")}[kn]
        it = base.place(kn, area, scale=scale, col=col, flip=rng.random() < 0.5,
                        seed=rng.randrange(99), fruit=hexc("#a8a8b0"))
        if it:
            if kn == "astronaut":
                it.y -= 50 * it.s
                it.z = it.y + 50 * it.s
            items.append(it)
    for kn in ("moonrock", "flagpole", "rover", "astronaut", "antenna"):
        it = base.place(kn, area, scale=scale, col=rng.choice(BRIGHT), extra=True)
        if it:
            if kn == "astronaut":
                it.y -= 50 * it.s
                it.z = it.y + 50 * it.s
            extras.append(it)
    return items, extras
