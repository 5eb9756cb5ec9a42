"""A harbour: boats on the water before a lighthouse, a stone quay with crates, nets, barrels,
gulls and fishers."""

from ..kinds_people import person_colours
from ..layout import SKIES, Placer, depth_scale
from ..paint import hexc, mix
from ..scene import HEIGHT, WIDTH, Item
from .common import BRIGHT, WOODS

HULLS = [hexc(c) for c in ("#d8342f", "#2f6fd8", "#2f8a4f", "#f4a52b", "#3a3a44", "#f4f4f0")]


def options(rng):
    return {"time": rng.choice(["day", "morning", "sunset"])}


def build(rng, entry):
    sky = SKIES[entry.get("time", "day")]
    items, extras = [], []
    horizon = HEIGHT * rng.uniform(0.32, 0.38)
    quay_top = HEIGHT * rng.uniform(0.58, 0.62)
    items.append(Item("sky", z=-100, top=sky["top"], mid=sky["mid"], bottom=sky["bottom"],
                      horizon=horizon))
    sky_place = Placer(rng, margin=20)
    s = Item("sun", rng.uniform(120, WIDTH - 120), horizon * rng.uniform(0.3, 0.5), z=-95,
             s=0.8, col=sky["sun"])
    items.append(s)
    sky_place.claim(s)
    for i in range(rng.randint(2, 3)):
        c = sky_place.place("cloud", (80, 40, WIDTH - 80, horizon - 60), z=-90 + i,
                            scale=rng.uniform(0.5, 0.9), col=sky["cloud"], seed=rng.randrange(999))
        if c:
            items.append(c)
    for _ in range(rng.randint(3, 5)):
        g = sky_place.place("gull", (60, 40, WIDTH - 60, horizon + 40), z=-80,
                            scale=rng.uniform(0.7, 1.0), flip=rng.random() < 0.5)
        if g:
            items.append(g)
    items.append(Item("water", z=-70, top=horizon, bottom=quay_top + 10,
                      far=mix(hexc("#2a7ab8"), sky["bottom"], 0.25), near=hexc("#2f8aa8"),
                      seed=rng.randrange(999), glints=90))
    sea = Placer(rng, margin=12)
    lx = rng.choice([rng.uniform(80, 240), rng.uniform(WIDTH - 240, WIDTH - 80)])
    items.append(Item("island", lx, horizon + 4, s=0.6, z=-69, fixed=True))
    items.append(Item("lighthouse", lx, horizon + 2, s=0.55, z=-68, col=rng.choice(HULLS[:2])))
    sea.boxes.append((lx - 80, horizon - 150, lx + 80, horizon + 20))
    for kn in ["sailboat", "sailboat", "fishingboat", "fishingboat", "rowboat", "buoy", "buoy",
               "buoy", "rowboat", "sailboat"]:
        it = sea.place(kn, (70, horizon + 30, WIDTH - 70, quay_top - 6),
                       scale=depth_scale(horizon, quay_top, 0.35, 0.85),
                       col=rng.choice(HULLS), col2=hexc("#f4f4f0"), sail2=rng.choice(BRIGHT),
                       flip=rng.random() < 0.5)
        if it:
            items.append(it)
    items.append(Item("quay", z=quay_top - 1, top=quay_top, col=hexc(rng.choice(["#b8b0a4",
                                                                                 "#a8a098"])),
                      seed=rng.randrange(999), wall=60))
    land = Placer(rng, margin=6)
    top = quay_top + 60
    scale = depth_scale(top, HEIGHT, 0.85, 1.25)
    for x in range(60, WIDTH, rng.choice([180, 220])):
        items.append(Item("bollard", x + rng.uniform(-20, 20), top + 4, s=0.8, z=top + 4,
                          col=hexc("#30343a")))
    things = ["crate", "crate", "barrel", "barrel", "netpile", "lobsterpot", "lobsterpot",
              "fishbox", "fishbox", "person", "person", "person", "cat", "gull", "gull", "bucket",
              "anchor", "bench", "lantern", "pigeon", "crate"]
    rng.shuffle(things)
    for kn in things:
        opts = person_colours(rng, BRIGHT) if kn == "person" else {}
        opts.setdefault("col", {"crate": rng.choice(WOODS), "barrel": hexc("#a8703a"),
                                "netpile": hexc(rng.choice(["#3f8a6a", "#c8a040", "#3f6fb8"])),
                                "lobsterpot": hexc(rng.choice(["#c8a878", "#5a7a8a"])),
                                "fishbox": rng.choice([hexc("#3f6fb8"), hexc("#e0e0e0")]),
                                "cat": hexc(rng.choice(["#e0913a", "#3a3a3e"])), "gull": None,
                                "bucket": rng.choice(BRIGHT), "anchor": hexc("#6a7078"),
                                "bench": rng.choice(WOODS), "lantern": hexc("#f4a52b"),
                                "pigeon": hexc("#9a9aa8")}.get(kn))
        if opts["col"] is None:
            del opts["col"]
        it = land.place(kn, (40, top + 30, WIDTH - 40, HEIGHT - 10), scale=scale,
                        fruit=rng.choice(BRIGHT), seed=rng.randrange(99), **opts)
        if it:
            if kn == "gull" or kn == "lantern":
                it.z = it.y
            items.append(it)
    for kn in ("crate", "gull", "fishbox", "bucket", "person"):
        opts = person_colours(rng, BRIGHT) if kn == "person" else dict(col=rng.choice(BRIGHT))
        it = land.place(kn, (40, top + 30, WIDTH - 40, HEIGHT - 10), scale=scale, extra=True,
                        fruit=rng.choice(BRIGHT), **opts)
        if it:
            extras.append(it)
    it = sea.place("rowboat", (70, horizon + 30, WIDTH - 70, quay_top - 6), scale=0.6,
                   col=rng.choice(HULLS), extra=True)
    if it:
        extras.append(it)
    return items, extras
