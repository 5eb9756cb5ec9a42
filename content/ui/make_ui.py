#!/usr/bin/python3
"""Draws the game's UI pictures (panels, buttons, coins, the spinner, the advert imitations, the
home screen, the lucky roulette's wheel, the language buttons, and the game scene's panels, bars,
markers and icons).

Every picture is drawn with Cairo from shapes and gradients only, no fonts and no randomness,
so the same script gives the same pixels on every run. Words on the pictures are text labels of
the scenes, not part of the pictures. The files are committed in assets/ui/; run this after
changing a picture:

    content/ui/make_ui.py            # writes assets/ui/*.webp
    content/ui/make_ui.py --check    # exit 1 when a committed picture differs

The pictures are stored as lossless WebP, not PNG: the game decodes the same pixels from them
about three times faster (docs/performance.md, "Start-up"), and they take half the bytes.
Pictures whose every pixel is opaque are stored without alpha, which the game draws without
blending. The two home-screen backgrounds, large, opaque and made of soft gradients, are JPEG
(quality 92, no chroma subsampling): they decode five times faster than as WebP, with no
difference to see (the check allows JPEG's small error: on average under one level in 255).

Each picture is drawn at the size it is shown in canvas units of the 750 x 1334 reference screen
(game/scenes/ has the same sizes in its layout constants), so no picture is stretched.

Needs Debian's python3-cairo, python3-numpy and python3-pil (scripts/packages.txt).
"""

import argparse
import math
import os
import sys

import cairo
import numpy
from PIL import Image

OUT_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                        "assets", "ui"))


def rgb(hex_text, alpha=1.0):
    h = hex_text.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, alpha)


# The palette: warm cream panels, a sky-blue header, gold coins, green buying, orange videos.
CREAM_TOP = rgb("#FFF8E7")
CREAM_BOTTOM = rgb("#FBE3B8")
BROWN = rgb("#B5652A")
BROWN_DARK = rgb("#7A3E14")
SKY_TOP = rgb("#6EC6FF")
SKY_BOTTOM = rgb("#2D7FE0")
GOLD_LIGHT = rgb("#FFF3A6")
GOLD = rgb("#FFD23F")
GOLD_DEEP = rgb("#F5A623")
GOLD_RIM = rgb("#C77700")
GREEN_TOP = rgb("#86E05E")
GREEN_BOTTOM = rgb("#36A833")
GREEN_EDGE = rgb("#1F7A26")
ORANGE_TOP = rgb("#FFC15E")
ORANGE_BOTTOM = rgb("#FF7A1F")
ORANGE_EDGE = rgb("#B34A00")
RED_TOP = rgb("#FF7B7B")
RED_BOTTOM = rgb("#D93636")
WHITE = (1, 1, 1, 1)


def surface(width, height):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    c = cairo.Context(s)
    c.set_antialias(cairo.ANTIALIAS_GOOD)
    return s, c


def rounded(c, x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    c.close_path()


def vertical(c, y0, y1, top, bottom):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, *top)
    g.add_color_stop_rgba(1, *bottom)
    return g


def pill(c, x, y, w, h, top, bottom, edge, gloss=0.35, edge_width=4):
    """A glossy rounded button face with a darker lip underneath."""
    r = h / 2.0
    rounded(c, x, y + 6, w, h - 6, r)
    c.set_source_rgba(*edge)
    c.fill()
    rounded(c, x, y, w, h - 6, r)
    c.set_source(vertical(c, y, y + h - 6, top, bottom))
    c.fill_preserve()
    c.set_source_rgba(*edge)
    c.set_line_width(edge_width)
    c.stroke()
    # The gloss: a pale band over the upper half.
    rounded(c, x + r * 0.45, y + 5, w - r * 0.9, (h - 6) * 0.42, r * 0.6)
    c.set_source(vertical(c, y + 5, y + (h - 6) * 0.5, (1, 1, 1, gloss), (1, 1, 1, 0.04)))
    c.fill()


def star(c, cx, cy, outer, inner, points=5, rotation=-math.pi / 2):
    c.new_sub_path()
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = rotation + i * math.pi / points
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            c.move_to(x, y)
        else:
            c.line_to(x, y)
    c.close_path()


def sparkle(c, cx, cy, size, alpha=1.0, color=(1, 1, 1)):
    star(c, cx, cy, size, size * 0.22, points=4, rotation=0)
    c.set_source_rgba(*color[:3], alpha)
    c.fill()


def coin_face(c, cx, cy, r):
    """A coin seen from the front: rim, face, a star emblem and a highlight."""
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.set_source_rgba(*GOLD_RIM)
    c.fill()
    g = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r * 0.95)
    g.add_color_stop_rgba(0, *GOLD_LIGHT)
    g.add_color_stop_rgba(0.55, *GOLD)
    g.add_color_stop_rgba(1, *GOLD_DEEP)
    c.arc(cx, cy, r * 0.9, 0, 2 * math.pi)
    c.set_source(g)
    c.fill()
    c.arc(cx, cy, r * 0.72, 0, 2 * math.pi)
    c.set_source_rgba(*GOLD_RIM[:3], 0.45)
    c.set_line_width(max(1.0, r * 0.06))
    c.stroke()
    star(c, cx, cy + r * 0.03, r * 0.46, r * 0.2)
    c.set_source_rgba(*GOLD_RIM[:3], 0.85)
    c.fill()
    star(c, cx - r * 0.03, cy - r * 0.01, r * 0.43, r * 0.18)
    c.set_source_rgba(*GOLD_LIGHT[:3], 0.9)
    c.fill()


def coin_edge(c, cx, cy, rx, ry, thickness):
    """A coin lying flat, for stacks: an ellipse with its milled edge below."""
    c.save()
    c.translate(cx, cy)
    c.scale(1, ry / rx)
    c.arc(0, thickness * rx / ry, rx, 0, math.pi)
    c.arc_negative(0, 0, rx, math.pi, 0)
    c.restore()
    c.set_source(vertical(c, cy, cy + thickness + ry, GOLD_DEEP, GOLD_RIM))
    c.fill()
    c.save()
    c.translate(cx, cy)
    c.scale(1, ry / rx)
    c.arc(0, 0, rx, 0, 2 * math.pi)
    c.restore()
    g = cairo.LinearGradient(cx - rx, cy - ry, cx + rx, cy + ry)
    g.add_color_stop_rgba(0, *GOLD_LIGHT)
    g.add_color_stop_rgba(0.6, *GOLD)
    g.add_color_stop_rgba(1, *GOLD_DEEP)
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgba(*GOLD_RIM)
    c.set_line_width(2)
    c.stroke()


def stack(c, cx, base_y, count, rx=34, ry=12, thickness=9):
    for i in range(count):
        coin_edge(c, cx, base_y - i * thickness, rx, ry, thickness)


# ---- the pictures -----------------------------------------------------------------------------


