"""A pond: water with lily pads, ducks and frogs, reeds, and small animals on the bank."""

from . import animals


def options(rng):
    return {"time": rng.choice(["day", "day", "morning", "sunset"])}


def build(rng, entry):
    return animals.build(rng, dict(entry, place="pond"))
