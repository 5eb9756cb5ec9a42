"""A forest clearing: pines and trees, deer, foxes, owls and squirrels, mushrooms and logs."""

from . import animals


def options(rng):
    return {"time": rng.choice(["day", "day", "morning", "sunset"])}


def build(rng, entry):
    return animals.build(rng, dict(entry, place="forest"))
