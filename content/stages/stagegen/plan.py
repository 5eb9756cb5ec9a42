"""Planning the list of stages (stages.json): which scene each stage shows, and in what order.

The stages come in chapters of CHAPTER. A chapter shows CHAPTER different themes, none of them
shown in the chapter before, so no theme comes back within CHAPTER stages in a row. Within a
chapter the stages are ordered by their measured difficulty (measure.py's figure, summed over
the differences), so it rises stage by stage; each chapter starts easier than the one before
ended but harder than the one before started, and is harder on average: a rising saw-tooth.
The plan draws each theme of a chapter a few times, at levels spread over the chapter's range,
measures every drawing and picks one drawing of each theme so that the rules hold; where no
choice does, it draws more. No two stages may look alike: the perceptual hashes of any two
origins differ in at least MIN_HASH_DISTANCE of their 64 bits.
"""

import random

from . import measure

CHAPTER = 10
MIN_HASH_DISTANCE = 12
# Neighbouring figures in a chapter differ by at least this share, so that the order holds
# whichever decoder reads the pictures.
MIN_STEP = 0.015
FIRST_MEAN = 26.0  # the mean difficulty of the first chapter ...
LAST_MEAN = 51.0  # ... and of the last
AIM_TOLERANCE = 1.5  # how far a chapter's mean difficulty may be from its aim
SPAN = 6.0  # how far from its chapter's aim a stage's figure is drawn at, either way
VARIANTS = 2  # drawings of each theme of a chapter to choose from, at first
ROUNDS = 40  # times a chapter may draw more before the plan gives up
MOST_CHOICES = 4096  # choices of drawings tried for a chapter


def schedule(rng, themes, chapters):
    """Themes for each chapter: CHAPTER of them, none from the chapter before, each theme used
    about as often as any other."""
    if len(themes) < 2 * CHAPTER:
        raise ValueError("need at least %d themes for chapters of %d" % (2 * CHAPTER, CHAPTER))
    used = {t: 0 for t in themes}
    before = set()
    out = []
    for _ in range(chapters):
        pool = [t for t in themes if t not in before]
        pool.sort(key=lambda t: (used[t], rng.random()))
        chosen = pool[:CHAPTER]
        rng.shuffle(chosen)
        for t in chosen:
            used[t] += 1
        out.append(chosen)
        before = set(chosen)
    return out


def level_range(c, chapters):
    """The levels a chapter's stages are drawn at: the middle rises from easy to hard along the
    chapters, and each chapter spreads well around it, so that chapters overlap."""
    middle = 0.05 + 0.9 * c / max(1, chapters - 1)
    return max(0.0, middle - 0.17), min(1.0, middle + 0.17)


class Drawn:
    """One stage as drawn for the plan: its entry, figure and hash."""

    def __init__(self, entry, difficulty, phash):
        self.entry = entry
        self.difficulty = difficulty
        self.phash = phash


def chapter_ok(chosen, before):
    """Whether a chapter's drawings (sorted by difficulty) keep the rules, given the chapter
    before (sorted, or None for the first)."""
    f = [d.difficulty for d in chosen]
    if any(f[k + 1] < f[k] * (1 + MIN_STEP) for k in range(len(f) - 1)):
        return False
    if before is None:
        return True
    b = [d.difficulty for d in before]
    return (f[0] * (1 + MIN_STEP) <= b[-1] and f[0] >= b[0] * (1 + MIN_STEP)
            and sum(f) / len(f) >= sum(b) / len(b) * (1 + MIN_STEP))


def spread(chosen):
    """How evenly a chapter's figures are spaced: the smallest step between neighbours, as a
    share of the lower one."""
    f = [d.difficulty for d in chosen]
    return min(f[k + 1] / f[k] - 1 for k in range(len(f) - 1)) if len(f) > 1 else 1.0


