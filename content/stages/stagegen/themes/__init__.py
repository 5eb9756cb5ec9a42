"""One module per kind of scene; each has build(rng, entry) -> (items, extras)."""
