"""A garden: lawn, hedge and fence, flower beds, garden things and small creatures."""

from ..layout import SKIES, Placer, depth_scale
from ..paint import hexc
from ..scene import HEIGHT, WIDTH, Item

FLOWERS = ["#e8485a", "#f4a52b", "#8e5bd6", "#f06fb0", "#ffffff", "#3f7fe0", "#ffd23a"]
POTS = ["#c8703a", "#b85a3a", "#3f6fb8", "#e0a03a", "#7a9a5a"]


def options(rng):
    return {"time": rng.choice(["day", "day", "morning", "sunset"])}


def build(rng, entry):
    sky = SKIES[entry.get("time", "day")]
    items, extras = [], []
    hedge_y = HEIGHT * rng.uniform(0.46, 0.52)
    items.append(Item("sky", z=-100, top=sky["top"], mid=sky["mid"], bottom=sky["bottom"],
                      horizon=hedge_y))
    sky_place = Placer(rng, margin=20)
    s = Item("sun", rng.uniform(100, WIDTH - 100), rng.uniform(70, 120), z=-95, s=0.8,
             col=sky["sun"])
    items.append(s)
    sky_place.claim(s)
    for i in range(rng.randint(2, 3)):
        c = sky_place.place("cloud", (80, 50, WIDTH - 80, hedge_y - 180), z=-90 + i,
                            scale=rng.uniform(0.6, 0.9), col=sky["cloud"], seed=rng.randrange(999))
        if c:
            items.append(c)
    items.append(Item("lawn", z=-60, top=hedge_y - 10, col=hexc("#6cb04a"), seed=rng.randrange(99)))
    items.append(Item("hedge", WIDTH / 2, hedge_y + 6, z=-55, colour=hexc("#3f8a3a"),
                      seed=rng.randrange(99), fixed=True))
    back = Placer(rng, margin=10)
    for kn in ("shed", "tree", "birdhouse"):
        it = back.place(kn, (100, hedge_y + 20, WIDTH - 100, hedge_y + 60), col=hexc(
            {"shed": rng.choice(["#8aa8c8", "#c8a878", "#a8c898"]), "tree": "#4f9a3a",
             "birdhouse": rng.choice(POTS)}[kn]), fruit_col=hexc("#e0403a"), seed=rng.randrange(99),
            flip=rng.random() < 0.5, z=hedge_y + 20 + rng.random())
        if it:
            items.append(it)
    for i in range(rng.randint(1, 2)):
        it = back.place("fence", (100, hedge_y + 30, WIDTH - 100, hedge_y + 60),
                        col=hexc("#f0e8dc"), z=hedge_y + 19)
        if it:
            items.append(it)
    scale = depth_scale(hedge_y + 40, HEIGHT, 1.1, 1.75)
    front = Placer(rng, margin=3)
    for b in back.boxes:
        front.boxes.append(b)
    things = ["flowerpot", "flowerpot", "wateringcan", "birdbath", "gnome", "wheelbarrow",
              "sunflower", "sunflower", "flower", "flower", "flower", "snail", "bench", "mushroom",
              "bush", "rabbit", "cat", "songbird", "ball"]
    rng.shuffle(things)
    for kn in things + things[:8]:
        col = {"flowerpot": rng.choice(POTS), "wateringcan": rng.choice(["#3f8a6a", "#3f6fb8",
               "#d8463c"]), "birdbath": "#b8b4ac", "gnome": "#d8342f", "wheelbarrow": "#d8463c",
               "sunflower": "#ffd23a", "flower": rng.choice(FLOWERS), "snail": "#c8824a",
               "bench": "#a8683a", "mushroom": "#d9443a", "bush": "#4f9a3a", "rabbit": "#c8a887",
               "cat": rng.choice(["#e0913a", "#7a7a80"]), "songbird": rng.choice(["#3f6fb8",
               "#8a5a3a"]), "ball": rng.choice(["#d8342f", "#3f6fb8"])}[kn]
        it = front.place(kn, (50, hedge_y + 110, WIDTH - 50, HEIGHT - 12), scale=scale,
                         col=hexc(col), flower_col=hexc(rng.choice(FLOWERS)),
                         col2=hexc("#ffd23a"), seed=rng.randrange(99), flip=rng.random() < 0.5,
                         coat=hexc(rng.choice(["#3f6fb8", "#3f8a3a"])),
                         load_col=hexc(rng.choice(["#f4a52b", "#d8342f"])))
        if it:
            items.append(it)
    for kn in ("butterfly", "butterfly", "ladybug", "snail", "flower", "gnome", "songbird"):
        area = (80, hedge_y - 60, WIDTH - 80, HEIGHT - 80) if kn == "butterfly" else \
            (50, hedge_y + 110, WIDTH - 50, HEIGHT - 12)
        it = front.place(kn, area, scale=scale if kn != "butterfly" else 1.2,
                         col=hexc(rng.choice(FLOWERS[:4] + ["#d8342f"])), extra=True,
                         z=HEIGHT + 1 if kn == "butterfly" else None, seed=rng.randrange(99))
        if it:
            extras.append(it)
    return items, extras
