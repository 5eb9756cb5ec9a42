#!/usr/bin/python3
"""Synthesizes the game's sound effects and its music loop as WAV files.

Everything is made from sine partials, envelopes and one seeded noise source, so the same
script gives the same bytes on every run. The files are committed in assets/sounds/; run this
after changing a sound:

    content/sounds/make_sounds.py            # writes assets/sounds/*.wav
    content/sounds/make_sounds.py --check    # exit 1 when a committed file differs
    content/sounds/make_sounds.py --verify   # exit 1 unless levels and the loop point are right

Only the standard library is used (wave, math, struct, random).
"""

import argparse
import math
import os
import random
import struct
import sys
import wave

RATE = 22050  # mono, 16-bit: small files, enough for phone speakers
TWO_PI = 2.0 * math.pi
NYQUIST_LIMIT = 0.45 * RATE

OUT_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                        "assets", "sounds"))


def note(name):
    """Frequency of a note name such as "C5" or "F#4" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    base = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        base += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        base -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((base + 12 * (octave - 4)) / 12.0)


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def add(buffer, start_seconds, samples, gain=1.0, wrap=False):
    """Mixes samples into buffer at a start time; with wrap, what runs past the end comes back
    at the start (a seamless loop)."""
    start = int(round(start_seconds * RATE))
    n = len(buffer)
    for i, s in enumerate(samples):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buffer[j] += gain * s


def tone(freq, seconds, partials=((1.0, 1.0),), attack=0.005, decay=None, release=0.02,
         glide=0.0, vibrato=(0.0, 0.0), droop=0.0, glide_time=0.03):
    """A tone of sine partials (ratio, amplitude). decay: the time for the level to fall to
    1/e (an exponential ring) or None for a held level; glide: the pitch moves from
    freq * (1 + glide) to freq, falling to 1/e of the way in glide_time; vibrato: (rate Hz,
    depth); droop: the pitch sinks by that fraction over the whole tone."""
    count = int(round(seconds * RATE))
    out = []
    phases = [0.0] * len(partials)
    rate_hz, depth = vibrato
    for i in range(count):
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay is not None:
            env *= math.exp(-t / decay)
        remaining = seconds - t
        if remaining < release:
            env *= max(0.0, remaining / release)
        bend = (1.0 + glide * math.exp(-t / glide_time)) * (1.0 - droop * t / seconds)
        wobble = 1.0 + depth * math.sin(TWO_PI * rate_hz * t)
        f = freq * bend * wobble
        value = 0.0
        for k, (ratio, amp) in enumerate(partials):
            if f * ratio >= NYQUIST_LIMIT:
                continue  # it would fold back as a false low tone
            phases[k] += TWO_PI * f * ratio / RATE
            value += amp * math.sin(phases[k])
        out.append(env * value)
    return out


PEAK_CEILING = 0.89  # -1 dBFS: headroom for the players' mixing


LOUDNESS_WINDOW = 0.1  # seconds: about what the ear integrates a short sound over
EFFECT_LOUDNESS = -15.0  # dBFS: every effect but the click (and music, well under it)


def weighted(samples):
    """The samples through a first-order high-pass at 150 Hz: low tones count for less, as they
    do to the ear and on a phone's small speaker."""
    a = 1.0 / (1.0 + TWO_PI * 150.0 / RATE)
    out, previous_x, y = [], 0.0, 0.0
    for x in samples:
        y = a * (y + x - previous_x)
        previous_x = x
        out.append(y)
    return out


def loudness(samples):
    """Momentary loudness in dBFS: the RMS of the loudest 100 ms of the weighted signal (the
    whole sound when it is shorter). The generator levels by it and --verify measures it."""
    w = weighted(samples)
    n = max(1, min(len(w), int(LOUDNESS_WINDOW * RATE)))
    squares = [x * x for x in w]
    total = sum(squares[:n])
    best = total
    for i in range(n, len(squares)):
        total += squares[i] - squares[i - n]
        best = max(best, total)
    return 10.0 * math.log10(max(best / n, 1e-20))