def store_panel():
    w, h = 660, 1000
    s, c = surface(w, h)
    rounded(c, 4, 8, w - 8, h - 10, 44)
    c.set_source_rgba(0, 0, 0, 0.25)
    c.fill()
    rounded(c, 4, 2, w - 8, h - 12, 44)
    c.set_source(vertical(c, 0, h, CREAM_TOP, CREAM_BOTTOM))
    c.fill_preserve()
    c.set_source_rgba(*BROWN)
    c.set_line_width(8)
    c.stroke()
    # A faint dotted pattern inside.
    for row in range(150, h - 40, 36):
        for col in range(40 + (row // 36 % 2) * 18, w - 30, 36):
            c.arc(col, row, 2.2, 0, 2 * math.pi)
            c.set_source_rgba(*BROWN[:3], 0.08)
            c.fill()
    # The header band the title sits on.
    rounded(c, 30, 26, w - 60, 96, 30)
    c.set_source(vertical(c, 26, 122, SKY_TOP, SKY_BOTTOM))
    c.fill_preserve()
    c.set_source_rgba(*rgb("#1B5CAB"))
    c.set_line_width(4)
    c.stroke()
    rounded(c, 52, 32, w - 104, 34, 16)
    c.set_source_rgba(1, 1, 1, 0.22)
    c.fill()
    for x, y, size in ((70, 74, 12), (w - 78, 60, 10), (w - 110, 100, 7)):
        sparkle(c, x, y, size, 0.85)
    return s


def balance_bar():
    w, h = 420, 84
    s, c = surface(w, h)
    rounded(c, 2, 2, w - 4, h - 4, (h - 4) / 2)
    c.set_source_rgba(*BROWN_DARK[:3], 0.18)
    c.fill_preserve()
    c.set_source_rgba(*BROWN[:3], 0.55)
    c.set_line_width(3)
    c.stroke()
    return s


def pack_card():
    w, h = 290, 290
    s, c = surface(w, h)
    rounded(c, 3, 8, w - 6, h - 10, 28)
    c.set_source_rgba(*BROWN_DARK[:3], 0.28)
    c.fill()
    rounded(c, 3, 3, w - 6, h - 10, 28)
    c.set_source(vertical(c, 0, h, rgb("#FFFFFF"), rgb("#FFF1D1")))
    c.fill_preserve()
    c.set_source_rgba(*BROWN)
    c.set_line_width(5)
    c.stroke()
    # A soft glow behind the coins.
    g = cairo.RadialGradient(w / 2, 90, 10, w / 2, 90, 115)
    g.add_color_stop_rgba(0, 1, 0.93, 0.6, 0.9)
    g.add_color_stop_rgba(1, 1, 0.93, 0.6, 0)
    c.arc(w / 2, 90, 115, 0, 2 * math.pi)
    c.set_source(g)
    c.fill()
    return s


def coins_pile(level):
    """Coins for the four packs: more and higher stacks for the bigger packs."""
    w, h = 200, 136
    s, c = surface(w, h)
    c.scale(w / 220.0, w / 220.0)  # laid out on a 220 x 150 grid
    layouts = {
        1: [(110, 118, 3)],
        2: [(80, 122, 4), (140, 118, 3)],
        3: [(60, 124, 4), (110, 118, 7), (160, 124, 5)],
        4: [(46, 126, 5), (92, 120, 8), (140, 116, 10), (182, 126, 6)],
    }
    for cx, base, count in layouts[level]:
        stack(c, cx, base, count, rx=30 if level < 4 else 26, ry=11 if level < 4 else 10)
    # A front-facing coin leaning in front.
    coin_face(c, 110 + (level - 2) * 14, 112, 26 if level < 3 else 30)
    for i in range(level):
        sparkle(c, 34 + i * 48, 24 + (i % 2) * 18, 9 + level, 0.95, GOLD_DEEP)
    return s


def coin_icon():
    s, c = surface(72, 72)
    coin_face(c, 36, 36, 32)
    sparkle(c, 54, 16, 8, 0.95)
    return s


SHINE_FRAMES = 6


def coin_shine(frame):
    """The coin icon with a glint sweeping across its face, one frame of SHINE_FRAMES; the store's
    balance coin plays them as a frame animation."""
    s, c = surface(72, 72)
    coin_face(c, 36, 36, 32)
    c.save()
    c.arc(36, 36, 32 * 0.9, 0, 2 * math.pi)
    c.clip()
    centre = 72 * (frame + 0.5) / SHINE_FRAMES  # from the upper left to the lower right
    g = cairo.LinearGradient(centre - 10, centre - 10, centre + 10, centre + 10)
    g.add_color_stop_rgba(0, 1, 1, 1, 0)
    g.add_color_stop_rgba(0.5, 1, 1, 1, 0.75)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    c.rectangle(0, 0, 72, 72)
    c.set_source(g)
    c.fill()
    c.restore()
    sparkle(c, 54, 16, 8 + 4 * math.sin(math.pi * (frame + 0.5) / SHINE_FRAMES), 0.95)
    return s


def price_button():
    w, h = 230, 80
    s, c = surface(w, h)
    pill(c, 3, 3, w - 6, h - 5, GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE)
    return s


def video_button():
    w, h = 560, 112
    s, c = surface(w, h)
    pill(c, 3, 3, w - 6, h - 5, ORANGE_TOP, ORANGE_BOTTOM, ORANGE_EDGE)
    return s


def play_icon():
    s, c = surface(76, 76)
    c.arc(38, 38, 34, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 1)
    c.fill()
    c.arc(38, 38, 28, 0, 2 * math.pi)
    c.set_source(vertical(c, 10, 66, rgb("#FF8A3D"), rgb("#E2541B")))
    c.fill()
    c.move_to(30, 22)
    c.line_to(56, 38)
    c.line_to(30, 54)
    c.close_path()
    c.set_source_rgba(1, 1, 1, 1)
    c.fill()
    return s


def round_base(c, centre, outer, inner, top, bottom, fill_top, fill_bottom):
    """A round button's body: a soft shadow below, a white rim, and a disc shaded from top to
    bottom (the vertical gradient runs from fill_top to fill_bottom)."""
    c.arc(centre, centre + 3, outer, 0, 2 * math.pi)
    c.set_source_rgba(0, 0, 0, 0.25)
    c.fill()
    c.arc(centre, centre, outer, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 1)
    c.fill()
    c.arc(centre, centre, inner, 0, 2 * math.pi)
    c.set_source(vertical(c, fill_top, fill_bottom, top, bottom))
    c.fill()


def close_button():
    s, c = surface(88, 88)
    round_base(c, 44, 40, 33, RED_TOP, RED_BOTTOM, 11, 77)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_width(9)
    c.set_source_rgba(1, 1, 1, 1)
    for (x0, y0, x1, y1) in ((31, 31, 57, 57), (57, 31, 31, 57)):
        c.move_to(x0, y0)
        c.line_to(x1, y1)
    c.stroke()
    return s


def tip_bubble():
    w, h = 300, 120
    s, c = surface(w, h)
    rounded(c, 6, 14, w - 12, h - 22, 46)
    c.set_source_rgba(0, 0, 0, 0.2)
    c.fill()
    rounded(c, 6, 8, w - 12, h - 22, 46)
    c.set_source(vertical(c, 8, h - 14, rgb("#FFE680"), rgb("#FFB300")))
    c.fill_preserve()
    c.set_source_rgba(*GOLD_RIM)
    c.set_line_width(5)
    c.stroke()
    for x, y, size in ((28, 20, 13), (w - 30, 24, 11), (w - 52, h - 22, 8), (44, h - 24, 7)):
        sparkle(c, x, y, size)
    return s


def spinner():
    """Twelve rounded spokes fading round the circle; the loading dialog turns it."""
    s, c = surface(128, 128)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_width(11)
    for i in range(12):
        a = -math.pi / 2 - i * math.pi / 6  # the tail trails a clockwise turn
        alpha = 1.0 - i * (0.85 / 11)
        c.move_to(64 + 30 * math.cos(a), 64 + 30 * math.sin(a))
        c.line_to(64 + 54 * math.cos(a), 64 + 54 * math.sin(a))
        c.set_source_rgba(1, 1, 1, alpha)
        c.stroke()
    return s


def loading_plate():
    s, c = surface(220, 220)
    rounded(c, 4, 4, 212, 212, 40)
    c.set_source_rgba(0.08, 0.1, 0.16, 0.88)
    c.fill_preserve()
    c.set_source_rgba(1, 1, 1, 0.18)
    c.set_line_width(3)
    c.stroke()
    return s


def ad_badge(c, x, y, scale=1.0):
    """The little "AD" tag every imitation carries, drawn as letter shapes."""
    c.save()
    c.translate(x, y)
    c.scale(scale, scale)
    rounded(c, 0, 0, 64, 36, 8)
    c.set_source_rgba(*rgb("#FFD23F"))
    c.fill()
    c.set_source_rgba(0.15, 0.15, 0.2, 1)
    c.set_line_width(5)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.move_to(9, 29)
    c.line_to(19, 7)
    c.line_to(29, 29)
    c.move_to(13, 21)
    c.line_to(25, 21)
    c.stroke()
    c.move_to(37, 7)
    c.line_to(37, 29)
    c.line_to(44, 29)
    c.curve_to(58, 29, 58, 7, 44, 7)
    c.close_path()
    c.stroke()
    c.restore()


def landscape(c, x, y, w, h, sky_top, sky_bottom, sun):
    c.save()
    c.rectangle(x, y, w, h)
    c.clip()
    c.rectangle(x, y, w, h)
    c.set_source(vertical(c, y, y + h, sky_top, sky_bottom))
    c.fill()
    c.arc(x + w * 0.74, y + h * 0.34, h * 0.13, 0, 2 * math.pi)
    c.set_source_rgba(*sun)
    c.fill()
    for i, (shade, lift, phase) in enumerate(((rgb("#5BBF6A"), 0.58, 0.0),
                                              (rgb("#3E9E55"), 0.7, 1.7),
                                              (rgb("#2C7A44"), 0.82, 3.1))):
        c.move_to(x, y + h)
        steps = 48
        for k in range(steps + 1):
            px = x + w * k / steps
            py = y + h * lift + h * 0.06 * math.sin(k / steps * math.pi * (2 + i) + phase)
            c.line_to(px, py)
        c.line_to(x + w, y + h)
        c.close_path()
        c.set_source_rgba(*shade)
        c.fill()
    c.restore()


def banner():
    """An imitation banner: a strip with a little picture, an "AD" tag and a call button."""
    w, h = 750, 110
    s, c = surface(w, h)
    c.rectangle(0, 0, w, h)
    c.set_source(vertical(c, 0, h, rgb("#2B2F45"), rgb("#1A1C2B")))
    c.fill()
    c.rectangle(0, 0, w, 3)
    c.set_source_rgba(*rgb("#FFD23F"))
    c.fill()
    rounded(c, 16, 14, 120, 82, 14)
    c.save()
    c.clip()
    landscape(c, 16, 14, 120, 82, rgb("#8FD3FF"), rgb("#D9F1FF"), rgb("#FFE066"))
    c.restore()
    ad_badge(c, 150, 16, 0.7)
    pill(c, w - 190, 24, 170, 66, GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE, edge_width=3)
    return s


def screen_ad():
    """The full-screen imitation: a poster for a made-up game."""
    w, h = 640, 1000
    s, c = surface(w, h)
    rounded(c, 0, 0, w, h, 36)
    c.save()
    c.clip()
    landscape(c, 0, 0, w, h, rgb("#5B8CFF"), rgb("#C6E2FF"), rgb("#FFE27A"))
    # Clouds.
    for cx, cy, r in ((130, 210, 46), (190, 196, 58), (250, 214, 42), (440, 420, 36),
                      (490, 408, 48), (540, 424, 34)):
        c.arc(cx, cy, r, 0, 2 * math.pi)
        c.set_source_rgba(1, 1, 1, 0.92)
        c.fill()
    # A shining chest of coins on the hill.
    rounded(c, 220, 640, 200, 130, 18)
    c.set_source(vertical(c, 640, 770, rgb("#C9782E"), rgb("#8A4A16")))
    c.fill()
    c.rectangle(220, 690, 200, 16)
    c.set_source_rgba(*GOLD_DEEP)
    c.fill()
    for i in range(5):
        coin_face(c, 250 + i * 35, 628 - (i % 2) * 14, 24)
    for x, y, size in ((200, 580, 16), (450, 600, 14), (330, 540, 18)):
        sparkle(c, x, y, size)
    c.restore()
    rounded(c, 0, 0, w, h, 36)
    c.set_source_rgba(1, 1, 1, 0.9)
    c.set_line_width(6)
    c.stroke()
    ad_badge(c, 28, 28, 1.0)
    pill(c, 150, h - 170, w - 300, 104, GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE)
    return s


def reward_ad():
    """The rewarded imitation: a video frame with a big play mark and a coin reward."""
    w, h = 640, 1000
    s, c = surface(w, h)
    rounded(c, 0, 0, w, h, 36)
    c.save()
    c.clip()
    landscape(c, 0, 0, w, h, rgb("#FF9A6B"), rgb("#FFE0B8"), rgb("#FFF4C2"))
    c.rectangle(0, 0, w, h)
    c.set_source_rgba(0.1, 0.05, 0.2, 0.08)
    c.fill()
    c.arc(w / 2, 430, 120, 0, 2 * math.pi)
    c.set_source_rgba(0, 0, 0, 0.35)
    c.fill()
    c.arc(w / 2, 430, 104, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 0.95)
    c.set_line_width(10)
    c.stroke()
    c.move_to(w / 2 - 34, 370)
    c.line_to(w / 2 + 56, 430)
    c.line_to(w / 2 - 34, 490)
    c.close_path()
    c.set_source_rgba(1, 1, 1, 0.95)
    c.fill()
    for i in range(3):
        coin_face(c, w / 2 - 70 + i * 70, 660, 34)
    c.restore()
    rounded(c, 0, 0, w, h, 36)
    c.set_source_rgba(1, 1, 1, 0.9)
    c.set_line_width(6)
    c.stroke()
    ad_badge(c, 28, 28, 1.0)
    # The label's plate near the bottom.
    rounded(c, 100, h - 190, w - 200, 96, 30)
    c.set_source_rgba(0.08, 0.08, 0.14, 0.78)
    c.fill()
    return s


def dark_plate(c, x, y, w, h):
    """A translucent dark pill with a thin light edge, for numbers and names over the scene."""
    rounded(c, x, y, w, h, h / 2)
    c.set_source_rgba(0.1, 0.12, 0.2, 0.72)
    c.fill_preserve()
    c.set_source_rgba(1, 1, 1, 0.55)
    c.set_line_width(3)
    c.stroke()


def counter_plate():
    """The coin counter's plate: room for the coin at the left and a plus at the right."""
    w, h = 250, 80
    s, c = surface(w, h)
    dark_plate(c, 20, 10, w - 24, h - 18)
    c.arc(w - 36, h / 2 - 4 + 4, 22, 0, 2 * math.pi)
    c.set_source(vertical(c, 18, 62, GREEN_TOP, GREEN_BOTTOM))
    c.fill()
    c.set_source_rgba(1, 1, 1, 1)
    c.set_line_width(6)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.move_to(w - 48, h / 2)
    c.line_to(w - 24, h / 2)
    c.move_to(w - 36, h / 2 - 12)
    c.line_to(w - 36, h / 2 + 12)
    c.stroke()
    coin_face(c, 38, h / 2, 34)
    return s


def round_switch(kind, on):
    """The home screen's sound and music switches, on (bright) and off (grey, struck through)."""
    s, c = surface(104, 104)
    top, bottom = (SKY_TOP, SKY_BOTTOM) if on else (rgb("#C9CED6"), rgb("#8A919C"))
    round_base(c, 52, 48, 41, top, bottom, 11, 93)
    c.set_source_rgba(1, 1, 1, 1)
    if kind == "sound":
        c.move_to(28, 42)
        c.line_to(40, 42)
        c.line_to(54, 29)
        c.line_to(54, 75)
        c.line_to(40, 62)
        c.line_to(28, 62)
        c.close_path()
        c.fill()
        c.set_line_width(5)
        c.set_line_cap(cairo.LINE_CAP_ROUND)
        c.arc(56, 52, 12, -0.8, 0.8)
        c.stroke()
        c.arc(56, 52, 22, -0.8, 0.8)
        c.stroke()
    else:
        c.set_line_width(6)
        c.move_to(44, 68)
        c.line_to(44, 30)
        c.line_to(70, 24)
        c.line_to(70, 62)
        c.stroke()
        c.save()
        c.translate(37, 69)
        c.scale(1.25, 1)
        c.arc(0, 0, 8.5, 0, 2 * math.pi)
        c.restore()
        c.fill()
        c.save()
        c.translate(63, 63)
        c.scale(1.25, 1)
        c.arc(0, 0, 8.5, 0, 2 * math.pi)
        c.restore()
        c.fill()
    if not on:
        c.set_line_cap(cairo.LINE_CAP_ROUND)
        c.set_line_width(10)
        c.set_source_rgba(*RED_BOTTOM)
        c.move_to(26, 26)
        c.line_to(78, 78)
        c.stroke()
    return s


def blue_button():
    w, h = 320, 96
    s, c = surface(w, h)
    pill(c, 3, 3, w - 6, h - 5, SKY_TOP, SKY_BOTTOM, rgb("#1B4F9C"))
    return s


# ---- the home screen, the lucky roulette and the language dialog -------------------------------

PURPLE_TOP = rgb("#B07CFF")
PURPLE_BOTTOM = rgb("#6A2FB5")
PURPLE_EDGE = rgb("#45177F")

# The wheel's colour for each value it pays; scenes and tests tell the segments apart by them.
WHEEL_VALUE_COLOURS = {
    9: (PURPLE_TOP, PURPLE_BOTTOM),
    5: (ORANGE_TOP, ORANGE_BOTTOM),
    2: (SKY_TOP, SKY_BOTTOM),
    1: (GREEN_TOP, GREEN_BOTTOM),
}
# Segment i, in the order the roulette counts them, and the coins it pays. Turning the wheel by
# -45 * i degrees (clockwise on screen) brings segment i under the pointer at the top, so on the
# picture segment i sits 45 * i degrees anticlockwise from the top.
WHEEL_VALUES = (9, 1, 2, 1, 5, 1, 2, 1)
WHEEL_SIZE = 540


def digit_path(c, ch, h):
    """One digit as strokes on a box of height h centred on the origin, y down."""
    u = h
    if ch == "1":
        c.move_to(-0.16 * u, -0.3 * u)
        c.line_to(0.04 * u, -0.5 * u)
        c.line_to(0.04 * u, 0.5 * u)
    elif ch == "2":
        c.arc(0, -0.23 * u, 0.25 * u, math.radians(195), math.radians(380))
        c.line_to(-0.27 * u, 0.5 * u)
        c.line_to(0.29 * u, 0.5 * u)
    elif ch == "5":
        c.move_to(0.26 * u, -0.5 * u)
        c.line_to(-0.2 * u, -0.5 * u)
        c.line_to(-0.25 * u, -0.04 * u)
        c.arc(0, 0.19 * u, 0.29 * u, math.radians(-140), math.radians(145))
    elif ch == "9":
        c.new_sub_path()
        c.arc(0, -0.2 * u, 0.25 * u, 0, 2 * math.pi)
        c.move_to(0.25 * u, -0.2 * u)
        c.curve_to(0.25 * u, 0.3 * u, 0.05 * u, 0.52 * u, -0.24 * u, 0.42 * u)


def stroked_digit(c, ch, h, fill=WHITE, edge=(0.12, 0.1, 0.2, 1)):
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    digit_path(c, ch, h)
    c.set_source_rgba(*edge)
    c.set_line_width(h * 0.27)
    c.stroke()
    digit_path(c, ch, h)
    c.set_source_rgba(*fill)
    c.set_line_width(h * 0.15)
    c.stroke()


def roulette_wheel():
    """Eight segments in the colours of their values, each with its value and a coin."""
    w = WHEEL_SIZE
    s, c = surface(w, w)
    cx = cy = w / 2.0
    r = w / 2.0 - 4
    step = math.pi / 4
    for i, value in enumerate(WHEEL_VALUES):
        centre = -math.pi / 2 - i * step  # anticlockwise on screen: cairo's angles run clockwise
        top, bottom = WHEEL_VALUE_COLOURS[value]
        c.move_to(cx, cy)
        c.arc(cx, cy, r, centre - step / 2, centre + step / 2)
        c.close_path()
        g = cairo.RadialGradient(cx, cy, r * 0.15, cx, cy, r)
        g.add_color_stop_rgba(0, *bottom)
        g.add_color_stop_rgba(0.45, *top)
        g.add_color_stop_rgba(1, *bottom)
        c.set_source(g)
        c.fill()
    # White spokes between the segments.
    c.set_source_rgba(1, 1, 1, 0.95)
    c.set_line_width(5)
    for i in range(8):
        a = -math.pi / 2 - i * step + step / 2
        c.move_to(cx, cy)
        c.line_to(cx + r * math.cos(a), cy + r * math.sin(a))
    c.stroke()
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.set_source_rgba(*GOLD_RIM)
    c.set_line_width(7)
    c.stroke()
    for i, value in enumerate(WHEEL_VALUES):
        centre = -math.pi / 2 - i * step
        for radius, draw in ((r * 0.7, "digit"), (r * 0.42, "coin")):
            c.save()
            c.translate(cx + radius * math.cos(centre), cy + radius * math.sin(centre))
            c.rotate(centre + math.pi / 2)  # the value reads upright under the pointer
            if draw == "digit":
                stroked_digit(c, str(value), 62)
            else:
                coin_face(c, 0, 0, 24)
            c.restore()
    return s


def roulette_rim():
    """The fixed ring round the wheel, with its lights; the wheel shows through the middle."""
    w = 620
    s, c = surface(w, w)
    cx = cy = w / 2.0
    c.arc(cx, cy + 6, w / 2.0 - 4, 0, 2 * math.pi)
    c.arc_negative(cx, cy + 6, WHEEL_SIZE / 2.0 - 10, 2 * math.pi, 0)
    c.set_source_rgba(0, 0, 0, 0.25)
    c.fill()
    c.arc(cx, cy, w / 2.0 - 6, 0, 2 * math.pi)
    c.arc_negative(cx, cy, WHEEL_SIZE / 2.0 - 8, 2 * math.pi, 0)
    g = cairo.LinearGradient(0, 0, 0, w)
    g.add_color_stop_rgba(0, *rgb("#E0823A"))
    g.add_color_stop_rgba(1, *BROWN_DARK)
    c.set_source(g)
    c.fill()
    for radius, colour, width in ((w / 2.0 - 8, GOLD, 5), (WHEEL_SIZE / 2.0 - 6, GOLD_RIM, 5)):
        c.arc(cx, cy, radius, 0, 2 * math.pi)
        c.set_source_rgba(*colour)
        c.set_line_width(width)
        c.stroke()
    bulb_ring = (w / 2.0 + WHEEL_SIZE / 2.0) / 2.0 - 3
    for i in range(16):
        a = -math.pi / 2 + i * math.pi / 8 + math.pi / 16
        bx, by = cx + bulb_ring * math.cos(a), cy + bulb_ring * math.sin(a)
        glow = cairo.RadialGradient(bx, by, 1, bx, by, 12)
        glow.add_color_stop_rgba(0, 1, 1, 0.9, 1)
        glow.add_color_stop_rgba(0.5, *GOLD_LIGHT)
        glow.add_color_stop_rgba(1, *GOLD_DEEP)
        c.arc(bx, by, 10, 0, 2 * math.pi)
        c.set_source(glow)
        c.fill()
    return s


def roulette_pointer():
    """The arrow at the top of the wheel, pointing down at the segment that pays."""
    w, h = 84, 110
    s, c = surface(w, h)

    def outline(dy=0.0):
        c.new_sub_path()
        c.arc(w / 2.0, 38 + dy, 34, math.radians(155), math.radians(25))
        c.line_to(w / 2.0, h - 6 + dy)
        c.close_path()

    outline(4)
    c.set_source_rgba(0, 0, 0, 0.3)
    c.fill()
    outline()
    c.set_source(vertical(c, 4, h, RED_TOP, RED_BOTTOM))
    c.fill_preserve()
    c.set_source_rgba(1, 1, 1, 1)
    c.set_line_width(5)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke()
    c.arc(w / 2.0, 38, 12, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 0.95)
    c.fill()
    return s


def roulette_hub():
    s, c = surface(120, 120)
    c.arc(60, 63, 54, 0, 2 * math.pi)
    c.set_source_rgba(0, 0, 0, 0.28)
    c.fill()
    c.arc(60, 60, 54, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 1)
    c.fill()
    c.arc(60, 60, 46, 0, 2 * math.pi)
    g = cairo.RadialGradient(46, 44, 6, 60, 60, 50)
    g.add_color_stop_rgba(0, *GOLD_LIGHT)
    g.add_color_stop_rgba(0.6, *GOLD)
    g.add_color_stop_rgba(1, *GOLD_DEEP)
    c.set_source(g)
    c.fill()
    star(c, 60, 62, 28, 12)
    c.set_source_rgba(*GOLD_RIM[:3], 0.9)
    c.fill()
    star(c, 59, 60, 26, 11)
    c.set_source_rgba(1, 1, 1, 0.92)
    c.fill()
    return s


def green_button():
    """The big button of the roulette's free spin and of the messages."""
    w, h = 360, 110
    s, c = surface(w, h)
    pill(c, 3, 3, w - 6, h - 5, GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE)
    return s


def play_button():
    """The home screen's play button: a large glossy green plate with a play mark at the left."""
    w, h = 420, 150
    s, c = surface(w, h)
    pill(c, 4, 4, w - 8, h - 8, GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE, gloss=0.4, edge_width=5)
    c.arc(78, 68, 42, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 0.95)
    c.fill()
    c.move_to(66, 46)
    c.line_to(100, 68)
    c.line_to(66, 90)
    c.close_path()
    c.set_source_rgba(*GREEN_EDGE)
    c.fill()
    for x, y, size in ((w - 44, 28, 11), (w - 70, h - 34, 7)):
        sparkle(c, x, y, size, 0.9)
    return s


def globe(c, cx, cy, r):
    c.set_line_width(5)
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.stroke()
    c.save()
    c.translate(cx, cy)
    c.scale(0.45, 1)
    c.arc(0, 0, r, 0, 2 * math.pi)
    c.restore()
    c.stroke()
    c.move_to(cx - r, cy)
    c.line_to(cx + r, cy)
    c.stroke()
    for dy in (-r * 0.5, r * 0.5):
        half = math.sqrt(r * r - dy * dy)
        c.move_to(cx - half, cy + dy)
        c.line_to(cx + half, cy + dy)
        c.stroke()


def home_icon(kind):
    """The round buttons of the home screen, in the style of the sound and music switches."""
    size = 128
    s, c = surface(size, size)
    m = size / 2.0
    c.arc(m, m + 4, 58, 0, 2 * math.pi)
    c.set_source_rgba(0, 0, 0, 0.25)
    c.fill()
    c.arc(m, m, 58, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 1)
    c.fill()
    faces = {
        "store": (ORANGE_TOP, ORANGE_BOTTOM),
        "rate": (rgb("#FFD96B"), GOLD_DEEP),
        "language": (SKY_TOP, SKY_BOTTOM),
        "more": (PURPLE_TOP, PURPLE_BOTTOM),
        "no_ads": (RED_TOP, RED_BOTTOM),
        "restore": (GREEN_TOP, GREEN_BOTTOM),
    }
    top, bottom = faces[kind]
    c.arc(m, m, 50, 0, 2 * math.pi)
    c.set_source(vertical(c, m - 50, m + 50, top, bottom))
    c.fill()
    c.arc(m, m - 14, 36, math.pi * 1.1, math.pi * 1.9)
    c.set_source_rgba(1, 1, 1, 0.22)
    c.set_line_width(10)
    c.stroke()
    c.set_source_rgba(1, 1, 1, 1)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    if kind == "store":
        # A shopping bag with a coin on it.
        rounded(c, m - 28, m - 14, 56, 46, 8)
        c.fill()
        c.set_line_width(6)
        c.arc(m, m - 14, 14, math.pi, 2 * math.pi)
        c.stroke()
        coin_face(c, m, m + 9, 15)
    elif kind == "rate":
        star(c, m, m + 3, 36, 15)
        c.fill()
    elif kind == "language":
        globe(c, m, m, 32)
    elif kind == "more":
        for dx in (-22, 0, 22):
            c.arc(m + dx, m, 8, 0, 2 * math.pi)
            c.fill()
    elif kind == "no_ads":
        ad_badge(c, m - 32 * 1.05, m - 18 * 1.05, 1.05)
        c.set_source_rgba(1, 1, 1, 1)
        c.set_line_width(8)
        c.move_to(m - 34, m + 30)
        c.line_to(m + 34, m - 30)
        c.stroke()
    elif kind == "restore":
        c.set_line_width(8)
        c.arc(m, m, 27, math.radians(-60), math.radians(240))
        c.stroke()
        a = math.radians(-60)
        tx, ty = m + 27 * math.cos(a), m + 27 * math.sin(a)
        c.move_to(tx + 14, ty - 8)
        c.line_to(tx + 2, ty + 10)
        c.line_to(tx - 14, ty - 4)
        c.close_path()
        c.fill()
    return s


def cream_body(c, w, h, rim):
    """A cream plate filling a w x h picture, with a shadow below and a brown rim `rim` wide."""
    rounded(c, 4, 8, w - 8, h - 10, 40)
    c.set_source_rgba(0, 0, 0, 0.25)
    c.fill()
    rounded(c, 4, 2, w - 8, h - 12, 40)
    c.set_source(vertical(c, 0, h, CREAM_TOP, CREAM_BOTTOM))
    c.fill_preserve()
    c.set_source_rgba(*BROWN)
    c.set_line_width(rim)
    c.stroke()


def fold_panel():
    """The plate of the fold-out buttons, opening upwards from the "more" button."""
    w, h = 170, 360
    s, c = surface(w, h)
    cream_body(c, w, h, 6)
    return s


def message_panel():
    """A small panel for messages, in the style of the store's."""
    w, h = 600, 460
    s, c = surface(w, h)
    cream_body(c, w, h, 8)
    rounded(c, 30, 26, w - 60, 90, 28)
    c.set_source(vertical(c, 26, 116, SKY_TOP, SKY_BOTTOM))
    c.fill_preserve()
    c.set_source_rgba(*rgb("#1B5CAB"))
    c.set_line_width(4)
    c.stroke()
    for x, y, size in ((64, 70, 11), (w - 70, 56, 9)):
        sparkle(c, x, y, size, 0.85)
    return s


def language_button(selected):
    """A language's button: cream when not chosen, green with a tick when chosen."""
    w, h = 290, 88
    s, c = surface(w, h)
    if selected:
        pill(c, 3, 3, w - 6, h - 5, GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE)
        c.arc(w - 40, h / 2.0 - 3, 19, 0, 2 * math.pi)
        c.set_source_rgba(1, 1, 1, 1)
        c.fill()
        c.set_source_rgba(*GREEN_EDGE)
        c.set_line_width(6)
        c.set_line_cap(cairo.LINE_CAP_ROUND)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.move_to(w - 50, h / 2.0 - 3)
        c.line_to(w - 42, h / 2.0 + 5)
        c.line_to(w - 29, h / 2.0 - 11)
        c.stroke()
    else:
        pill(c, 3, 3, w - 6, h - 5, rgb("#FFFFFF"), rgb("#FFF1D1"), BROWN, gloss=0.2)
    return s


def sky_with_clouds(w, h, clouds, sparkles):
    """A sunny sky over hills, with clouds (centre x, centre y, radius) and a few sparkles."""
    s, c = surface(w, h)
    landscape(c, 0, 0, w, h, rgb("#5FB4FF"), rgb("#CDEBFF"), rgb("#FFE27A"))
    for cx, cy, r in clouds:
        c.arc(cx, cy, r, 0, 2 * math.pi)
        c.set_source_rgba(1, 1, 1, 0.9)
        c.fill()
    for x, y, size in sparkles:
        sparkle(c, x, y, size, 0.8)
    return s


def home_background():
    """The home screen behind its controls: a sunny sky over hills, with a few clouds."""
    return sky_with_clouds(750, 1334,
                           ((110, 560, 44), (170, 544, 58), (236, 562, 40), (520, 700, 36),
                            (572, 686, 50), (626, 704, 34)),
                           ((90, 330, 12), (660, 300, 10), (610, 520, 8), (140, 760, 9)))


# ---- the game scene: its panels, buttons, bars, markers and the guide's icons -----------------

GREY_TOP = rgb("#C9CED6")
GREY_BOTTOM = rgb("#8A919C")
GREY_EDGE = rgb("#5A616C")
SKY_EDGE = rgb("#1B4F9C")
NIGHT = rgb("#0E1A33")

# Each panel of the game scene at the size it is shown (game/scenes/GameScene.cpp and
# GameTemplates.cpp have the same sizes): those with a title carry the header band.
GAME_PANELS = {
    "pause_panel": (600, 560, True),
    "over_panel": (600, 460, True),
    "finished_panel": (620, 600, True),
    "continue_panel": (620, 620, False),
    "no_pictures_panel": (620, 440, False),
    "no_coins_panel": (620, 500, False),
    "guide_panel": (640, 800, True),
    "rate_panel": (640, 760, False),
}
# The pill buttons of the panels, one per role.
PANEL_BUTTON = (460, 100)
PANEL_BUTTON_FACES = {
    "orange": (ORANGE_TOP, ORANGE_BOTTOM, ORANGE_EDGE),
    "green": (GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE),
    "blue": (SKY_TOP, SKY_BOTTOM, SKY_EDGE),
    "grey": (GREY_TOP, GREY_BOTTOM, GREY_EDGE),
}


def cream_panel(w, h, header):
    """A panel in the style of the store's: cream, a brown rim, a faint dotted pattern, and for a
    panel with a title the sky-blue header band."""
    s, c = surface(w, h)
    cream_body(c, w, h, 8)
    first_row = 140 if header else 40
    for row in range(first_row, h - 30, 36):
        for col in range(40 + (row // 36 % 2) * 18, w - 30, 36):
            c.arc(col, row, 2.2, 0, 2 * math.pi)
            c.set_source_rgba(*BROWN[:3], 0.08)
            c.fill()
    if header:
        rounded(c, 30, 26, w - 60, 90, 28)
        c.set_source(vertical(c, 26, 116, SKY_TOP, SKY_BOTTOM))
        c.fill_preserve()
        c.set_source_rgba(*rgb("#1B5CAB"))
        c.set_line_width(4)
        c.stroke()
        rounded(c, 52, 32, w - 104, 32, 16)
        c.set_source_rgba(1, 1, 1, 0.22)
        c.fill()
        for x, y, size in ((64, 70, 11), (w - 70, 56, 9)):
            sparkle(c, x, y, size, 0.85)
    else:
        for x, y, size in ((34, 34, 12), (w - 36, h - 40, 10)):
            sparkle(c, x, y, size, 0.9, GOLD_DEEP)
    return s


def panel_button(face):
    w, h = PANEL_BUTTON
    top, bottom, edge = PANEL_BUTTON_FACES[face]
    s, c = surface(w, h)
    pill(c, 3, 3, w - 6, h - 5, top, bottom, edge)
    return s


def item_button():
    """A help item's button: an orange plate with room for the icon at the left and the price at
    the right."""
    w, h = 270, 96
    s, c = surface(w, h)
    pill(c, 3, 3, w - 6, h - 5, ORANGE_TOP, ORANGE_BOTTOM, ORANGE_EDGE)
    return s


def item_icon(kind):
    """The white mark of a help item, on a round plate of the button's darker orange."""
    size = 60
    s, c = surface(size, size)
    m = size / 2.0
    c.arc(m, m, 28, 0, 2 * math.pi)
    c.set_source_rgba(*ORANGE_EDGE[:3], 0.55)
    c.fill()
    c.set_source_rgba(1, 1, 1, 1)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    if kind == "time":
        # A stopwatch: the dial, the crown and a hand.
        c.set_line_width(4.5)
        c.arc(m, m + 3, 16, 0, 2 * math.pi)
        c.stroke()
        c.rectangle(m - 4, m - 20, 8, 6)
        c.fill()
        c.move_to(m, m + 3)
        c.line_to(m, m - 7)
        c.move_to(m, m + 3)
        c.line_to(m + 8, m + 7)
        c.stroke()
    else:
        # A magnifying glass.
        c.set_line_width(5)
        c.arc(m - 4, m - 4, 12, 0, 2 * math.pi)
        c.stroke()
        c.set_line_width(7)
        c.move_to(m + 5, m + 5)
        c.line_to(m + 15, m + 15)
        c.stroke()
        c.arc(m - 8, m - 8, 4, 0, 2 * math.pi)
        c.set_source_rgba(1, 1, 1, 0.6)
        c.fill()
    return s


def pause_button():
    """The game's pause control, a round button in the style of the sound switch."""
    s, c = surface(88, 88)
    round_base(c, 44, 40, 34, SKY_TOP, SKY_BOTTOM, 10, 78)
    c.arc(44, 32, 24, math.pi * 1.1, math.pi * 1.9)
    c.set_source_rgba(1, 1, 1, 0.22)
    c.set_line_width(7)
    c.stroke()
    for x in (31, 49):
        rounded(c, x, 27, 9, 34, 4)
        c.set_source_rgba(1, 1, 1, 1)
        c.fill()
    return s


def label_plate():
    """The dark plate under the stage's name and the found counter."""
    w, h = 250, 64
    s, c = surface(w, h)
    dark_plate(c, 2, 4, w - 4, h - 8)
    return s


def time_bar_back():
    """The trough of the time bar."""
    w, h = 608, 40
    s, c = surface(w, h)
    rounded(c, 2, 2, w - 4, h - 4, (h - 4) / 2)
    c.set_source_rgba(*NIGHT[:3], 0.85)
    c.fill_preserve()
    c.set_source_rgba(1, 1, 1, 0.6)
    c.set_line_width(3)
    c.stroke()
    return s


def time_bar_fill():
    """The time left: a glossy green band (the bar scales it from its left end)."""
    w, h = 600, 30
    s, c = surface(w, h)
    rounded(c, 1, 1, w - 2, h - 2, (h - 2) / 2)
    c.set_source(vertical(c, 1, h - 1, GREEN_TOP, GREEN_BOTTOM))
    c.fill()
    rounded(c, 10, 4, w - 20, 9, 4.5)
    c.set_source_rgba(1, 1, 1, 0.35)
    c.fill()
    return s


FOUND = rgb("#33F259")
MISS = rgb("#FF3838")


def ring(size, thickness):
    """The found marker: a bright green band with a dark outline that shows on light pictures."""
    s, c = surface(size, size)
    m = size / 2.0
    outer = m - 2
    c.arc(m, m, outer - thickness / 2.0, 0, 2 * math.pi)
    c.set_source_rgba(0.05, 0.1, 0.05, 0.9)
    c.set_line_width(thickness + 4)
    c.stroke()
    c.arc(m, m, outer - thickness / 2.0, 0, 2 * math.pi)
    c.set_source_rgba(*FOUND)
    c.set_line_width(thickness)
    c.stroke()
    return s


def cross(size, thickness):
    """The miss marker: a red cross with a dark rim."""
    s, c = surface(size, size)
    reach = size / 2.0 - thickness / 2.0 - 2
    m = size / 2.0
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    for colour, width in (((0.1, 0.02, 0.02, 0.9), thickness + 4), (MISS, thickness)):
        c.move_to(m - reach * 0.7071, m - reach * 0.7071)
        c.line_to(m + reach * 0.7071, m + reach * 0.7071)
        c.move_to(m + reach * 0.7071, m - reach * 0.7071)
        c.line_to(m - reach * 0.7071, m + reach * 0.7071)
        c.set_source_rgba(*colour)
        c.set_line_width(width)
        c.stroke()
    return s


def guide_zoom():
    """The guide's zoom mark: a magnifying glass with a plus, on a sky-blue disc."""
    s, c = surface(96, 96)
    c.arc(48, 48, 44, 0, 2 * math.pi)
    c.set_source(vertical(c, 4, 92, SKY_TOP, SKY_BOTTOM))
    c.fill_preserve()
    c.set_source_rgba(*SKY_EDGE)
    c.set_line_width(3)
    c.stroke()
    c.set_source_rgba(1, 1, 1, 1)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_width(6)
    c.arc(42, 42, 18, 0, 2 * math.pi)
    c.stroke()
    c.set_line_width(9)
    c.move_to(56, 56)
    c.line_to(70, 70)
    c.stroke()
    c.set_line_width(5)
    c.move_to(33, 42)
    c.line_to(51, 42)
    c.move_to(42, 33)
    c.line_to(42, 51)
    c.stroke()
    return s


def home_background_wide():
    """The home screen's sky and hills for a screen lying on its side."""
    return sky_with_clouds(1334, 750,
                           ((170, 250, 40), (226, 236, 52), (286, 252, 36), (960, 330, 32),
                            (1006, 318, 44), (1054, 332, 30)),
                           ((120, 120, 12), (1200, 110, 10), (760, 180, 8), (420, 320, 9)))


PICTURES = {
    "store_panel": store_panel,
    "balance_bar": balance_bar,
    "pack_card": pack_card,
    "coins_30": lambda: coins_pile(1),
    "coins_70": lambda: coins_pile(2),
    "coins_150": lambda: coins_pile(3),
    "coins_320": lambda: coins_pile(4),
    "coin_icon": coin_icon,
    **{f"coin_shine_{i}": (lambda i=i: coin_shine(i)) for i in range(SHINE_FRAMES)},
    "price_button": price_button,
    "video_button": video_button,
    "play_icon": play_icon,
    "close_button": close_button,
    "tip_bubble": tip_bubble,
    "spinner": spinner,
    "loading_plate": loading_plate,
    "banner": banner,
    "screen_ad": screen_ad,
    "reward_ad": reward_ad,
    "counter_plate": counter_plate,
    "sound_on": lambda: round_switch("sound", True),
    "sound_off": lambda: round_switch("sound", False),
    "music_on": lambda: round_switch("music", True),
    "music_off": lambda: round_switch("music", False),
    "blue_button": blue_button,
    "roulette_wheel": roulette_wheel,
    "roulette_rim": roulette_rim,
    "roulette_pointer": roulette_pointer,
    "roulette_hub": roulette_hub,
    "green_button": green_button,
    "play_button": play_button,
    "store_icon": lambda: home_icon("store"),
    "rate_icon": lambda: home_icon("rate"),
    "language_icon": lambda: home_icon("language"),
    "more_icon": lambda: home_icon("more"),
    "no_ads_icon": lambda: home_icon("no_ads"),
    "restore_icon": lambda: home_icon("restore"),
    "fold_panel": fold_panel,
    "message_panel": message_panel,
    "language_normal": lambda: language_button(False),
    "language_selected": lambda: language_button(True),
    "home_background": home_background,
    "home_background_wide": home_background_wide,
    **{name: (lambda w=w, h=h, t=t: cream_panel(w, h, t)) for name, (w, h, t) in GAME_PANELS.items()},
    **{f"button_{face}": (lambda face=face: panel_button(face)) for face in PANEL_BUTTON_FACES},
    "item_button": item_button,
    "time_icon": lambda: item_icon("time"),
    "reveal_icon": lambda: item_icon("reveal"),
    "pause_button": pause_button,
    "label_plate": label_plate,
    "time_bar_back": time_bar_back,
    "time_bar_fill": time_bar_fill,
    "found_ring": lambda: ring(120, 9),
    "miss_cross": lambda: cross(90, 15),
    "guide_find": lambda: ring(96, 9),
    "guide_miss": lambda: cross(96, 16),
    "guide_zoom": guide_zoom,
}


def rgba(s):
    """The surface as straight-alpha RGBA rows, top first: Cairo's own PNG writer's arithmetic
    (a channel c of alpha a becomes (c * 255 + a / 2) / a), so the pixels are those the PNG
    files held."""
    s.flush()
    w, h, stride = s.get_width(), s.get_height(), s.get_stride()
    data = numpy.frombuffer(bytes(s.get_data()), dtype=numpy.uint8).reshape(h, stride)
    bgra = data[:, :w * 4].reshape(h, w, 4).astype(numpy.uint32)
    alpha = bgra[:, :, 3]
    safe = numpy.maximum(alpha, 1)
    out = numpy.zeros((h, w, 4), dtype=numpy.uint8)
    for target, source in ((0, 2), (1, 1), (2, 0)):
        straight = (bgra[:, :, source] * 255 + safe // 2) // safe
        out[:, :, target] = numpy.where(alpha == 0, 0, straight).astype(numpy.uint8)
    out[:, :, 3] = alpha.astype(numpy.uint8)
    return out


def picture_image(pixels):
    image = Image.fromarray(pixels, "RGBA")
    return image.convert("RGB") if bool((pixels[:, :, 3] == 255).all()) else image


# Stored as JPEG; every other picture is lossless WebP.
JPEG_PICTURES = {"home_background", "home_background_wide"}
JPEG_QUALITY = 92
# How far a committed JPEG's pixels may lie from the generator's: the mean difference per
# channel, and the difference that no more than one sample in a thousand exceeds.
JPEG_MEAN_ERROR = 1.0
JPEG_RARE_ERROR = 16


def jpeg_close(committed, pixels):
    if committed.shape[:2] != pixels.shape[:2]:
        return False
    difference = numpy.abs(committed[:, :, :3].astype(int) - pixels[:, :, :3].astype(int))
    return (difference.mean() <= JPEG_MEAN_ERROR
            and numpy.percentile(difference, 99.9) <= JPEG_RARE_ERROR)


def committed_rgba(path):
    with Image.open(path) as image:
        return numpy.asarray(image.convert("RGBA"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed pictures instead of writing them")
    parser.add_argument("--out-dir", default=OUT_DIR)
    args = parser.parse_args()
    os.makedirs(args.out_dir, exist_ok=True)
    differing = []
    for name, draw in PICTURES.items():
        jpeg = name in JPEG_PICTURES
        path = os.path.join(args.out_dir, name + (".jpg" if jpeg else ".webp"))
        pixels = rgba(draw())
        if args.check:
            # Pixels, not file bytes: another libwebp may pack the same picture differently.
            try:
                committed = committed_rgba(path)
            except OSError:
                differing.append(name)
                continue
            same = (jpeg_close(committed, pixels) if jpeg else
                    committed.shape == pixels.shape and numpy.array_equal(committed, pixels))
            if not same:
                differing.append(name)
        elif jpeg:
            Image.fromarray(pixels[:, :, :3], "RGB").save(path, "JPEG", quality=JPEG_QUALITY,
                                                          subsampling=0, optimize=True)
        else:
            # Lossless, and `exact` keeps the colour of transparent pixels as drawn (0).
            picture_image(pixels).save(path, "WEBP", lossless=True, quality=100, method=6,
                                       exact=True)
    if differing:
        print("pictures that differ from the generator: " + ", ".join(differing), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
