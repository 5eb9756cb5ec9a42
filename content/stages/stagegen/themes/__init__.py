"""One module per kind of scene; each has build(rng, entry) -> (items, extras) and options(rng),
the options (time of day, season) a stage of it is drawn with."""

# Every theme the stages are planned from (stagegen/plan.py), in no particular order.
THEMES = [
    "countryside", "town", "room", "market", "garden", "beach", "underwater", "space",
    "stilllife", "pond", "forest", "farmyard", "kitchen", "bedroom", "library", "classroom",
    "workshop", "bakery", "desert", "jungle", "savanna", "arctic", "winter", "harbour",
    "campsite", "park", "fair", "moonbase",
]
