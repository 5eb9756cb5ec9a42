#!/usr/bin/python3
"""Synthesizes the game's sound effects and its music loop as WAV files.

Everything is made from sine partials, envelopes and one seeded noise source, so the same
script gives the same bytes on every run. The files are committed in assets/sounds/; run this
after changing a sound:

    content/sounds/make_sounds.py            # writes assets/sounds/*.wav
    content/sounds/make_sounds.py --check    # exit 1 when a committed file differs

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
         glide=0.0, vibrato=(0.0, 0.0)):
    """A tone of sine partials (ratio, amplitude). decay: the time for the level to fall to
    1/e (an exponential ring) or None for a held level; glide: the pitch moves from
    freq * (1 + glide) to freq over the attack and a little after; vibrato: (rate Hz, depth)."""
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
        bend = 1.0 + glide * math.exp(-t / 0.03)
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


def level(samples, rms_db):
    """Scales a sound so that the loudness of its sounding part (the samples within 40 dB of its
    peak) is rms_db dBFS, lowered if need be to keep the peak under PEAK_CEILING. Levels are
    set by loudness, not by peak: a short click and a held chord then sound equally present."""
    top = max(abs(s) for s in samples) or 1.0
    floor = top * 0.01
    active = [s for s in samples if abs(s) > floor] or samples
    rms = math.sqrt(sum(s * s for s in active) / len(active)) or 1.0
    gain = min(10.0 ** (rms_db / 20.0) / rms, PEAK_CEILING / top)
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
    return fade_edges(level(out, -20.0), 0.0005)


def hit():
    # Two bright bell notes a fifth apart, the second slightly later.
    out = silence(0.65)
    add(out, 0.0, tone(note("E6"), 0.5, BELL, attack=0.002, decay=0.16))
    add(out, 0.085, tone(note("B6"), 0.56, BELL, attack=0.002, decay=0.2))
    return fade_edges(level(out, -16.0))


def miss():
    # A low, soft buzz: the first harmonics of a sawtooth falling slightly in pitch.
    seconds = 0.38
    partials = tuple((k, 1.0 / k) for k in range(1, 9))
    out = tone(130.0, seconds, partials, attack=0.01, decay=0.25, release=0.06, glide=0.06,
               vibrato=(18.0, 0.02))
    return fade_edges(level(out, -19.0))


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
    return fade_edges(level(out, -17.0))


def countdown():
    out = tone(note("A5"), 0.13, ((1.0, 1.0), (1.5, 0.3), (2.0, 0.2)), attack=0.001, decay=0.035,
               release=0.01)
    return fade_edges(level(out, -18.0))


def go():
    out = silence(0.6)
    for name in ["C6", "E6", "G6"]:
        add(out, 0.0, tone(note(name), 0.58, BELL, attack=0.004, decay=0.22, glide=-0.08))
    add(out, 0.0, tone(note("C5"), 0.58, SOFT, attack=0.004, decay=0.25), 0.6)
    return fade_edges(level(out, -16.0))


def finished():
    # A rising arpeggio that lands on a held chord.
    out = silence(1.4)
    for k, name in enumerate(["C5", "E5", "G5"]):
        add(out, 0.11 * k, tone(note(name), 0.3, BELL, attack=0.003, decay=0.12))
    for name in ["C6", "E6", "G6", "C5"]:
        add(out, 0.33, tone(note(name), 1.05, BELL, attack=0.004, decay=0.4, release=0.2), 0.6)
    return fade_edges(level(out, -16.0))


def over():
    # Three falling notes, the last one drooping.
    out = silence(1.0)
    soft_triangle = ((1.0, 1.0), (3.0, 1.0 / 9.0), (5.0, 1.0 / 25.0))
    for k, name in enumerate(["G4", "E4"]):
        add(out, 0.22 * k, tone(note(name), 0.24, soft_triangle, attack=0.01, release=0.05,
                                vibrato=(6.0, 0.01)))
    add(out, 0.44, tone(note("C4"), 0.54, soft_triangle, attack=0.01, decay=0.35, release=0.15,
                        vibrato=(5.0, 0.015), glide=0.0))
    return fade_edges(level(out, -18.0))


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
    return level(out, -24.0)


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


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed files instead of writing them")
    parser.add_argument("--out", default=OUT_DIR, help="folder of the WAV files")
    args = parser.parse_args()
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
