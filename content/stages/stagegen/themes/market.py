"""A market square: stalls with striped awnings, crates of fruit, baskets and lanterns."""

from ..layout import SKIES, Placer
from ..paint import darken, hexc
from ..scene import HEIGHT, WIDTH, Item
from .common import add_people

AWNINGS = ["#d8342f", "#2f8a4f", "#2f6fd8", "#e07a2e", "#8a3ab8", "#d8a02f"]
FRUIT = ["#d83a2f", "#f4a52b", "#8cc63f", "#f4d83a", "#8a3ab8", "#e85a8a"]
FACADES = ["#e9b872", "#d98a7a", "#9cc3d5", "#e6d3a3", "#b5c99a", "#f2c1c1"]


def options(rng):
    return {"time": rng.choice(["day", "morning", "sunset"])}


def build(rng, entry):
    time = entry.get("time", "day")
    sky = SKIES[time]
    items, extras = [], []
    ground = HEIGHT * rng.uniform(0.6, 0.66)
    items.append(Item("sky", z=-100, top=sky["top"], mid=sky["mid"], bottom=sky["bottom"],
                      horizon=ground))
    # houses behind the square
    x = -rng.uniform(0, 60)
    k = 0
    while x < WIDTH + 40:
        items.append(Item("townhouse", x + 85, ground - 30, z=-60 + k * 0.01, fixed=True,
                          height=rng.uniform(260, 330), col=darken(hexc(rng.choice(FACADES)), 0.05),
                          seed=rng.randrange(99), awning=False, balcony=rng.random() < 0.5,
                          gable=rng.random() < 0.4, glass=hexc("#9fc6de"),
                          roof=hexc("#6b4a3a"), flip=rng.random() < 0.5))
        x += 170
        k += 1
    items.append(Item("street", z=-50, kerb=ground + 40, walk=hexc("#d8cbb4"),
                      road=hexc("#b8aa94"), seed=rng.randrange(99)))
    items.append(Item("bunting", WIDTH / 2, rng.uniform(60, 100), z=-40, seed=rng.randrange(99),
                      cols=[hexc(c) for c in AWNINGS]))
    stalls = Placer(rng, margin=30)
    n = 2 if rng.random() < 0.5 else 3
    xs = [WIDTH * (i + 0.5) / n for i in range(n)]
    for i, sx in enumerate(xs):
        s = 1.0 if n == 2 else 0.95
        st = Item("stall", sx + rng.uniform(-20, 20), ground + 130, s=s, z=ground + 100,
                  col=hexc(rng.choice(AWNINGS)), col2=hexc("#ffffff"))
        items.append(st)
        counter = st.y - 118 * st.s
        goods = Placer(rng, margin=4, inside=0)
        for kn in ("crate", "crate", "basket", "jar", "scales", "watermelon", "pumpkin",
                   "cheese", "bread", "flowerbucket"):
            it = goods.place(kn, (st.x - 130 * s + 40, counter, st.x + 130 * s - 40, counter),
                             scale=0.8, col=hexc(rng.choice(["#c8a06a", "#b88a5a"]))
                             if kn in ("crate", "basket") else hexc({
                                 "jar": rng.choice(FRUIT), "scales": "#c8c8d0",
                                 "watermelon": "#3f8a3a", "pumpkin": "#f0862a",
                                 "cheese": "#f4c84a", "bread": "#d89a50",
                                 "flowerbucket": "#9aa0a8"}[kn]),
                             fruit=hexc(rng.choice(FRUIT)), goods=hexc(rng.choice(FRUIT)),
                             flower_col=hexc(rng.choice(FRUIT)), seed=rng.randrange(99),
                             lid_col=hexc(rng.choice(AWNINGS)), flip=rng.random() < 0.5,
                             z=st.z + 1, tries=12)
            if it:
                (extras if rng.random() < 0.15 else items).append(it)
        for dx in (-100, 100):
            if rng.random() < 0.6:
                items.append(Item("lantern", st.x + dx * s, st.y - 236 * s, s=0.8, z=st.z + 2,
                                  col=hexc(rng.choice(["#f4a52b", "#d8342f", "#f4d83a"]))))
    front = Placer(rng, margin=3)
    things = ["barrel", "crate", "basket", "sign", "cat", "dog", "pigeon", "flowerbucket",
              "pumpkin", "watermelon"]
    rng.shuffle(things)
    add_people(rng, front, (60, ground + 150, WIDTH - 60, HEIGHT - 10), 1.1, 7, items)
    for kn in things + things[:4]:
        col = {"barrel": "#a8703a", "crate": "#c8a06a", "basket": "#c8a06a", "sign": "#2f3a36",
               "cat": rng.choice(["#e0913a", "#7a7a80"]), "dog": "#c8955a", "pigeon": "#9a9aa8",
               "flowerbucket": "#9aa0a8", "pumpkin": "#f0862a", "watermelon": "#3f8a3a"}[kn]
        it = front.place(kn, (60, ground + 170, WIDTH - 60, HEIGHT - 10), scale=1.1, col=hexc(col),
                         fruit=hexc(rng.choice(FRUIT)), goods=hexc(rng.choice(FRUIT)),
                         flower_col=hexc(rng.choice(FRUIT)), seed=rng.randrange(99),
                         flip=rng.random() < 0.5)
        if it:
            items.append(it)
    for kn in ("pigeon", "cat", "basket", "pumpkin"):
        it = front.place(kn, (60, ground + 170, WIDTH - 60, HEIGHT - 10), scale=1.1,
                         col=hexc(rng.choice(["#9a9aa8", "#e0913a", "#c8a06a", "#f0862a"])),
                         goods=hexc(rng.choice(FRUIT)), extra=True)
        if it:
            extras.append(it)
    for e in extras:
        e.extra = True
    return items, extras
