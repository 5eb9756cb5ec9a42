"""The savanna: golden grass to a far horizon, acacias, giraffes, elephants, zebras, lions."""

from ..layout import SKIES, Placer, depth_scale
from ..paint import hexc, mix
from ..scene import HEIGHT, WIDTH, Item


def options(rng):
    return {"time": rng.choice(["day", "day", "sunset", "morning"])}


def build(rng, entry):
    sky = SKIES[entry.get("time", "day")]
    items, extras = [], []
    horizon = HEIGHT * rng.uniform(0.4, 0.46)
    items.append(Item("sky", z=-100, top=sky["top"], mid=sky["mid"], bottom=sky["bottom"],
                      horizon=horizon + 20))
    sky_place = Placer(rng, margin=20)
    s = Item("sun", rng.uniform(120, WIDTH - 120), horizon * rng.uniform(0.3, 0.55), z=-95,
             s=rng.uniform(0.9, 1.3), col=sky["sun"])
    items.append(s)
    sky_place.claim(s)
    for i in range(rng.randint(2, 3)):
        c = sky_place.place("cloud", (80, 40, WIDTH - 80, horizon - 80), z=-90 + i,
                            scale=rng.uniform(0.5, 0.9), col=sky["cloud"], seed=rng.randrange(999))
        if c:
            items.append(c)
    f = sky_place.place("flock", (80, 60, WIDTH - 80, horizon - 60), z=-85, seed=rng.randrange(99))
    if f:
        items.append(f)
    items.append(Item("mountains", z=-70, seed=rng.randrange(999), base=horizon + 10,
                      col=mix(hexc("#a89a9a"), sky["bottom"], 0.4), heights=(30, 90), snow=False))
    items.append(Item("grassland", z=-60, top=horizon, col=hexc(rng.choice(["#d8b860", "#c8b058",
                                                                             "#e0c070"])),
                      seed=rng.randrange(999), blades=1700))
    far = Placer(rng, margin=4)
    for _ in range(rng.randint(5, 8)):
        it = far.place("acacia", (60, horizon + 12, WIDTH - 60, horizon + 30),
                       scale=rng.uniform(0.3, 0.45), col=hexc("#5a8a3a"), seed=rng.randrange(99),
                       z=-55, flip=rng.random() < 0.5)
        if it:
            it.fixed = True
            items.append(it)
    ground = Placer(rng, margin=3)
    scale = depth_scale(horizon + 30, HEIGHT, 0.45, 1.1)
    area = (40, horizon + 50, WIDTH - 40, HEIGHT - 10)
    for _ in range(rng.randint(1, 2)):
        it = ground.place("acacia", area, scale=scale, col=hexc("#4f8a3a"), seed=rng.randrange(99),
                          flip=rng.random() < 0.5)
        if it:
            items.append(it)
    herd = ["giraffe", "giraffe", "elephant", "elephant", "zebra", "zebra", "zebra", "lion",
            "termitemound", "rock", "bush", "bush", "songbird", "termitemound", "zebra", "lion",
            "rock", "bush", "bush", "songbird", "flower", "flower", "rock", "zebra", "giraffe",
            "elephant", "bush"]
    rng.shuffle(herd)
    for kn in herd:
        col = {"giraffe": hexc("#e8b860"), "elephant": hexc(rng.choice(["#9a9aa0", "#8a8a94"])),
               "zebra": hexc("#f4f4f0"), "lion": hexc("#d8a050"), "termitemound": hexc("#b8805a"),
               "rock": hexc("#a8988a"), "bush": hexc("#6a8a3a"), "songbird": hexc("#3f6fb8"),
               "flower": hexc(rng.choice(["#e8485a", "#f4a52b", "#ffffff"]))}[kn]
        it = ground.place(kn, area, scale=scale, col=col, flip=rng.random() < 0.5,
                          seed=rng.randrange(99), flower_col=hexc("#e8d050"),
                          mane_col=hexc("#8a4a1a"))
        if it:
            items.append(it)
    for kn in ("zebra", "bush", "rock", "songbird", "lion"):
        it = ground.place(kn, area, scale=scale, col=hexc({"zebra": "#f4f4f0", "bush": "#6a8a3a",
                                                           "rock": "#a8988a", "songbird": "#e8485a",
                                                           "lion": "#d8a050"}[kn]),
                          extra=True, seed=rng.randrange(99), mane_col=hexc("#8a4a1a"))
        if it:
            extras.append(it)
    return items, extras
