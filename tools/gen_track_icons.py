#!/usr/bin/env python3
"""Builds the track icons of the track selection under resources/texture/icons/: one picture
per row of the standard track table (its LevelIconName, lower case), 256 x 160 RGBA.

Each icon is the track's sky (day or night) over its ground, with the circuit drawn as a
closed road loop of the track's own shape, and an arrow that shows the driving direction
(reversed rows point the other way).

The output is deterministic: run from anywhere with python3 tools/gen_track_icons.py
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gen_decals import write_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "resources", "texture", "icons")
LEVELS = os.path.join(ROOT, "resources", "configs", "matchconfig", "standardlevelconfig.json")
W, H = 256, 160

# The look of each place: sky top, sky bottom, ground, road, and the loop's shape terms
# (radius x, radius y, wobble amplitude, wobble count).
PLACES = {
    "Downtown": ((70, 110, 170), (170, 190, 215), (90, 92, 98), (40, 40, 44), (80, 42, 0.18, 4)),
    "Harbour": ((60, 120, 180), (180, 210, 230), (60, 100, 140), (45, 45, 50), (86, 38, 0.10, 3)),
    "Coast": ((80, 150, 210), (230, 220, 180), (200, 180, 120), (50, 50, 55), (90, 36, 0.22, 2)),
    "Industrial": ((120, 120, 110), (190, 180, 150), (110, 100, 85), (45, 42, 40), (78, 44, 0.12, 6)),
    "Mountain": ((90, 140, 200), (200, 215, 225), (80, 120, 70), (55, 52, 50), (84, 40, 0.28, 5)),
    "Night": ((10, 12, 40), (50, 30, 80), (30, 30, 45), (20, 20, 26), (82, 40, 0.16, 4)),
}


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def loop_points(shape, steps=360):
    rx, ry, wobble, count = shape
    points = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        r = 1 + wobble * math.sin(count * t)
        points.append((W / 2 + rx * r * math.cos(t), H / 2 + 12 + ry * r * math.sin(t)))
    return points


def dist_to_loop(x, y, points):
    best = 1e9
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        dx, dy = bx - ax, by - ay
        length = dx * dx + dy * dy
        t = 0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
        px, py = ax + t * dx, ay + t * dy
        best = min(best, (x - px) ** 2 + (y - py) ** 2)
    return math.sqrt(best)


def place_of(icon_name):
    for place in PLACES:
        if place in icon_name:
            return place
    return "Downtown"


def render(icon_name, reverse, night):
    sky_top, sky_bottom, ground, road, shape = PLACES["Night" if night else place_of(icon_name)]
    if night:
        shape = PLACES[place_of(icon_name)][4]
    points = loop_points(shape, 120)
    horizon = 46
    # The arrow sits on the loop's top, pointing along the driving direction.
    ax, ay = W / 2, H / 2 + 12 - shape[1]
    direction = -1 if reverse else 1
    pixels = []
    for y in range(H):
        row = []
        for x in range(W):
            if y < horizon:
                c = lerp(sky_top, sky_bottom, y / horizon)
            else:
                c = lerp(ground, tuple(v // 2 for v in ground), (y - horizon) / (H - horizon))
            if y >= horizon - 14:
                d = dist_to_loop(x, y, points)
                if d < 7:
                    c = road
                    if d < 1.0:
                        c = (230, 230, 230)
                elif d < 9:
                    c = (200, 60, 50)
            # Arrow: a small triangle on the top straight.
            u, v = (x - ax) * direction, y - ay
            if -10 <= u <= 10 and abs(v) <= (10 - u) * 0.6 and u >= -10:
                c = (255, 210, 60)
            row.append(c + (255,))
        pixels.append(row)
    return pixels


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(LEVELS, encoding="utf-8") as f:
        levels = json.load(f)
    for level in levels:
        name = level["LevelIconName"]
        write_png(os.path.join(OUT, name.lower() + ".png"), W, H, render(name, level["IsReverse"], level["IsNight"]))


if __name__ == "__main__":
    main()
