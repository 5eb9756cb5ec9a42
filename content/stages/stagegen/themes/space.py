"""Outer space: stars and nebulae, planets, rockets and other travellers."""

from ..layout import Placer
from ..paint import hexc
from ..scene import HEIGHT, WIDTH, Item

PLANETS = ["#e8905a", "#5a9ae8", "#c8a86a", "#8ad8b8", "#d86a8a", "#b89ae8", "#e8c84a"]
NEBULAE = [("#6a3a9a", "#2a1f5a", "#0a0a1f"), ("#2a6a9a", "#1a2a5a", "#05081a"),
           ("#9a3a6a", "#3a1a4a", "#0f0515"), ("#2a8a7a", "#143a4a", "#040f14")]


def options(rng):
    return {}


def build(rng, entry):
    items, extras = [], []
    neb, mid, dark = (hexc(c) for c in rng.choice(NEBULAE))
    items.append(Item("space", z=-100, nebula=neb, mid=mid, dark=dark,
                      nx=rng.uniform(200, WIDTH - 200), ny=rng.uniform(150, HEIGHT - 150),
                      seed=rng.randrange(99)))
    items.append(Item("stars_field", z=-99, seed=rng.randrange(999), count=520))
    place = Placer(rng, margin=6)
    big = Item("planet", rng.choice((0.15, 0.85)) * WIDTH, rng.uniform(0.25, 0.75) * HEIGHT,
               s=rng.uniform(1.8, 2.3), z=-90, col=hexc(rng.choice(PLANETS)), has_ring=False,
               fixed=True)
    items.append(big)
    place.claim(big)
    for i in range(rng.randint(3, 5)):
        it = place.place("planet", (100, 100, WIDTH - 100, HEIGHT - 100),
                         scale=rng.uniform(0.6, 1.0), col=hexc(rng.choice(PLANETS)),
                         ring_col=hexc(rng.choice(["#f4e0a0", "#c8d8f4"])),
                         has_ring=rng.random() < 0.6, z=-80 + i)
        if it:
            items.append(it)
    things = ["rocket", "astronaut", "satellite", "ufo", "comet", "asteroid", "asteroid",
              "sparkle", "sparkle", "sparkle", "station", "moon", "asteroid", "asteroid",
              "sparkle", "sparkle", "astronaut", "comet", "rocket", "asteroid", "sparkle",
              "satellite", "asteroid"]
    rng.shuffle(things)
    for kn in things:
        col = {"rocket": rng.choice(["#f4f4f8", "#e8e0d0"]), "astronaut": rng.choice(["#3f7fe0",
               "#e8485a", "#f4a52b"]), "satellite": "#c8c8d0", "ufo": rng.choice(["#8ad8b8",
               "#c8c8d8"]), "comet": "#a8e0ff", "asteroid": "#9a8e84", "sparkle": "#fff4c8",
               "station": "#d8d8e0", "moon": "#f4ecc8"}[kn]
        it = place.place(kn, (70, 60, WIDTH - 70, HEIGHT - 60), scale=rng.uniform(0.9, 1.3),
                         col=hexc(col), flip=rng.random() < 0.5, tilt=rng.uniform(0.3, 0.9),
                         fin=hexc(rng.choice(["#d8342f", "#3f7fe0"])), z=rng.uniform(-50, 0))
        if it:
            items.append(it)
    for kn in ("sparkle", "asteroid", "comet", "ufo", "satellite"):
        it = place.place(kn, (70, 60, WIDTH - 70, HEIGHT - 60), scale=1.1,
                         col=hexc({"sparkle": "#fff4c8", "asteroid": "#9a8e84",
                                   "comet": "#ffd0a8", "ufo": "#f4a0c8",
                                   "satellite": "#c8c8d0"}[kn]), extra=True, z=1)
        if it:
            extras.append(it)
    return items, extras
