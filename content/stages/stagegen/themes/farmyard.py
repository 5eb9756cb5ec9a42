"""A farmyard: a barn behind fences, cows, pigs, sheep, hens and ducks, a well and a wheelbarrow."""

from . import animals


def options(rng):
    return {"time": rng.choice(["day", "day", "morning", "sunset"])}


def build(rng, entry):
    return animals.build(rng, dict(entry, place="farm"))
