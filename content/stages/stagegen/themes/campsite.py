"""A campsite in the woods at dusk or by night: tents round a fire, a lake with a canoe,
lanterns, fireflies and campers."""

from ..kinds_people import person_colours
from ..layout import SKIES, Placer, depth_scale
from ..paint import darken, hexc, mix
from ..scene import HEIGHT, WIDTH, Item
from .common import BRIGHT


def options(rng):
    return {"time": rng.choice(["sunset", "evening", "evening"])}


def build(rng, entry):
    time = entry.get("time", "evening")
    sky = SKIES[time]
    items, extras = [], []
    horizon = HEIGHT * rng.uniform(0.36, 0.42)
    items.append(Item("sky", z=-100, top=sky["top"], mid=sky["mid"], bottom=sky["bottom"],
                      horizon=horizon + 40))
    items.append(Item("stars_field", z=-99, seed=rng.randrange(999),
                      count=260 if time == "evening" else 60, height=horizon))
    sky_place = Placer(rng, margin=20)
    m = Item("moon", rng.uniform(100, WIDTH - 100), rng.uniform(60, horizon * 0.5), z=-95,
             col=sky["sun"])
    items.append(m)
    sky_place.claim(m)
    for i in range(rng.randint(1, 2)):
        c = sky_place.place("cloud", (80, 40, WIDTH - 80, horizon - 80), z=-90 + i,
                            scale=rng.uniform(0.5, 0.8), col=sky["cloud"], seed=rng.randrange(999),
                            alpha=0.7)
        if c:
            items.append(c)
    dusk = 0.35 if time == "evening" else 0.15
    items.append(Item("mountains", z=-80, seed=rng.randrange(999), base=horizon + 10,
                      col=darken(mix(hexc("#5a6a8a"), sky["bottom"], 0.3), dusk), heights=(50, 140),
                      snow=False))
    far = Placer(rng, margin=0)
    for _ in range(rng.randint(14, 20)):
        it = far.place("pine", (10, horizon + 30, WIDTH - 10, horizon + 50),
                       scale=rng.uniform(0.35, 0.55), col=darken(hexc("#2f5a4a"), dusk))
        if it:
            it.z = -70
            it.fixed = True
            items.append(it)
    ground_col = darken(hexc("#4f8a3a"), dusk)
    items.append(Item("hillband", z=-60, seed=rng.randrange(999), top=horizon + 40, amp=10,
                      col=ground_col, tufts=420))
    lake_y = horizon + rng.uniform(70, 100)
    items.append(Item("water", z=-59, top=lake_y - 30, bottom=lake_y + 20,
                      far=darken(hexc("#3a6a9a"), dusk), near=darken(hexc("#2f5a88"), dusk),
                      seed=rng.randrange(99), glints=30))
    lake = Placer(rng, margin=10)
    for kn in ("canoe", "duck", "rowboat"):
        it = lake.place(kn, (80, lake_y - 6, WIDTH - 80, lake_y + 12), scale=0.55,
                        col=rng.choice(BRIGHT), head=hexc("#2f7a4a"), flip=rng.random() < 0.5,
                        z=lake_y)
        if it:
            items.append(it)
    ground = Placer(rng, margin=6)
    ground.boxes.append((0, lake_y - 40, WIDTH, lake_y + 24))
    scale = depth_scale(lake_y + 30, HEIGHT, 0.6, 1.3)
    area = (40, lake_y + 60, WIDTH - 40, HEIGHT - 10)
    fx, fy = rng.uniform(300, WIDTH - 300), rng.uniform(HEIGHT - 200, HEIGHT - 140)
    fire = Item("campfire", fx, fy, s=scale(fy), z=fy)
    items.append(fire)
    ground.claim(fire)
    for _ in range(rng.randint(2, 3)):
        it = ground.place("tent", (80, lake_y + 90, WIDTH - 80, fy - 40), scale=scale,
                          col=rng.choice(BRIGHT), col2=rng.choice(BRIGHT), flip=rng.random() < 0.5)
        if it:
            items.append(it)
    things = ["sitter", "sitter", "sitter", "person", "stump", "stump", "log", "backpack",
              "backpack", "lantern", "lantern", "pine", "pine", "bush", "mushroom", "rock",
              "owl", "fox", "rabbit", "bucket", "canoe", "guitar"]
    rng.shuffle(things)
    for kn in things:
        if kn == "guitar":
            continue
        opts = person_colours(rng, BRIGHT) if kn in ("sitter", "person") else {}
        opts.setdefault("col", {"stump": hexc("#6a4a30"), "log": hexc("#6a4a30"),
                                "backpack": rng.choice(BRIGHT), "lantern": hexc("#f4a52b"),
                                "pine": darken(hexc("#2f6a4a"), dusk), "bush": ground_col,
                                "mushroom": hexc("#d9443a"), "rock": hexc("#8a8e98"),
                                "owl": hexc("#9a7a5a"), "fox": hexc("#e07a2e"),
                                "rabbit": hexc("#c8a887"), "bucket": rng.choice(BRIGHT),
                                "canoe": rng.choice(BRIGHT)}.get(kn))
        it = ground.place(kn, area, scale=scale, seed=rng.randrange(99), lit=True, **opts)
        if it:
            if kn == "lantern":
                it.y -= 20
            items.append(it)
    flies = Placer(rng, margin=10)
    for _ in range(rng.randint(4, 8)):
        it = flies.place("firefly", (40, lake_y + 20, WIDTH - 40, HEIGHT - 60), z=HEIGHT + 2,
                         scale=rng.uniform(0.8, 1.3))
        if it:
            items.append(it)
    for kn in ("backpack", "stump", "lantern", "mushroom", "sitter"):
        opts = person_colours(rng, BRIGHT) if kn == "sitter" else dict(col=rng.choice(BRIGHT))
        it = ground.place(kn, area, scale=scale, extra=True, lit=True, **opts)
        if it:
            extras.append(it)
    it = flies.place("firefly", (40, lake_y + 20, WIDTH - 40, HEIGHT - 60), z=HEIGHT + 2,
                     scale=1.4, extra=True)
    if it:
        extras.append(it)
    return items, extras
