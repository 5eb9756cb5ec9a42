"""One module per kind of scene; each has build(rng, spec) -> (items, extras)."""
