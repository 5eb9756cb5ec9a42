"""A winter village: snowy hills, log cabins with smoke, pines, skaters on a frozen pond,
snowmen, sleds and children."""

from ..kinds_people import person_colours
from ..layout import SKIES, Placer, depth_scale
from ..paint import hexc, mix
from ..scene import HEIGHT, WIDTH, Item
from .common import BRIGHT, WOODS


def options(rng):
    return {"time": rng.choice(["day", "morning", "sunset", "evening"])}


def build(rng, entry):
    time = entry.get("time", "day")
    sky = SKIES[time]
    items, extras = [], []
    horizon = HEIGHT * rng.uniform(0.36, 0.42)
    items.append(Item("sky", z=-100, top=sky["top"], mid=sky["mid"], bottom=sky["bottom"],
                      horizon=horizon + 40))
    sky_place = Placer(rng, margin=20)
    if time == "evening":
        items.append(Item("stars_field", z=-99, seed=rng.randrange(999), count=140,
                          height=horizon))
    s = Item("moon" if time == "evening" else "sun", rng.uniform(100, WIDTH - 100),
             horizon * rng.uniform(0.3, 0.5), z=-95, s=0.8, col=sky["sun"])
    items.append(s)
    sky_place.claim(s)
    for i in range(rng.randint(2, 3)):
        c = sky_place.place("cloud", (80, 40, WIDTH - 80, horizon - 80), z=-90 + i,
                            scale=rng.uniform(0.5, 0.9), col=sky["cloud"], seed=rng.randrange(999))
        if c:
            items.append(c)
    items.append(Item("mountains", z=-80, seed=rng.randrange(999), base=horizon + 10,
                      col=mix(hexc("#b8c8e0"), sky["bottom"], 0.25), heights=(60, 170), snow=True))
    items.append(Item("hillband", z=-70, seed=rng.randrange(999), top=horizon + 6, amp=12,
                      col=hexc("#e8eef6"), rim=False))
    far = Placer(rng, margin=1)
    for _ in range(rng.randint(9, 14)):
        it = far.place("pine", (20, horizon + 30, WIDTH - 20, horizon + 46),
                       scale=rng.uniform(0.25, 0.35), col=hexc("#3f6a5a"), snow=True)
        if it:
            it.z = -69
            it.fixed = True
            items.append(it)
    near_top = horizon + 60
    items.append(Item("hillband", z=near_top - 20, seed=rng.randrange(999), top=near_top, amp=18,
                      col=hexc("#f4f7fb"), tufts=300))
    ground = Placer(rng, margin=6)
    scale = depth_scale(near_top + 20, HEIGHT, 0.6, 1.3)
    area = (40, near_top + 40, WIDTH - 40, HEIGHT - 10)
    # a frozen pond with skaters
    px = rng.uniform(250, WIDTH - 250)
    py = rng.uniform(near_top + 150, near_top + 200)
    items.append(Item("duckpond", px, py, s=1.3, z=py - 60, fixed=True))
    ground.boxes.append((px - 170, py - 90, px + 170, py))
    for _ in range(rng.randint(1, 3)):
        items.append(Item("skater", px + rng.uniform(-110, 110), py - rng.uniform(12, 40),
                          s=scale(py) * 0.9, z=py - 30 + rng.random(),
                          **person_colours(rng, BRIGHT)))
    glow = hexc("#ffd890") if time in ("evening", "sunset") else hexc("#c8e0f0")
    for _ in range(rng.randint(2, 3)):
        it = ground.place("cabin", (80, near_top + 30, WIDTH - 80, near_top + 90), scale=scale,
                          col=rng.choice(WOODS), glow=glow, flip=rng.random() < 0.5)
        if it:
            items.append(it)
    things = ["pine", "pine", "pine", "pine", "snowman", "snowman", "sled", "sled", "person",
              "person", "person", "dog", "bench", "streetlamp", "fence", "rock", "rabbit",
              "songbird", "pine", "bush"]
    rng.shuffle(things)
    for kn in things:
        opts = person_colours(rng, BRIGHT) if kn == "person" else {}
        opts.setdefault("col", {"pine": hexc("#3f6a5a"), "snowman": rng.choice(BRIGHT),
                                "sled": rng.choice(BRIGHT), "dog": hexc("#c8955a"),
                                "bench": rng.choice(WOODS), "streetlamp": hexc("#3a3f4a"),
                                "fence": hexc("#c8b8a0"), "rock": hexc("#9aa0a8"),
                                "rabbit": hexc("#f0ece4"), "songbird": hexc("#d8342f"),
                                "bush": hexc("#5a7a6a")}.get(kn))
        it = ground.place(kn, area, scale=scale, snow=True, seed=rng.randrange(99),
                          night=time == "evening", **opts)
        if it:
            items.append(it)
    for kn in ("snowman", "sled", "pine", "rabbit", "person"):
        opts = person_colours(rng, BRIGHT) if kn == "person" else dict(
            col=rng.choice(BRIGHT) if kn in ("snowman", "sled") else hexc("#3f6a5a")
            if kn == "pine" else hexc("#f0ece4"))
        it = ground.place(kn, area, scale=scale, extra=True, snow=True, **opts)
        if it:
            extras.append(it)
    return items, extras
