"""A park on a sunny day: lawns and paths, picnics on blankets, a fountain or a duck pond, an
ice-cream cart, people walking, kites and dogs."""

from ..kinds_people import person_colours
from ..layout import SKIES, Placer, depth_scale
from ..paint import hexc, mix
from ..scene import HEIGHT, WIDTH, Item
from .common import BRIGHT, WOODS

FOOD = [
    ("apple", lambda r: dict(col=r.choice([hexc("#d83a2f"), hexc("#8cc63f")]))),
    ("cup", lambda r: dict(col=r.choice(BRIGHT), steam=False)),
    ("bread", lambda r: dict(col=hexc("#d89a50"))),
    ("cheese", lambda r: dict(col=hexc("#f4c84a"))),
    ("cupcake", lambda r: dict(col=r.choice(BRIGHT), case=r.choice(BRIGHT))),
    ("bottle", lambda r: dict(col=r.choice(BRIGHT))),
]


def options(rng):
    return {"time": rng.choice(["day", "day", "morning"])}


def build(rng, entry):
    sky = SKIES[entry.get("time", "day")]
    items, extras = [], []
    horizon = HEIGHT * rng.uniform(0.3, 0.36)
    items.append(Item("sky", z=-100, top=sky["top"], mid=sky["mid"], bottom=sky["bottom"],
                      horizon=horizon + 30))
    sky_place = Placer(rng, margin=20)
    s = Item("sun", rng.uniform(100, WIDTH - 100), rng.uniform(60, horizon * 0.6), z=-95, s=0.8,
             col=sky["sun"])
    items.append(s)
    sky_place.claim(s)
    for i in range(rng.randint(2, 3)):
        c = sky_place.place("cloud", (80, 40, WIDTH - 80, horizon - 60), z=-90 + i,
                            scale=rng.uniform(0.5, 0.8), col=sky["cloud"], seed=rng.randrange(999))
        if c:
            items.append(c)
    for kn in ("kite", "kite", "balloon"):
        it = sky_place.place(kn, (80, 60, WIDTH - 80, horizon + 60), z=-80,
                             scale=rng.uniform(0.6, 0.8), col=rng.choice(BRIGHT),
                             col2=rng.choice(BRIGHT))
        if it:
            items.append(it)
    # town roofs and trees far off
    items.append(Item("hillband", z=-70, seed=rng.randrange(999), top=horizon + 10, amp=8,
                      col=mix(hexc("#7ab85a"), sky["bottom"], 0.25), rim=False))
    far = Placer(rng, margin=0)
    for _ in range(rng.randint(10, 14)):
        it = far.place(rng.choice(["tree", "tree", "pine"]), (10, horizon + 40, WIDTH - 10,
                                                               horizon + 56),
                       scale=rng.uniform(0.3, 0.45), col=hexc("#4f8a3a"), seed=rng.randrange(99))
        if it:
            it.z = -69
            it.fixed = True
            items.append(it)
    items.append(Item("hillband", z=-60, seed=rng.randrange(999), top=horizon + 60, amp=6,
                      col=hexc("#6cb04a"), tufts=480))
    px0 = rng.uniform(0.3, 0.7) * WIDTH
    items.append(Item("path", z=-59, x0=px0, x1=px0 + rng.uniform(-200, 200), top=horizon + 64,
                      col=hexc("#e0d0a8")))
    ground = Placer(rng, margin=4)
    scale = depth_scale(horizon + 60, HEIGHT, 0.55, 1.25)
    area = (40, horizon + 90, WIDTH - 40, HEIGHT - 8)
    feature = rng.choice(["fountain", "duckpond"])
    fx, fy = rng.uniform(220, WIDTH - 220), rng.uniform(horizon + 150, horizon + 220)
    f = Item(feature, fx, fy, s=scale(fy), z=fy, fixed=True)
    items.append(f)
    ground.claim(f)
    if feature == "duckpond":
        for _ in range(rng.randint(2, 3)):
            items.append(Item("duck", fx + rng.uniform(-80, 80) * f.s, fy - rng.uniform(14, 34) * f.s,
                              s=f.s * 0.7, z=fy + 1, col=rng.choice([hexc("#f4f4f0"),
                                                                     hexc("#c8a070")]),
                              head=hexc("#2f7a4a"), flip=rng.random() < 0.5))
    # picnics
    for _ in range(rng.randint(2, 3)):
        b = ground.place("blanket", (150, horizon + 170, WIDTH - 150, HEIGHT - 20), scale=scale,
                         col=rng.choice(BRIGHT))
        if not b:
            continue
        items.append(b)
        b.z = b.y - 60 * b.s
        for t in range(rng.randint(2, 4)):
            kn, opts = rng.choice(FOOD)
            items.append(Item(kn, b.x + rng.uniform(-80, 80) * b.s, b.y - rng.uniform(10, 40) * b.s,
                              s=b.s * 0.6, z=b.z + 1 + t * 0.1, **opts(rng)))
        items.append(Item("picnicbasket", b.x + rng.choice([-1, 1]) * 70 * b.s, b.y - 8 * b.s,
                          s=b.s * 0.8, z=b.z + 2, col2=rng.choice(BRIGHT)))
        for k in range(rng.randint(1, 2)):
            items.append(Item("sitter", b.x + rng.uniform(-90, 90) * b.s, b.y - 4 * b.s,
                              s=b.s, z=b.z + 3 + k, **person_colours(rng, BRIGHT)))
    things = ["person", "person", "person", "person", "tree", "tree", "bench", "bench", "dog",
              "dog", "icecreamcart", "bicycle", "ball", "bush", "bush", "flower", "flower",
              "streetlamp", "bin", "pigeon", "pigeon", "squirrel", "balloons"]
    rng.shuffle(things)
    for kn in things:
        opts = person_colours(rng, BRIGHT) if kn == "person" else {"col2": rng.choice(BRIGHT)}
        opts.setdefault("col", {"tree": hexc("#4f9a3a"), "bench": rng.choice(WOODS),
                                "dog": hexc(rng.choice(["#c8955a", "#f2e6d0", "#6a4a3a"])),
                                "icecreamcart": rng.choice(BRIGHT), "bicycle": rng.choice(BRIGHT),
                                "ball": rng.choice(BRIGHT), "bush": hexc("#4f9a3a"),
                                "flower": rng.choice(BRIGHT), "streetlamp": hexc("#3a3f4a"),
                                "bin": hexc("#4a7a4a"), "pigeon": hexc("#9a9aa8"),
                                "squirrel": hexc("#c8602a"), "balloons": rng.choice(BRIGHT)}.get(kn))
        it = ground.place(kn, area, scale=scale, seed=rng.randrange(99),
                          flower_col=rng.choice(BRIGHT), fruit_col=None, **opts)
        if it:
            items.append(it)
    for kn in ("dog", "ball", "person", "pigeon", "flower"):
        opts = person_colours(rng, BRIGHT) if kn == "person" else dict(col=rng.choice(BRIGHT))
        it = ground.place(kn, area, scale=scale, extra=True, **opts)
        if it:
            extras.append(it)
    return items, extras
