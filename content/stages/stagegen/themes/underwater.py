"""Under the sea: light from above, a sandy bed with plants and coral, fish and treasure."""

from ..layout import Placer, depth_scale
from ..paint import hexc
from ..scene import HEIGHT, WIDTH, Item

FISH = ["#f4a52b", "#e8485a", "#ffd23a", "#3f7fe0", "#8e5bd6", "#2fd89a", "#f06fb0"]
CORAL = ["#f47a6a", "#f4a0c8", "#f4c84a", "#b87ae8", "#f4845a"]


def options(rng):
    return {"time": rng.choice(["day", "day", "evening"])}


def build(rng, entry):
    items, extras = [], []
    deep = entry.get("time") == "evening"
    items.append(Item("deepwater", z=-100, top=hexc("#3aa8d8" if not deep else "#2a6aa8"),
                      mid=hexc("#1f78b8" if not deep else "#1a4a88"),
                      bottom=hexc("#145a90" if not deep else "#0f2f60"), seed=rng.randrange(99)))
    bed = HEIGHT * rng.uniform(0.68, 0.74)
    items.append(Item("seabed", z=bed - 40, top=bed, col=hexc("#e8d0a0"), seed=rng.randrange(99)))
    ground = Placer(rng, margin=2)
    scale = depth_scale(bed, HEIGHT, 0.85, 1.25)
    for kn in ["seaweed"] * rng.randint(6, 8) + ["coral"] * rng.randint(5, 7) + \
            ["rock", "chest", "anchor", "starfish", "shell", "crab", "pebble", "octopus"]:
        col = {"seaweed": rng.choice(["#3f9a5a", "#5ab84a", "#2f8a6a"]),
               "coral": rng.choice(CORAL), "rock": "#8a8e98", "chest": "#9a6a3a",
               "anchor": "#6a7078", "starfish": rng.choice(["#f47a3a", "#e8485a"]),
               "shell": "#f4c8b8", "crab": "#e8583a", "pebble": "#a8a4a0",
               "octopus": rng.choice(["#e8685a", "#b86ad8"])}[kn]
        area = (60, bed + 16, WIDTH - 60, HEIGHT - 12)
        if kn == "octopus":
            area = (80, bed - 40, WIDTH - 80, bed)
        it = ground.place(kn, area, scale=scale, col=hexc(col), seed=rng.randrange(99),
                          flip=rng.random() < 0.5, turn=rng.uniform(0, 1.2))
        if it:
            items.append(it)
    swim = Placer(rng, margin=6)
    for b in ground.boxes:
        swim.boxes.append(b)
    for kn in ["fish"] * rng.randint(11, 15) + ["jellyfish", "jellyfish", "turtle", "seahorse",
                                                "seahorse", "bubbles", "bubbles", "bubbles",
                                              "bubbles"]:
        it = swim.place(kn, (80, 60, WIDTH - 80, bed - 30), scale=rng.uniform(0.9, 1.4),
                        col=hexc(rng.choice(FISH if kn != "jellyfish" else ["#f4a0d8", "#b8a8f4"])),
                        col2=hexc(rng.choice(["#ffffff", "#1a1a2a"])), seed=rng.randrange(99),
                        flip=rng.random() < 0.5, z=HEIGHT + rng.random())
        if it:
            items.append(it)
    for kn in ("fish", "fish", "seahorse", "starfish", "bubbles", "shell"):
        area = (80, 60, WIDTH - 80, bed - 30) if kn in ("fish", "seahorse", "bubbles") else \
            (60, bed + 16, WIDTH - 60, HEIGHT - 12)
        it = swim.place(kn, area, scale=1.1, col=hexc(rng.choice(FISH)), seed=rng.randrange(99),
                        extra=True, z=HEIGHT + 1 if kn in ("fish", "seahorse", "bubbles") else None)
        if it:
            extras.append(it)
    return items, extras