def choose_chapter(rng, pool, before, aim):
    """One drawing of each theme in pool (theme -> [Drawn]) keeping the rules, sorted by
    difficulty, whose mean difficulty is nearest to aim (of those near it, the most evenly
    spaced); or None."""
    themes = sorted(pool)
    total = 1
    for t in themes:
        total *= len(pool[t])
    best = None
    for n in range(min(total, MOST_CHOICES)):
        if total <= MOST_CHOICES:
            pick, k = [], n
            for t in themes:
                pick.append(pool[t][k % len(pool[t])])
                k //= len(pool[t])
        else:
            pick = [rng.choice(pool[t]) for t in themes]
        chosen = sorted(pick, key=lambda d: d.difficulty)
        if not chapter_ok(chosen, before):
            continue
        mean = sum(d.difficulty for d in chosen) / len(chosen)
        if abs(mean - aim) > AIM_TOLERANCE:
            continue
        score = (round(abs(mean - aim) / 0.5), -spread(chosen))
        if best is None or score < best[0]:
            best = (score, chosen)
    if best is None:
        return None
    return best[1]


def level_for(drawn, figure):
    """The level a stage is likely to measure `figure` at: a straight line fitted through the
    stages drawn so far."""
    xs = [d.entry["level"] for d in drawn]
    ys = [d.difficulty for d in drawn]
    n = float(len(xs))
    mx, my = sum(xs) / n, sum(ys) / n
    sxx = sum((x - mx) ** 2 for x in xs) or 1.0
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sxx
    if slope <= 0:
        return 0.5
    return min(1.0, max(0.0, mx + (figure - my) / slope))


def alike(d, taken):
    return any(measure.hamming(d.phash, o.phash) < MIN_HASH_DISTANCE for o in taken)


def plan(themes, options, stages, draw_all, seed=1):
    """The entries of stages.json, in order. themes: names; options(theme, rng): the theme's
    options for one stage; draw_all(entries): a Drawn for each entry, drawn in parallel."""
    rng = random.Random(seed)
    chapters_count = (stages + CHAPTER - 1) // CHAPTER
    names = schedule(rng, themes, chapters_count)

    everything = []

    def entry(theme, c):
        """A new drawing for chapter c: at first over the chapter's range of levels, then at a
        level the drawings so far say gives a figure near the chapter's aim."""
        if len(everything) < 2 * CHAPTER:
            lo, hi = level_range(c, chapters_count)
            level = rng.uniform(lo, hi)
        else:
            level = level_for(everything, aims[c] + rng.uniform(-SPAN, SPAN))
        e = dict(theme=theme)
        e.update(options(theme, rng))
        e["seed"] = rng.randrange(100000)
        e["level"] = round(level, 3)
        return e

    def draw(entries):
        out = draw_all(entries)
        everything.extend(out)
        return out

    sizes = [min(CHAPTER, stages - c * CHAPTER) for c in range(chapters_count)]
    # The mean difficulty each chapter aims at, rising evenly from the first to the last.
    aims = [FIRST_MEAN + (LAST_MEAN - FIRST_MEAN) * c / max(1, chapters_count - 1)
            for c in range(chapters_count)]
    # The first drawings of every chapter at once, the most work done in parallel.
    first = [(c, t) for c in range(chapters_count) for t in names[c][:sizes[c]]
             for _ in range(VARIANTS)]
    drawn = draw([entry(t, c) for c, t in first])
    pools = [dict() for _ in range(chapters_count)]
    for (c, t), d in zip(first, drawn):
        pools[c].setdefault(t, []).append(d)
    chosen_chapters = []
    taken = []
    for c in range(chapters_count):
        before = chosen_chapters[-1] if chosen_chapters else None
        for round_ in range(ROUNDS + 1):
            pool = {t: [d for d in ds if not alike(d, taken)] for t, ds in pools[c].items()}
            empty = [t for t, ds in pool.items() if not ds]
            chosen = None if empty else choose_chapter(rng, pool, before, aims[c])
            if chosen is not None:
                break
            if round_ == ROUNDS:
                raise RuntimeError("plan: no drawings of chapter %d keep the rules" % (c + 1))
            more = [(t) for t in pools[c] for _ in range(2 if t in empty else 1)]
            print("plan: chapter %d, drawing %d more" % (c + 1, len(more)), flush=True)
            for t, d in zip(more, draw([entry(t, c) for t in more])):
                pools[c][t].append(d)
        chosen_chapters.append(chosen)
        taken.extend(chosen)
        f = [d.difficulty for d in chosen]
        print("plan: chapter %d: %s" % (c + 1, " ".join("%.1f" % x for x in f)), flush=True)
    return [d.entry for ch in chosen_chapters for d in ch]