def level(samples, loudness_db):
    """Scales a sound to a momentary loudness of loudness_db dBFS, lowered if need be to keep
    the peak under PEAK_CEILING. Levels are set by loudness, not by peak: a short tick and a
    ringing chord then sound equally present."""
    top = max(abs(s) for s in samples) or 1.0
    gain = min(10.0 ** ((loudness_db - loudness(samples)) / 20.0), PEAK_CEILING / top)
    return [s * gain for s in samples]


def fade_edges(samples, seconds=0.003):
    n = min(len(samples) // 2, int(seconds * RATE))
    for i in range(n):
        g = i / n
        samples[i] *= g
        samples[-1 - i] *= g
    return samples


BELL = ((1.0, 1.0), (2.0, 0.35), (3.01, 0.12), (4.2, 0.05))
SOFT = ((1.0, 1.0), (2.0, 0.15))
PLUCK = ((1.0, 1.0), (2.0, 0.3), (3.0, 0.1))


def click():
    out = silence(0.04)
    add(out, 0.0, tone(2200.0, 0.03, ((1.0, 1.0), (1.5, 0.4)), attack=0.0005, decay=0.006,
                       release=0.005))
    noise = random.Random(7)
    burst = [noise.uniform(-1.0, 1.0) * math.exp(-i / (0.002 * RATE)) for i in range(int(0.01 * RATE))]
    add(out, 0.0, burst, 0.25)
    return fade_edges(level(out, EFFECT_LOUDNESS - 4.0), 0.0005)


def hit():
    # Two bright bell notes a fifth apart, the second slightly later.
    out = silence(0.65)
    add(out, 0.0, tone(note("E6"), 0.5, BELL, attack=0.002, decay=0.16))
    add(out, 0.085, tone(note("B6"), 0.56, BELL, attack=0.002, decay=0.2))
    return fade_edges(level(out, EFFECT_LOUDNESS))


def lowpassed_noise(seed, seconds, decay, smoothing):
    """Seeded white noise through a one-pole low-pass (smoothing 0..1: higher is duller), dying
    away exponentially: the knock of a soft strike."""
    noise = random.Random(seed)
    out, y = [], 0.0
    for i in range(int(round(seconds * RATE))):
        y = smoothing * y + (1.0 - smoothing) * noise.uniform(-1.0, 1.0)
        out.append(y * math.exp(-i / (decay * RATE)))
    return out


def miss():
    # A soft low thud: a round tone that drops from 220 to 110 Hz as it dies away, over a dull
    # knock. The second and third partials let a phone's small speaker carry it.
    out = silence(0.3)
    add(out, 0.0, tone(110.0, 0.28, ((1.0, 1.0), (2.0, 0.45), (3.0, 0.15)), attack=0.003,
                       decay=0.075, release=0.06, glide=1.0, glide_time=0.035))
    add(out, 0.0, lowpassed_noise(5, 0.06, 0.012, 0.92), 1.6)
    return fade_edges(level(out, EFFECT_LOUDNESS))


def coins():
    # A quick rising sparkle of small bells.
    out = silence(0.75)
    for k, name in enumerate(["G6", "B6", "D7", "E7", "G7"]):
        add(out, 0.045 * k, tone(note(name), 0.4, BELL, attack=0.001, decay=0.08 + 0.02 * k),
            1.0 - 0.08 * k)
    shimmer = random.Random(11)
    for k in range(6):
        start = 0.12 + 0.07 * k + shimmer.uniform(0.0, 0.03)
        add(out, start, tone(note("C8") * shimmer.uniform(0.95, 1.08), 0.12, SOFT, attack=0.001,
                             decay=0.03), 0.25)
    return fade_edges(level(out, EFFECT_LOUDNESS))


def countdown():
    # A short woodblock knock: the inharmonic modes of a struck hollow block, gone within 60 ms,
    # with a click of noise at the strike.
    out = silence(0.09)
    add(out, 0.0, tone(1040.0, 0.085, ((1.0, 1.0), (2.71, 0.3), (4.16, 0.08)), attack=0.0004,
                       decay=0.016, release=0.01))
    add(out, 0.0, lowpassed_noise(3, 0.012, 0.0015, 0.3), 0.3)
    return fade_edges(level(out, EFFECT_LOUDNESS), 0.0005)


def go():
    out = silence(0.6)
    for name in ["C6", "E6", "G6"]:
        add(out, 0.0, tone(note(name), 0.58, BELL, attack=0.004, decay=0.22, glide=-0.08))
    add(out, 0.0, tone(note("C5"), 0.58, SOFT, attack=0.004, decay=0.25), 0.6)
    return fade_edges(level(out, EFFECT_LOUDNESS))


def finished():
    # A short rising major arpeggio that lands on a held chord.
    out = silence(1.4)
    for k, name in enumerate(["C5", "E5", "G5", "C6"]):
        add(out, 0.085 * k, tone(note(name), 0.3, BELL, attack=0.003, decay=0.12), 0.9)
    for name in ["C6", "E6", "G6", "C5"]:
        add(out, 0.34, tone(note(name), 1.05, BELL, attack=0.004, decay=0.4, release=0.2), 0.6)
    return fade_edges(level(out, EFFECT_LOUDNESS))


def over():
    # A falling C minor figure (G, E flat, C), the last note sinking a little as it fades.
    out = silence(1.0)
    soft_triangle = ((1.0, 1.0), (3.0, 1.0 / 9.0), (5.0, 1.0 / 25.0))
    for k, name in enumerate(["G4", "Eb4"]):
        add(out, 0.22 * k, tone(note(name), 0.24, soft_triangle, attack=0.01, release=0.05,
                                vibrato=(6.0, 0.01)))
    add(out, 0.44, tone(note("C4"), 0.54, soft_triangle, attack=0.01, decay=0.35, release=0.15,
                        vibrato=(5.0, 0.015), droop=0.03))
    return fade_edges(level(out, EFFECT_LOUDNESS))


def music():
    """A calm loop of 8 bars at 100 beats per minute (19.2 s): a pad, a plucked arpeggio and a
    bass over C - Am - F - G. Tails that pass the end are mixed back at the start, so the file
    loops without a click."""
    beat = 0.6
    bars = 8
    length = bars * 4 * beat
    out = [0.0] * int(round(length * RATE))
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]]
    roots = ["C3", "A2", "F2", "G2"]
    arpeggio = [0, 1, 2, 1, 0, 1, 2, 1]  # chord tone per eighth note, an octave up
    for bar in range(bars):
        chord = chords[(bar // 2) % 4]
        root = roots[(bar // 2) % 4]
        start = bar * 4 * beat
        if bar % 2 == 0:
            for name in chord:
                add(out, start, tone(note(name), 8 * beat, SOFT, attack=0.8, release=1.0), 0.16,
                    wrap=True)
        for beat_in_bar in (0, 2):
            add(out, start + beat_in_bar * beat,
                tone(note(root), 1.6 * beat, PLUCK, attack=0.01, decay=0.5, release=0.2), 0.35,
                wrap=True)
        for eighth, index in enumerate(arpeggio):
            freq = note(chord[index]) * 2.0
            gain = 0.22 if eighth % 2 == 0 else 0.15
            add(out, start + eighth * beat / 2,
                tone(freq, 0.9, PLUCK, attack=0.003, decay=0.18, release=0.1), gain, wrap=True)
    # Background: well under the effects, so a hit or a coin is always heard over it.
    return level(out, EFFECT_LOUDNESS - 8.0)


SOUNDS = {
    "click": click,
    "hit": hit,
    "miss": miss,
    "coins": coins,
    "countdown": countdown,
    "go": go,
    "finished": finished,
    "over": over,
    "music": music,
}


def encode(samples):
    frames = struct.pack("<%dh" % len(samples),
                         *(max(-32767, min(32767, int(round(s * 32767)))) for s in samples))
    return frames


def write(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(encode(samples))


def read(path):
    """The samples of one of the game's WAV files; ValueError when it is not mono 16-bit at RATE."""
    with wave.open(path, "rb") as f:
        if (f.getnchannels(), f.getsampwidth(), f.getframerate()) != (1, 2, RATE):
            raise ValueError(f"{path}: not mono 16-bit at {RATE} Hz")
        frames = f.readframes(f.getnframes())
    return [v / 32767.0 for v in struct.unpack("<%dh" % (len(frames) // 2), frames)]


def quantile(values, q):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(q * len(ordered)))]


def seam_problems(samples):
    """Why a loop would not join seamlessly where its end meets its start: a step or a bend at
    the join larger than all but the sharpest 0.1 % of the file's own (a click), or a dip in
    level around it."""
    problems = []
    n = len(samples)
    ring = lambda i: samples[i % n]
    steps = [abs(samples[i + 1] - samples[i]) for i in range(n - 1)]
    bends = [abs(samples[i - 1] - 2.0 * samples[i] + samples[i + 1]) for i in range(1, n - 1)]
    step_limit, bend_limit = quantile(steps, 0.999), quantile(bends, 0.999)
    step = abs(ring(0) - ring(-1))
    bend = max(abs(ring(i - 1) - 2.0 * ring(i) + ring(i + 1)) for i in (-1, 0))
    if step > step_limit:
        problems.append(f"a step of {step:.4f} at the loop point (the file's 99.9 % is {step_limit:.4f})")
    if bend > bend_limit:
        problems.append(f"a bend of {bend:.4f} at the loop point (the file's 99.9 % is {bend_limit:.4f})")
    # A gap: the music fading out before the end and back in after the start.
    window = int(0.1 * RATE)
    rms = lambda part: math.sqrt(sum(x * x for x in part) / len(part)) or 1e-9
    typical = quantile([rms(samples[i:i + window]) for i in range(0, n - window, window)], 0.5)
    dip = 20.0 * math.log10(rms(samples[-window // 2:] + samples[:window // 2]) / typical)
    if dip < -12.0:
        problems.append(f"the music dips by {-dip:.1f} dB at the loop point")
    return problems


def verify(folder):
    """Checks the WAV files as they ship: peaks under the ceiling, effects that start and end in
    silence (no click when one starts or is cut off), effects equally loud with the click and the
    music under them, and a music loop whose end joins its start without a click."""
    problems, loud = [], {}
    for name in SOUNDS:
        path = os.path.join(folder, name + ".wav")
        try:
            samples = read(path)
        except (OSError, ValueError, wave.Error, struct.error) as e:
            problems.append(f"{name}: {e}")
            continue
        peak = max(abs(x) for x in samples)
        if peak > PEAK_CEILING + 1.0 / 32767:
            problems.append(f"{name}: peak {20 * math.log10(peak):.1f} dBFS above -1 dBFS")
        if name == "music":
            problems += [f"music: {p}" for p in seam_problems(samples)]
        elif max(abs(samples[0]), abs(samples[-1])) > 0.002:
            problems.append(f"{name}: does not start and end in silence")
        loud[name] = loudness(samples)
        print(f"{name:10} {len(samples) / RATE:6.2f} s  peak {20 * math.log10(peak or 1e-9):6.1f} dBFS"
              f"  loudness {loud[name]:6.1f} dBFS")
    effects = [loud[n] for n in SOUNDS if n not in ("click", "music") and n in loud]
    if effects and max(effects) - min(effects) > 2.0:
        problems.append(f"the effects' loudness spreads over {max(effects) - min(effects):.1f} dB (at most 2)")
    if effects and "click" in loud and not min(effects) - 8.0 <= loud["click"] <= min(effects):
        problems.append("the click is not a little under the other effects")
    if effects and "music" in loud and loud["music"] > min(effects) - 6.0:
        problems.append("the music is not at least 6 dB under every effect")
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--check", action="store_true",
                       help="compare with the committed files instead of writing them")
    group.add_argument("--verify", action="store_true",
                       help="check the levels of the files and the music's loop point")
    parser.add_argument("--out", default=OUT_DIR, help="folder of the WAV files")
    args = parser.parse_args()
    if args.verify:
        return verify(args.out)
    os.makedirs(args.out, exist_ok=True)
    stale = []
    for name, make in SOUNDS.items():
        path = os.path.join(args.out, name + ".wav")
        if args.check:
            tmp = path + ".check"
            write(tmp, make())
            with open(tmp, "rb") as a:
                fresh = a.read()
            os.remove(tmp)
            try:
                with open(path, "rb") as b:
                    committed = b.read()
            except FileNotFoundError:
                committed = None
            if fresh != committed:
                stale.append(name)
        else:
            write(path, make())
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
