#!/usr/bin/python3
"""Checks the variety of the stages a build drew, from their folder (Pictures/ with origin/,
diff/ and stages.json):

  - at least MIN_THEMES themes, and no theme twice within CHAPTER stages in a row;
  - no two origins alike: their perceptual hashes (stagegen/measure.py) differ in at least
    MIN_HASH_DISTANCE of their 64 bits.

It also prints how cluttered the pictures are: the share of edge pixels of each origin, and
around each difference (its region grown by 48 pixels), as measure.py counts them.

  check_stages.py DIR
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

MIN_THEMES = 25


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    import numpy as np
    from PIL import Image
    from stagegen import measure
    from stagegen.plan import CHAPTER, MIN_HASH_DISTANCE
    top = sys.argv[1]
    pictures = os.path.join(top, "Pictures") if os.path.isdir(os.path.join(top, "Pictures")) else top
    with open(os.path.join(pictures, "stages.json"), encoding="utf-8") as f:
        summary = json.load(f)
    stages = summary["stages"]
    problems = []
    themes = [s["theme"] for s in stages]
    if len(set(themes)) < MIN_THEMES:
        problems.append("%d themes, fewer than %d" % (len(set(themes)), MIN_THEMES))
    for i, t in enumerate(themes):
        for j in range(i + 1, min(len(themes), i + CHAPTER)):
            if themes[j] == t:
                problems.append("stages %d and %d are both %s, %d apart (fewer than %d)"
                                % (i + 1, j + 1, t, j - i, CHAPTER))
    hashes, whole, around = [], [], []
    for s in stages:
        n = s["stage"]
        rgb = np.asarray(Image.open(os.path.join(pictures, "origin", "%d.jpg" % n)).convert("RGB"))
        hashes.append(measure.phash(rgb))
        edge_map = measure.edges(measure.lightness(rgb))
        whole.append(float(edge_map.mean()))
        h, w = edge_map.shape
        for c in s["changes"]:
            b = c["box"]
            box = (b["left"], h - 1 - b["top"], b["right"], h - 1 - b["bottom"])
            around.append(measure.density(edge_map, measure.surroundings(box, w, h)))
    closest = None
    for i in range(len(hashes)):
        for j in range(i + 1, len(hashes)):
            d = measure.hamming(hashes[i], hashes[j])
            if closest is None or d < closest[0]:
                closest = (d, i + 1, j + 1)
            if d < MIN_HASH_DISTANCE:
                problems.append("stages %d and %d look alike: their hashes differ in %d bits, "
                                "fewer than %d" % (i + 1, j + 1, d, MIN_HASH_DISTANCE))
    print("%d stages, %d themes; the two most alike, %d and %d, differ in %d of 64 bits"
          % (len(stages), len(set(themes)), closest[1], closest[2], closest[0]))
    print("edge pixels: %.4f of each origin on average (median %.4f), %.4f around each "
          "difference (median %.4f)" % (np.mean(whole), np.median(whole), np.mean(around),
                                        np.median(around)))
    for p in problems:
        print("problem: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
