"""Countryside: hills, farms, trees and animals under a sky of the chosen time of day."""

from ..layout import SKIES, Placer, depth_scale
from ..paint import darken, hexc, hls, lighten, mix
from ..scene import HEIGHT, WIDTH, Item

SEASONS = {
    "summer": dict(far=hexc("#8fbf6a"), ground=hexc("#6fb04a"), leaves=hexc("#4f9a3a"),
                   mountain=hexc("#8aa0c4"), fruit=hexc("#e0403a")),
    "spring": dict(far=hexc("#a8d48a"), ground=hexc("#86c45a"), leaves=hexc("#f2a7c3"),
                   mountain=hexc("#98acd0"), fruit=None),
    "autumn": dict(far=hexc("#c6a860"), ground=hexc("#a8a048"), leaves=hexc("#e08a2e"),
                   mountain=hexc("#9a98b8"), fruit=hexc("#c83a2a")),
    "winter": dict(far=hexc("#dfe8f2"), ground=hexc("#eef3f8"), leaves=hexc("#5a8a6a"),
                   mountain=hexc("#a8b6d0"), fruit=None),
}

WALLS = ["#f4e3c1", "#f7d9d0", "#dfe9f2", "#f5f0e6", "#e8d2b0", "#d8e8cf"]
ROOFS = ["#b8432f", "#7a4b3a", "#3f5d8a", "#8c3a4a", "#5b6e3a"]
FLOWERS = ["#e8485a", "#f4a52b", "#8e5bd6", "#f06fb0", "#ffffff", "#3f7fe0"]


def options(rng):
    return {"time": rng.choice(["day", "day", "morning", "sunset", "evening"]),
            "season": rng.choice(["summer", "spring", "autumn", "winter"])}


