"""Animals in their places: a pond, a forest clearing or a farmyard."""

from ..layout import SKIES, Placer, depth_scale
from ..paint import hexc, mix
from ..scene import HEIGHT, WIDTH, Item

FLOWERS = ["#e8485a", "#f4a52b", "#8e5bd6", "#f06fb0", "#ffffff", "#3f7fe0"]


def _sky(rng, items, sky, horizon):
    items.append(Item("sky", z=-100, top=sky["top"], mid=sky["mid"], bottom=sky["bottom"],
                      horizon=horizon + 30))
    place = Placer(rng, margin=20)
    s = Item("sun", rng.uniform(100, WIDTH - 100), rng.uniform(70, horizon * 0.5), z=-95, s=0.8,
             col=sky["sun"])
    items.append(s)
    place.claim(s)
    for i in range(rng.randint(2, 3)):
        c = place.place("cloud", (80, 40, WIDTH - 80, horizon - 80), z=-90 + i,
                        scale=rng.uniform(0.6, 0.9), col=sky["cloud"], seed=rng.randrange(999))
        if c:
            items.append(c)
    return place


def build(rng, entry):
    place = entry.get("place", "pond")
    sky = SKIES[entry.get("time", "day")]
    items, extras = [], []
    horizon = HEIGHT * rng.uniform(0.36, 0.42)
    sky_place = _sky(rng, items, sky, horizon)
    items.append(Item("hillband", z=-60, seed=rng.randrange(999), top=horizon, amp=16,
                      col=mix(hexc("#7ab85a"), sky["bottom"], 0.2), rim=False))
    far = Placer(rng, margin=0)
    for _ in range(rng.randint(7, 10)):
        kn = "pine" if place == "forest" or rng.random() < 0.4 else "tree"
        it = far.place(kn, (20, horizon + 30, WIDTH - 20, horizon + 45),
                       scale=rng.uniform(0.4, 0.55), col=hexc("#3f7a3a"), seed=rng.randrange(99))
        if it:
            it.z = -59
            it.fixed = True
            items.append(it)
    top = horizon + 50
    items.append(Item("hillband", z=top - 20, seed=rng.randrange(999), top=top, amp=12,
                      col=hexc("#6cb04a"), tufts=420))
    scale = depth_scale(top, HEIGHT, 0.95, 1.6)
    ground = Placer(rng, margin=3)
    if place == "pond":
        py = top + rng.uniform(120, 150)
        items.append(Item("water", z=top - 10, top=py - 70, bottom=py + 90,
                          far=hexc("#4a9ac8"), near=hexc("#3f8ab8"), seed=rng.randrange(99),
                          glints=30))
        ground.boxes.append((0, py - 70, WIDTH, py + 90))
        pads = Placer(rng, margin=6)
        for _ in range(rng.randint(5, 7)):
            it = pads.place("lilypad", (90, py - 40, WIDTH - 90, py + 80), scale=rng.uniform(0.9, 1.3),
                            col=hexc("#4fa04a"), bloom_col=hexc(rng.choice(["#f4a0c8", "#ffffff"])) if
                            rng.random() < 0.5 else None, z=top - 5)
            if it:
                items.append(it)
                if rng.random() < 0.4:
                    items.append(Item("frog", it.x + rng.uniform(-8, 8), it.y - 10, s=it.s * 0.9,
                                      z=top - 4, col=hexc("#5ab84a"), flip=rng.random() < 0.5))
        for _ in range(rng.randint(2, 3)):
            it = pads.place("duck", (90, py - 40, WIDTH - 90, py + 80), scale=1.3,
                            col=hexc(rng.choice(["#f4f4f0", "#c8a070", "#f4d83a"])),
                            head=hexc("#2f7a4a"), flip=rng.random() < 0.5, z=top - 4,
                            hat_col=hexc("#3f6fb8") if rng.random() < 0.3 else None)
            if it:
                items.append(it)
        for _ in range(rng.randint(2, 3)):
            it = ground.place("reeds", (40, py - 70, WIDTH - 40, py - 60), scale=1.0,
                              col=hexc("#4a8a3a"))
            if it:
                items.append(it)
        it = pads.place("dragonfly", (90, py - 140, WIDTH - 90, py - 80), col=hexc("#3f7fe0"),
                        z=HEIGHT)
        if it:
            items.append(it)
        animals = ["rabbit", "hedgehog", "songbird", "snail", "frog", "mushroom", "rock", "flower",
                   "flower"]
        area = (50, py + 110, WIDTH - 50, HEIGHT - 10)
        extra_kinds = ("duck", "frog", "dragonfly", "butterfly", "snail")
    elif place == "forest":
        for _ in range(rng.randint(6, 8)):
            it = ground.place(rng.choice(["pine", "tree", "pine"]), (40, top + 30, WIDTH - 40, top + 90),
                              scale=scale, col=hexc(rng.choice(["#3f7a3a", "#4f8a3a"])),
                              seed=rng.randrange(99), fruit_col=None)
            if it:
                items.append(it)
        animals = ["deer", "fox", "rabbit", "hedgehog", "squirrel", "owl", "mushroom", "mushroom",
                   "log", "snail", "bush", "songbird"]
        area = (50, top + 110, WIDTH - 50, HEIGHT - 10)
        extra_kinds = ("rabbit", "mushroom", "squirrel", "butterfly", "hedgehog")
    else:
        it = ground.place("barn", (150, top + 60, WIDTH - 150, top + 80), scale=1.0,
                          col=hexc("#c0392b"), flip=rng.random() < 0.5)
        if it:
            items.append(it)
        for _ in range(2):
            it = ground.place("fence", (100, top + 80, WIDTH - 100, top + 140), scale=1.0,
                              col=hexc("#e9dcc4"))
            if it:
                items.append(it)
        animals = ["cow", "pig", "sheep", "sheep", "chicken", "chicken", "duck", "cat", "dog",
                   "well", "wheelbarrow"]
        area = (50, top + 150, WIDTH - 50, HEIGHT - 10)
        extra_kinds = ("chicken", "pig", "sheep", "cat", "butterfly")
    cols = {"rabbit": "#c8a887", "hedgehog": "#8a6a4a", "songbird": "#3f6fb8", "snail": "#c8824a",
            "frog": "#5ab84a", "mushroom": "#d9443a", "rock": "#a7a9ad", "deer": "#b87a4a",
            "fox": "#e07a2e", "squirrel": "#c8602a", "owl": "#9a7a5a", "log": "#8a5a3a",
            "bush": "#4f9a3a", "cow": "#f2eee8", "pig": "#f2b8b8", "sheep": "#f4f1ea",
            "chicken": "#f8f4ea", "duck": "#f4f4f0", "cat": "#e0913a", "dog": "#c8955a",
            "well": "#a8a29a", "wheelbarrow": "#d8463c", "butterfly": "#f4a52b",
            "dragonfly": "#3f7fe0"}
    rng.shuffle(animals)
    for kn in animals + animals[:rng.randint(5, 8)]:
        col = hexc(rng.choice(FLOWERS)) if kn == "flower" else hexc(cols[kn])
        it = ground.place(kn, area, scale=scale, col=col, flip=rng.random() < 0.5,
                          seed=rng.randrange(99), head=hexc("#2f7a4a"), flower_col=hexc("#f4a0c8"),
                          col2=hexc("#ffd23a"))
        if it:
            items.append(it)
    for kn in extra_kinds:
        flying = kn in ("butterfly", "dragonfly")
        it = ground.place(kn, (90, top + 20, WIDTH - 90, HEIGHT - 90) if flying else area,
                          scale=1.2 if flying else scale, col=hexc(cols[kn]),
                          z=HEIGHT + 1 if flying else None, extra=True, head=hexc("#2f7a4a"),
                          flip=rng.random() < 0.5, seed=rng.randrange(99))
        if it:
            extras.append(it)
    return items, extras
