#!/usr/bin/env python3
"""Draws the decal pictures under resources/texture/decals/: every picture that a group of
configs/decalsconfig.json names, and "selectDecal", the frame the decal editor lays over the
selected decal.

Each picture is an RGBA PNG with a transparent border at least two pixels wide: a decal's mesh
is made of whole car triangles that reach past the decal's rectangle, so the picture is drawn
clamped and must fade to nothing at its edges. Pictures of groups that can be coloured are white
(the decal material tints them); the others carry their own colours. Sizes set the aspect of
groups without a group aspect (width / height); pictures of the others match their group's.

Shapes are drawn as coverage functions over the picture (u and v from 0 to 1, v up), sampled
4 x 4 per pixel. The output is deterministic and written with zlib only.

Run from anywhere: python3 tools/gen_decals.py
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from genlib import RGBA, png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
OUT = os.path.join(ROOT, "texture", "decals")
CONFIG = os.path.join(ROOT, "configs", "decalsconfig.json")
SAMPLES = 4
BORDER = 2

WHITE = (255, 255, 255)


# --- PNG ------------------------------------------------------------------------------------

def write_png(path, width, height, pixels):
    """pixels: rows from the top, each a list of (r, g, b, a)."""
    with open(path, "wb") as f:
        f.write(png(width, height, RGBA, lambda x, y: pixels[y][x]))


def render(width, height, paint):
    """paint(u, v) -> (r, g, b, a) with a in 0..1, or None; sampled and averaged per pixel."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if x < BORDER or y < BORDER or x >= width - BORDER or y >= height - BORDER:
                row.append((0, 0, 0, 0))
                continue
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    u = (x + (sx + 0.5) / SAMPLES) / width
                    v = 1 - (y + (sy + 0.5) / SAMPLES) / height
                    c = paint(u, v)
                    if c is None:
                        continue
                    r, g, b, a = c
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha * 255)))
        rows.append(row)
    return rows


def solid(inside, color=WHITE):
    return lambda u, v: (color[0], color[1], color[2], 1.0) if inside(u, v) else None


def layers(*parts):
    """The first part that covers a point wins."""
    def paint(u, v):
        for p in parts:
            c = p(u, v)
            if c is not None:
                return c
        return None
    return paint


# --- Shapes (u, v in 0..1; m is the margin kept clear inside the border) ------------------------