def build(rng, entry):
    sky = SKIES[entry.get("time", "day")]
    season = SEASONS[entry.get("season", "summer")]
    items, extras = [], []
    horizon = HEIGHT * rng.uniform(0.42, 0.5)

    items.append(Item("sky", z=-100, top=sky["top"], mid=sky["mid"], bottom=sky["bottom"],
                      horizon=horizon + 40))
    sun_kind = "moon" if entry.get("time") == "evening" else "sun"
    sx = rng.uniform(0.15, 0.85) * WIDTH
    items.append(Item(sun_kind, sx, horizon * rng.uniform(0.25, 0.45), z=-95,
                      s=rng.uniform(0.8, 1.0), col=sky["sun"]))
    sky_place = Placer(rng, margin=20)
    sky_place.claim(items[-1])
    for i in range(rng.randint(3, 4)):
        c = sky_place.place("cloud", (60, 50, WIDTH - 60, horizon - 110), z=-90 + i,
                            scale=rng.uniform(0.6, 1.1), col=sky["cloud"], seed=rng.randrange(999))
        if c:
            items.append(c)
    f = sky_place.place("flock", (80, 60, WIDTH - 80, horizon - 80), z=-85, seed=rng.randrange(99))
    if f:
        items.append(f)
    b = sky_place.place("balloon", (80, 80, WIDTH - 80, horizon - 90), z=-84,
                        scale=rng.uniform(0.7, 1.0), col=hexc(rng.choice(FLOWERS[:4])),
                        col2=(1, 1, 1))
    if b:
        (extras if rng.random() < 0.5 else items).append(b)
    k = sky_place.place("kite", (100, 80, WIDTH - 100, horizon - 100), z=-84,
                        col=hexc(rng.choice(FLOWERS)), col2=hexc("#ffd84a"))
    if k:
        extras.append(k)

    items.append(Item("mountains", z=-70, seed=rng.randrange(999), base=horizon + 12,
                      col=mix(season["mountain"], sky["bottom"], 0.25), heights=(70, 190),
                      snow=True))
    far_top = horizon + 4
    items.append(Item("hillband", z=-60, seed=rng.randrange(999), top=far_top, amp=14,
                      col=mix(season["far"], sky["bottom"], 0.2), rim=False))
    near_top = horizon + 58
    items.append(Item("hillband", z=near_top - 20, seed=rng.randrange(999), top=near_top, amp=22,
                      col=season["ground"], tufts=260 if entry.get("season") == "winter" else 420))
    if rng.random() < 0.6:
        px0 = rng.uniform(0.3, 0.7) * WIDTH
        items.append(Item("path", z=near_top - 19, x0=px0, x1=px0 + rng.uniform(-200, 200),
                          top=near_top + 15, col=hexc("#d9c08a") if entry.get("season") != "winter"
                          else hexc("#d8dde6")))

    # a row of small trees on the far hills
    far = Placer(rng, margin=2)
    for _ in range(rng.randint(5, 9)):
        kn = "pine" if entry.get("season") == "winter" or rng.random() < 0.5 else "tree"
        it = far.place(kn, (20, far_top + 22, WIDTH - 20, far_top + 40),
                       scale=rng.uniform(0.28, 0.38), col=darken(season["leaves"], 0.1),
                       seed=rng.randrange(999), snow=entry.get("season") == "winter")
        if it:
            it.z = -59
            items.append(it)

    ground = (40, near_top + 40, WIDTH - 40, HEIGHT - 12)
    scale = depth_scale(near_top + 30, HEIGHT, 0.55, 1.25)
    place = Placer(rng, margin=3)
    for _ in range(rng.randint(1, 2)):
        it = place.place("house", ground, scale=scale, col=hexc(rng.choice(WALLS)),
                         roof=hexc(rng.choice(ROOFS)), flower_col=hexc(rng.choice(FLOWERS)),
                         flip=rng.random() < 0.5)
        if it:
            items.append(it)
    big = rng.choice(["barn", "windmill", "well"])
    it = place.place(big, ground, scale=scale,
                     col=hexc({"barn": "#c0392b", "windmill": "#efe6d2", "well": "#a8a29a"}[big]),
                     flip=rng.random() < 0.5)
    if it:
        items.append(it)
    for _ in range(rng.randint(3, 5)):
        kn = "pine" if entry.get("season") == "winter" and rng.random() < 0.6 else "tree"
        it = place.place(kn, ground, scale=scale, col=season["leaves"], seed=rng.randrange(999),
                         fruit_col=season["fruit"], snow=entry.get("season") == "winter",
                         flip=rng.random() < 0.5)
        if it:
            items.append(it)
    for _ in range(rng.randint(2, 3)):
        it = place.place("bush", ground, scale=scale, col=darken(season["leaves"], 0.05)
                         if entry.get("season") != "spring" else hexc("#5aa040"),
                         seed=rng.randrange(999), flower_col=hexc(rng.choice(FLOWERS)))
        if it:
            items.append(it)
    it = place.place("fence", ground, scale=scale, col=hexc("#e9dcc4"))
    if it:
        items.append(it)
    animals = ["sheep", "sheep", "cow", "chicken", "pig", "rabbit", "fox", "duck"]
    for _ in range(rng.randint(8, 11)):
        a = rng.choice(animals)
        col = {"sheep": hexc("#f4f1ea"), "cow": hexc("#f2eee8"), "chicken": hexc("#f8f4ea"),
               "pig": hexc("#f2b8b8"), "rabbit": hexc("#c8a887"), "fox": hexc("#e07a2e"),
               "duck": hexc("#f4f4f0")}[a]
        it = place.place(a, ground, scale=scale, col=col, flip=rng.random() < 0.5,
                         head=hexc("#2f7a4a") if a == "duck" else col)
        if it:
            items.append(it)
    for _ in range(rng.randint(9, 13)):
        kn = rng.choice(["rock", "mushroom", "signpost", "bench", "flower", "flower", "flower",
                         "bush", "mushroom"])
        col = {"rock": hexc("#a7a9ad"), "mushroom": hexc("#d9443a"), "signpost": hexc("#c79a5a"),
               "bench": hexc("#b06a3a"), "flower": hexc(rng.choice(FLOWERS)),
               "bush": darken(season["leaves"], 0.05)}[kn]
        it = place.place(kn, ground, scale=scale, col=col, flip=rng.random() < 0.5,
                         col2=hexc("#ffd23a"))
        if it:
            items.append(it)
    # candidates for additions
    for kn in ("rabbit", "sheep", "mushroom", "flower", "tree", "hedgehog"):
        col = {"rabbit": hexc("#b89878"), "sheep": hexc("#f4f1ea"), "mushroom": hexc("#d9443a"),
               "flower": hexc(rng.choice(FLOWERS)), "tree": season["leaves"],
               "hedgehog": hexc("#8a6a4a")}[kn]
        it = place.place(kn, ground, scale=scale, col=col, seed=rng.randrange(999),
                         flip=rng.random() < 0.5, extra=True, fruit_col=season["fruit"])
        if it:
            extras.append(it)
    b = sky_place.place("butterfly", (100, near_top + 30, WIDTH - 100, HEIGHT - 80),
                        col=hexc(rng.choice(FLOWERS[:4])), z=HEIGHT + 5, extra=True)
    if b:
        extras.append(b)
    for e in extras:
        e.extra = True
    return items, extras
