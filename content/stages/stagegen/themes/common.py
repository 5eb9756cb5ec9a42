"""Palettes and helpers the scenes share."""

from ..paint import hexc

BRIGHT = [hexc(c) for c in ("#e8485a", "#f4a52b", "#3f7fe0", "#2fb89a", "#8e5bd6", "#f06fb0",
                            "#ffd23a", "#5ab84a")]
FABRICS = [hexc(c) for c in ("#3f6fb8", "#c8463c", "#4f9a6a", "#e0a03a", "#7a5ab8", "#2f8a8a",
                             "#d87aa0")]
WOODS = [hexc(c) for c in ("#b98a5a", "#a8764a", "#c9a06e", "#8f6a48", "#d2b48c")]
PASTELS = [hexc(c) for c in ("#f2e2c4", "#d8e6ee", "#f0d6d0", "#dfe8d4", "#e8dcef", "#f6ecd2",
                             "#d6eef0", "#f4e0e8")]
METALS = [hexc(c) for c in ("#c8c8d0", "#a8acb4", "#d8c8a0")]


def pick(rng, palette, avoid=None):
    """A colour of the palette other than `avoid`."""
    choices = [c for c in palette if c != avoid] or palette
    return rng.choice(choices)


def add_people(rng, placer, area, scale, count, items, kinds=("person",)):
    """Up to `count` people placed in area by placer, dressed from BRIGHT."""
    from ..kinds_people import person_colours
    for _ in range(count):
        kn = rng.choice(kinds)
        it = placer.place(kn, area, scale=scale, **person_colours(rng, BRIGHT))
        if it:
            items.append(it)