def in_polygon(u, v, points):
    inside = False
    n = len(points)
    for i in range(n):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % n]
        if (y1 > v) != (y2 > v) and u < (x2 - x1) * (v - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside


def rounded_box(u, v, x0, y0, x1, y1, r, aspect=1.0):
    """Inside a box with round corners; r in v units, u scaled by aspect."""
    cx = min(max(u, x0 + r / aspect), x1 - r / aspect)
    cy = min(max(v, y0 + r), y1 - r)
    return x0 <= u <= x1 and y0 <= v <= y1 and ((u - cx) * aspect) ** 2 + (v - cy) ** 2 <= r * r


def star(u, v, points=5, outer=0.44, inner=0.18):
    pts = []
    for i in range(points * 2):
        radius = outer if i % 2 == 0 else inner
        a = math.pi / 2 + i * math.pi / points
        pts.append((0.5 + radius * math.cos(a), 0.5 + radius * math.sin(a)))
    return in_polygon(u, v, pts)


def basic(name):
    if name == "Basic_Stripe01":
        return 256, 64, solid(lambda u, v: 0.08 < u < 0.92 and (0.2 < v < 0.42 or 0.58 < v < 0.8))
    if name == "Basic_Stripe02":
        return 256, 64, solid(lambda u, v: rounded_box(u, v, 0.06, 0.25, 0.94, 0.75, 0.25, 4.0))
    if name == "Basic_Circle":
        return 128, 128, solid(lambda u, v: 0.28 ** 2 < (u - 0.5) ** 2 + (v - 0.5) ** 2 < 0.44 ** 2)
    if name == "Basic_Star":
        return 128, 128, solid(lambda u, v: star(u, v))
    if name == "Basic_Arrow":
        return 128, 64, solid(lambda u, v: in_polygon(u, v, [(0.06, 0.38), (0.6, 0.38), (0.6, 0.15), (0.94, 0.5),
                                                              (0.6, 0.85), (0.6, 0.62), (0.06, 0.62)]))
    if name == "Basic_Chevron":
        return 128, 64, solid(lambda u, v: in_polygon(u, v, [(0.08, 0.12), (0.35, 0.12), (0.92, 0.5), (0.35, 0.88),
                                                              (0.08, 0.88), (0.62, 0.5)]))
    if name == "Basic_Lightning":
        return 64, 128, solid(lambda u, v: in_polygon(u, v, [(0.62, 0.95), (0.18, 0.45), (0.48, 0.45), (0.3, 0.05),
                                                              (0.84, 0.58), (0.52, 0.58), (0.78, 0.95)]))
    if name == "Basic_Checker":
        return 128, 128, solid(lambda u, v: 0.06 < u < 0.94 and 0.06 < v < 0.94 and
                               (int((u - 0.06) / 0.11) + int((v - 0.06) / 0.11)) % 2 == 0)
    raise KeyError(name)


def flame(index):
    """Tongues of flame licking towards +u from a rounded root; each picture a different rhythm."""
    tongues = 3 + index % 3
    phase = index * 0.9

    def inside(u, v):
        if not 0.04 < u < 0.96 or not 0.06 < v < 0.94:
            return False
        # The root: a rounded end that the tongues grow out of.
        if (u - 0.14) ** 2 * 6 + (v - 0.5) ** 2 < 0.09:
            return True
        for k in range(tongues):
            start = 0.2 + 0.6 * (k + 0.5) / tongues
            length = 0.55 + 0.35 * ((k * 37 + index * 11) % 7) / 6
            if u > length:
                continue
            t = u / length
            # The tongues fan out a little towards their tips and wave.
            centre = 0.5 + (start - 0.5) * (0.6 + 0.4 * t) + 0.06 * math.sin(u * 12 + k * 1.7 + phase) * t
            width = 0.13 * (1 - t) ** 0.8 + 0.008
            if abs(v - centre) < width:
                return True
        return False

    return 256, 96, solid(inside)


def tribal(index):
    """Mirrored curved blades, each picture a different curl."""
    curl = 1.6 + 0.35 * index
    blades = 2 + index % 3

    def inside(u, v):
        x = abs(u - 0.5) * 2  # mirrored about the middle
        y = v
        if not 0.04 < x < 0.94 or not 0.08 < y < 0.92:
            return False
        for k in range(blades):
            offset = (k + 1) / (blades + 1)
            spine = offset + 0.28 * math.sin(x * curl + k)
            thickness = 0.07 * (1 - x) + 0.015
            if abs(y - spine) < thickness:
                return True
        return x < 0.12 and abs(y - 0.5) < 0.3

    return 192, 96, solid(inside)


# Seven segments: a top, b top right, c bottom right, d bottom, e bottom left, f top left, g middle.
DIGITS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc",
          "7": "abc", "8": "abcdefg", "9": "abcdfg"}


def number(digit):
    segments = DIGITS[digit]
    t = 0.11  # stroke, in u

    def inside(u, v):
        x0, x1, y0, y1, ym = 0.16, 0.84, 0.1, 0.9, 0.5
        tv = t * 0.75  # the same stroke in v on a 3:4 picture
        parts = {
            "a": x0 <= u <= x1 and y1 - tv <= v <= y1,
            "d": x0 <= u <= x1 and y0 <= v <= y0 + tv,
            "g": x0 <= u <= x1 and abs(v - ym) <= tv / 2,
            "f": x0 <= u <= x0 + t and ym <= v <= y1,
            "e": x0 <= u <= x0 + t and y0 <= v <= ym,
            "b": x1 - t <= u <= x1 and ym <= v <= y1,
            "c": x1 - t <= u <= x1 and y0 <= v <= ym,
        }
        return any(parts[s] for s in segments)

    return 96, 128, solid(inside)


# A 5 x 7 font for the sponsors' names, rows from the top.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01110"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
}


def text_cover(word, x0, y0, x1, y1):
    """Whether (u, v) falls on a lit cell of the word laid out in the box."""
    cells = len(word) * 6 - 1

    def inside(u, v):
        if not (x0 <= u < x1 and y0 <= v < y1):
            return False
        cx = int((u - x0) / (x1 - x0) * cells)
        cy = int((y1 - v) / (y1 - y0) * 7)
        letter, column = divmod(cx, 6)
        if column == 5 or letter >= len(word) or cy > 6:
            return False
        return FONT[word[letter]][cy][column] == "1"

    return inside


SPONSORS = {
    "Sponsor_Oil": ("OIL", (20, 20, 24), (250, 200, 30)),
    "Sponsor_Tyres": ("TYRES", (30, 30, 30), (240, 240, 240)),
    "Sponsor_Brakes": ("BRAKES", (200, 30, 30), (255, 255, 255)),
    "Sponsor_Energy": ("ENERGY", (40, 180, 60), (255, 255, 255)),
    "Sponsor_Parts": ("PARTS", (30, 80, 200), (255, 210, 40)),
    "Sponsor_Radio": ("RADIO", (240, 120, 20), (20, 20, 20)),
}


def sponsor(name):
    word, back, front = SPONSORS[name]
    letters = text_cover(word, 0.12, 0.3, 0.88, 0.72)
    badge = lambda u, v: rounded_box(u, v, 0.04, 0.1, 0.96, 0.9, 0.2, 256 / 96)
    rim = lambda u, v: badge(u, v) and not rounded_box(u, v, 0.06, 0.16, 0.94, 0.84, 0.16, 256 / 96)
    return 256, 96, layers(solid(rim, front), solid(letters, front), solid(badge, back))


FLAGS = {
    "Flag_Red": [(220, 30, 30)],
    "Flag_Blue": [(30, 70, 200)],
    "Flag_Green": [(30, 160, 60)],
    "Flag_Yellow": [(250, 210, 30)],
}


def flag(name):
    field = lambda u, v: 0.05 < u < 0.95 and 0.08 < v < 0.92
    if name == "Flag_Checkered":
        def paint(u, v):
            if not field(u, v):
                return None
            dark = (int((u - 0.05) / 0.09) + int((v - 0.08) / 0.12)) % 2 == 0
            return (20, 20, 20, 1.0) if dark else (250, 250, 250, 1.0)
        return 192, 128, paint
    if name == "Flag_Stripes":
        colours = [(220, 30, 30), (250, 250, 250), (30, 70, 200)]
        def paint(u, v):
            if not field(u, v):
                return None
            c = colours[min(2, int((v - 0.08) / (0.84 / 3)))]
            return (c[0], c[1], c[2], 1.0)
        return 192, 128, paint
    colour = FLAGS[name][0]
    return 192, 128, solid(field, colour)


def select_frame():
    """Dashed corners around the whole picture: laid over the selected decal."""
    def inside(u, v):
        edge = min(u, v, 1 - u, 1 - v)
        if not 0.02 < edge < 0.07:
            return False
        along = u if min(v, 1 - v) < min(u, 1 - u) else v
        return int(along * 10) % 2 == 0
    return 128, 128, solid(inside, (255, 230, 60))


def picture(name):
    if name.startswith("Basic_"):
        return basic(name)
    if name.startswith("Flame"):
        return flame(int(name[5:]) - 1)
    if name.startswith("Tribal"):
        return tribal(int(name[6:]) - 1)
    if name.startswith("Number"):
        return number(name[6:])
    if name.startswith("Sponsor_"):
        return sponsor(name)
    if name.startswith("Flag_"):
        return flag(name)
    raise KeyError("no drawing for decal " + name)


def main():
    with open(CONFIG, encoding="utf-8") as f:
        groups = json.load(f)
    names = [name for group in groups for name in group["DecalList"]] + ["selectDecal"]
    os.makedirs(OUT, exist_ok=True)
    made = set()
    for name in names:
        width, height, paint = select_frame() if name == "selectDecal" else picture(name)
        file = name.lower() + ".png"
        write_png(os.path.join(OUT, file), width, height, render(width, height, paint))
        made.add(file)
    for stale in sorted(set(os.listdir(OUT)) - made):
        os.remove(os.path.join(OUT, stale))
    print("wrote %d decal pictures to %s" % (len(made), os.path.relpath(OUT)))


if __name__ == "__main__":
    main()
