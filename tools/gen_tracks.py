#!/usr/bin/env python3
"""Builds the race tracks from the short descriptions in tools/tracks/*.json.

For every description it writes:
  - resources/scenes/<name>.scene.json  the level scene: LevelInfo on the root, the waypoint
                                        circuit (each waypoint's scale is [road width, lanes, 1]),
                                        the numbered checkpoint triggers, the road obstacles, the
                                        level sections and their gates, the level-of-detail list,
                                        the sky dome, the sun and the render settings, and the
                                        colliders of the road (layer 16) and the walls (layer 11);
  - resources/tracks/meshes/<name>_*.glb   road, kerbs and walls, terrain, and one scenery mesh
                                        per section (and one of small props, for the LOD list);
  - resources/tracks/sky/<name>.cubemap.json, materials/<name>_sky*.mat.json, textures/<name>_sky.png;
and, shared: the road and palette materials and textures, the build list
(resources/scenes/build.json: loader, garage, then the tracks by their "scene" index) and the
track table Configs/MatchConfig/StandardLevelConfig, whose rows come from the descriptions'
"rows" (the track number is the row's "track"; start and end checkpoint, IsReverse, SceneIndex
and a Time fitted to the race are filled in here), and the same fields of the story chapters'
copies of those rows (Configs/MatchConfig/storyconfig).

A description (all lengths in metres, plan coordinates [x, z]: x right, z forward):
  "name", "scene" (build index >= 2), "style" (the scenery: downtown, harbour, coast,
  industrial, mountain or night), "night", "seed",
  "width", "lanes"                  the defaults of every corner,
  "corners": [{"at": [x, z], "r": 40, "y": 0, "width": 13, "lanes": 3}, ...]
        a closed polygon in driving order; each corner is rounded by an arc of radius "r"
        (a corner without a turn only carries a height, width or lane count). The road keeps a
        corner's width and lanes on its arc and changes them on the straights between; heights
        ease from corner to corner (a corner without "y" takes no part). Waypoint 0 sits in the
        middle of the straight from corner 0 to corner 1; the loop closes there (the seam);
  "checkpoints": count, spread over the loop between "race": [from, to] (metres from the seam,
        a negative "to" counting back from the end), each moved to the middle of a segment where
        its progress is exact;
  "obstacles": [{"s": metres, "offset": way offset of the centre, "kind": barrier|cones|
        container|rocks|van}, ...];
  "rows": [{"track": n, "reverse": false, "traffic": pattern, ...the LevelData fields that are
        not derived}, ...];  a reverse row starts at the last checkpoint and ends at the first;
  "sky": {"top", "horizon", "bottom"}, "sun": {"rotation", "color", "intensity"}, "ambient",
  "fog": {...SceneRenderSettings fog fields}, "viewDistance".

Everything is rounded (positions to the centimetre) and nothing depends on dictionary or file
order, so the same descriptions give the same bytes. --check regenerates into a temporary folder
and compares with the committed files instead of writing.

Run from anywhere: python3 tools/gen_tracks.py [--check]
"""

import json
import math
import os
import shutil
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# Suffixed names: "sub" and friends are common local names in this file.
from genlib import RGB, png  # noqa: E402
from genlib import add as add3, cross as cross3, dot as dot3, magnitude as len3, mul as mul3, norm as norm3, sub as sub3  # noqa: E402,E501

TOOLS = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(TOOLS, ".."))
DESCRIPTIONS = os.path.join(TOOLS, "tracks")

ROAD_LAYER = 16
WALL_LAYER = 11

MESH_DIR = "Tracks/Meshes/"
MAT_DIR = "Tracks/Materials/"
TEX_DIR = "Tracks/Textures/"
SKY_DIR = "Tracks/Sky/"
PROP_DIR = "Tracks/Props/"

STRAIGHT_STEP = 14.0     # longest segment on a straight
ARC_TURN = 4.0           # degrees of heading change per segment at most on an arc
SHOULDER = 1.0           # kerb and run-off between the road edge and the wall
WALL_THICK = 0.6
WALL_HEIGHT = 1.1
SECTION_LENGTH = 400.0
CAR_WIDTH = 2.4          # the widest car (the traffic truck)
COUNTDOWN = 3.2
MAX_GRADE = 0.10


def fail(msg):
    sys.exit("gen_tracks: " + msg)


# --- Small maths ------------------------------------------------------------------------------

def rnd(v, d=2):
    r = round(v, d)
    return 0.0 if r == 0 else r


def rnd_list(v, d=2):
    return [rnd(c, d) for c in v]


def length2(a):
    return math.hypot(a[0], a[1])


def norm2(a):
    n = length2(a)
    return (a[0] / n, a[1] / n)


def right2(d):
    """The right-hand side of a plan direction: cross(up, d)."""
    return (d[1], -d[0])


def heading(d):
    """Degrees about y from +z towards +x, the engine's yaw of a forward direction."""
    return math.degrees(math.atan2(d[0], d[1]))


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


class Rng:
    """A small xorshift generator: the same numbers on every machine and Python version."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 1013904223) & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 4294967296.0

    def uniform(self, lo, hi):
        return lo + (hi - lo) * self.next()

    def pick(self, items):
        return items[min(int(self.next() * len(items)), len(items) - 1)]


# --- The centre line --------------------------------------------------------------------------

class Corner:
    def __init__(self, desc, c, index):
        self.index = index
        self.at = (float(c["at"][0]), float(c["at"][1]))
        self.r = float(c.get("r", 0))
        self.y = c.get("y")
        self.width = float(c.get("width", desc["width"]))
        self.lanes = int(c.get("lanes", desc["lanes"]))


class Piece:
    """A straight or an arc of the plan centre line, with the corner that owns its attributes."""

    def __init__(self, kind, start, end, length, corner_from, corner_to, **kw):
        self.kind = kind
        self.start = start
        self.end = end
        self.length = length
        self.corner_from = corner_from
        self.corner_to = corner_to
        self.__dict__.update(kw)

    def point(self, t):
        """Plan position at fraction t of the piece."""
        if self.kind == "straight":
            return (self.start[0] + (self.end[0] - self.start[0]) * t, self.start[1] + (self.end[1] - self.start[1]) * t)
        a = self.h0 + self.turn * t
        d = (math.sin(a), math.cos(a))
        rt = right2(d)
        s = 1.0 if self.turn > 0 else -1.0
        return (self.centre[0] - s * self.r * rt[0], self.centre[1] - s * self.r * rt[1])


def build_pieces(name, corners):
    n = len(corners)
    if n < 3:
        fail("%s: a loop needs at least three corners" % name)
    dirs, lens = [], []
    for i in range(n):
        a, b = corners[i].at, corners[(i + 1) % n].at
        e = (b[0] - a[0], b[1] - a[1])
        if length2(e) < 1:
            fail("%s: corners %d and %d are at one place" % (name, i, (i + 1) % n))
        dirs.append(norm2(e))
        lens.append(length2(e))
    turns, tans = [], []
    for i in range(n):
        din, dout = dirs[i - 1], dirs[i]
        # Positive turns are to the right (clockwise seen from above).
        turn = math.atan2(din[1] * dout[0] - din[0] * dout[1], din[0] * dout[0] + din[1] * dout[1])
        if abs(turn) < 1e-6:
            turn = 0.0
        elif corners[i].r <= 0:
            fail("%s: corner %d turns but has no radius" % (name, i))
        if abs(turn) > math.radians(150):
            fail("%s: corner %d turns %.0f degrees; split a hairpin into two corners" % (name, i, math.degrees(turn)))
        turns.append(turn)
        tans.append(corners[i].r * math.tan(abs(turn) / 2))
    arcs, straights = [], []
    for i in range(n):
        c = corners[i]
        din, dout = dirs[i - 1], dirs[i]
        a = (c.at[0] - din[0] * tans[i], c.at[1] - din[1] * tans[i])
        b = (c.at[0] + dout[0] * tans[i], c.at[1] + dout[1] * tans[i])
        if turns[i] == 0:
            arcs.append(None)
            continue
        s = 1.0 if turns[i] > 0 else -1.0
        rt = right2(din)
        centre = (a[0] + s * c.r * rt[0], a[1] + s * c.r * rt[1])
        arcs.append(Piece("arc", a, b, c.r * abs(turns[i]), i, i, r=c.r, turn=turns[i],
                          h0=math.atan2(din[0], din[1]), centre=centre))
    for i in range(n):
        j = (i + 1) % n
        free = lens[i] - tans[i] - tans[j]
        if free < -1e-6:
            fail("%s: the bends at corners %d and %d overlap (%.1f m short); move them apart or reduce a radius"
                 % (name, i, j, -free))
        if 1e-6 < free < 3:
            fail("%s: corners %d and %d leave a straight of %.2f m; make it 0 or at least 3 m" % (name, i, j, free))
        a = (corners[i].at[0] + dirs[i][0] * tans[i], corners[i].at[1] + dirs[i][1] * tans[i])
        b = (corners[j].at[0] - dirs[i][0] * tans[j], corners[j].at[1] - dirs[i][1] * tans[j])
        straights.append(Piece("straight", a, b, max(free, 0.0), i, j))
    if straights[0].length < 40:
        fail("%s: the straight from corner 0 to corner 1 carries the seam and must be at least 40 m" % name)
    # From the middle of straight 0 round the loop and back to it.
    s0 = straights[0]
    mid = s0.point(0.5)
    pieces = [Piece("straight", mid, s0.end, s0.length / 2, 0, 1, half=1)]
    for k in range(1, n + 1):
        i = k % n
        if arcs[i]:
            pieces.append(arcs[i])
        if i == 0:
            pieces.append(Piece("straight", s0.start, mid, s0.length / 2, 0, 1, half=0))
        elif straights[i].length > 0:
            pieces.append(straights[i])
    return pieces


class Track:
    """The sampled centre line: waypoints with plan distance, height, width and lanes."""

    def __init__(self, desc):
        self.desc = desc
        self.name = desc["name"]
        self.key = self.name.lower()
        self.corners = [Corner(desc, c, i) for i, c in enumerate(desc["corners"])]
        self.pieces = build_pieces(self.name, self.corners)
        self.sample()
        self.cache()

    def sample(self):
        pts = []      # (x, z, plan distance, piece index, fraction)
        s = 0.0
        corner_s = {}
        for k, p in enumerate(self.pieces):
            if p.kind == "arc":
                n = max(int(math.ceil(abs(math.degrees(p.turn)) / ARC_TURN - 1e-9)),
                        int(math.ceil(p.length / STRAIGHT_STEP - 1e-9)), 1)
                corner_s[p.corner_from] = s + p.length / 2
            else:
                n = max(int(math.ceil(p.length / STRAIGHT_STEP - 1e-9)), 1)
            for m in range(n):
                t = m / n
                x, z = p.point(t)
                pts.append((x, z, s + p.length * t, k, t))
            s += p.length
        for c in self.corners:
            if c.index not in corner_s:
                # A corner without a turn sits where the straight leading to it ends (the piece
                # ending at the seam is the only other one that names it).
                acc = 0.0
                for p in self.pieces:
                    acc += p.length
                    if p.kind == "straight" and p.corner_to == c.index and getattr(p, "half", None) != 0:
                        corner_s[c.index] = acc
                        break
        self.plan_length = s
        self.corner_s = corner_s
        self.raw = pts

        # Heights: eased between the corners that give one, in loop order by plan distance.
        keys = sorted((corner_s[c.index], float(c.y)) for c in self.corners if c.y is not None)
        if not keys:
            keys = [(0.0, 0.0)]

        def height(sp):
            if len(keys) == 1:
                return keys[0][1]
            for i in range(len(keys)):
                a, b = keys[i], keys[(i + 1) % len(keys)]
                sa, sb = a[0], b[0]
                if i == len(keys) - 1:
                    sb += s
                x = sp
                if x < keys[0][0]:
                    x += s
                if sa <= x <= sb:
                    return a[1] + (b[1] - a[1]) * smooth((x - sa) / (sb - sa))
            return keys[0][1]

        # Width and lanes: a corner's own on its arc; changed in the middle of each straight.
        def width_lanes(piece, t):
            cf, ct = self.corners[piece.corner_from], self.corners[piece.corner_to]
            if piece.kind == "arc":
                return cf.width, cf.lanes
            # Fraction along the whole straight from corner_from to corner_to.
            if getattr(piece, "half", None) == 1:
                u = 0.5 + 0.5 * t
            elif getattr(piece, "half", None) == 0:
                u = 0.5 * t
            else:
                u = t
            w = cf.width + (ct.width - cf.width) * smooth((u - 1 / 3) * 3)
            if u <= 1 / 3:
                return w, cf.lanes
            if u >= 2 / 3:
                return w, ct.lanes
            # While the width changes, the most lanes that are still 3 m wide.
            most = max(cf.lanes, ct.lanes)
            return w, most if w / most >= 3.0 else min(cf.lanes, ct.lanes)

        self.points = []
        self.widths = []
        self.lanes = []
        self.piece_of = []
        for x, z, sp, k, t in pts:
            w, lanes = width_lanes(self.pieces[k], t)
            self.points.append((rnd(x), rnd(height(sp)), rnd(z)))
            self.widths.append(rnd(w, 2))
            self.lanes.append(lanes)
            self.piece_of.append(k)

    def cache(self):
        """The route arrays as the race code builds them (authored order)."""
        n = len(self.points)
        self.n = n
        self.dist = [0.0] * (n + 1)
        self.wdir = []
        for i in range(n):
            a, b = self.points[i], self.points[(i + 1) % n]
            seg = len3(sub3(b, a))
            if seg < 1e-6:
                fail("%s: waypoints %d and %d are at one place" % (self.name, i, (i + 1) % n))
            self.dist[i + 1] = self.dist[i] + seg
            p, q = self.points[i - 1], self.points[(i + 1) % n]
            d = norm3(sub3(q, p))
            self.wdir.append(norm3(cross3((0.0, 1.0, 0.0), d)))
        self.length = self.dist[n]
        self.length_none_loop = self.dist[n - 1]
        for i in range(n):
            a, b = self.points[i], self.points[(i + 1) % n]
            run = math.hypot(b[0] - a[0], b[2] - a[2])
            if abs(b[1] - a[1]) > MAX_GRADE * run + 0.011:
                fail("%s: the grade after waypoint %d is %.1f %%, above %.0f %%"
                     % (self.name, i, 100 * (b[1] - a[1]) / run, 100 * MAX_GRADE))

    # Route look-ups on the authored order, as the race code does them.
    def segment_at(self, d):
        d = d % self.length
        lo, hi = 0, self.n
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.dist[mid] <= d:
                lo = mid
            else:
                hi = mid
        return lo

    def position(self, d):
        i = self.segment_at(d)
        t = (d % self.length - self.dist[i]) / (self.dist[i + 1] - self.dist[i])
        a, b = self.points[i], self.points[(i + 1) % self.n]
        return add3(a, mul3(sub3(b, a), t))

    def direction(self, i):
        a, b = self.points[i], self.points[(i + 1) % self.n]
        return norm3(sub3(b, a))

    def width_at(self, d):
        i = self.segment_at(d)
        t = (d % self.length - self.dist[i]) / (self.dist[i + 1] - self.dist[i])
        return self.widths[i] + (self.widths[(i + 1) % self.n] - self.widths[i]) * t

    def progress(self, q):
        """BaseCarAI.CalculateProgressDistanceImproved on the authored order; None off the road."""
        best, best_d = -1, -1.0
        qx, qz = q[0], q[2]
        for k in range(self.n):
            e = (k + 1) % self.n
            pk, pe = self.points[k], self.points[e]
            u = (qx - pk[0], 0.0, qz - pk[2])
            w = (qx - pe[0], 0.0, qz - pe[2])
            wk, we = self.wdir[k], self.wdir[e]
            cu = cross3(u, (wk[0], 0.0, wk[2]))
            cw = cross3(w, (we[0], 0.0, we[2]))
            if dot3(cu, cw) < 0:
                m = min(len3(u), len3(w))
                if best_d < 0 or m < best_d:
                    best, best_d = k, m
        if best < 0:
            return None
        e = (best + 1) % self.n
        p = self.points[best]
        return self.dist[best] + dot3((qx - p[0], 0 - p[1], qz - p[2]), norm3(sub3(self.points[e], p)))

    def mid_segment(self, target, avoid=(), min_length=3.0):
        """The middle of the segment nearest to `target` whose middle the progress look-up places
        on that segment. (The look-up measures from height 0, so on a slope it is off by the
        height times the slope's sine: a few decimetres on the hills, nothing on the flat.)"""
        order = sorted(range(self.n - 1), key=lambda i: (abs((self.dist[i] + self.dist[i + 1]) / 2 - target), i))
        for i in order[:120]:
            if i in avoid or self.dist[i + 1] - self.dist[i] < min_length:
                continue
            a, b = self.points[i], self.points[i + 1]
            m = (rnd((a[0] + b[0]) / 2), rnd((a[1] + b[1]) / 2), rnd((a[2] + b[2]) / 2))
            want = (self.dist[i] + self.dist[i + 1]) / 2
            got = self.progress(m)
            if got is not None and abs(got - want) < min(1.5, 0.3 * (self.dist[i + 1] - self.dist[i])):
                return i, m, want
        fail("%s: no segment near %.0f m where a checkpoint or obstacle can be placed" % (self.name, target))


# --- Mesh building and files ------------------------------------------------------------------

class Mesh:
    """Vertices (engine space) with normals, colours and uvs; triangles per sub-mesh."""

    def __init__(self, name, uv=False):
        self.name = name
        self.v, self.n, self.c, self.t = [], [], [], []
        self.sub = [[]]
        self.has_uv = uv

    def vertex(self, p, n, color=(1, 1, 1), uv=(0.0, 0.0)):
        self.v.append(p)
        self.n.append(n)
        self.c.append(color)
        self.t.append(uv)
        return len(self.v) - 1

    def tri(self, a, b, c, sub=0):
        while len(self.sub) <= sub:
            self.sub.append([])
        self.sub[sub].extend((a, b, c))

    def quad(self, corners, color, sub=0, outward=None):
        """A flat quad (corners in order around); it faces `outward` when given."""
        a, b, c, d = corners
        nrm = norm3(cross3(sub3(b, a), sub3(c, a)))
        if outward is not None and dot3(nrm, outward) < 0:
            a, b, c, d = d, c, b, a
            nrm = mul3(nrm, -1)
        i = [self.vertex(p, nrm, color) for p in (a, b, c, d)]
        self.tri(i[0], i[1], i[2], sub)
        self.tri(i[0], i[2], i[3], sub)

    def box(self, centre, size, yaw, color, sub=0, top_color=None):
        """A box standing on the ground, turned by `yaw` degrees; its bottom face is left out."""
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        ca, sa = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))

        def at(x, y, z):
            return (centre[0] + x * ca + z * sa, centre[1] + y, centre[2] - x * sa + z * ca)

        cnr = [at(x, y, z) for y in (-hy, hy) for z in (-hz, hz) for x in (-hx, hx)]
        # 0..3 bottom (z-,x-)(z-,x+)(z+,x-)(z+,x+), 4..7 top
        faces = [((4, 5, 7, 6), (0, 1, 0)), ((0, 1, 5, 4), (0, 0, -1)), ((3, 2, 6, 7), (0, 0, 1)),
                 ((2, 0, 4, 6), (-1, 0, 0)), ((1, 3, 7, 5), (1, 0, 0))]
        for idx, n in faces:
            out = (n[0] * ca + n[2] * sa, n[1], -n[0] * sa + n[2] * ca)
            self.quad([cnr[k] for k in idx], top_color if (top_color and n[1] > 0) else color, sub, out)

    def prism(self, base, height, y0, color, sub=0, top_color=None):
        """A vertical prism over a convex plan polygon `base` [(x, z), ...] from y0 up by height."""
        m = len(base)
        cx = sum(p[0] for p in base) / m
        cz = sum(p[1] for p in base) / m
        for k in range(m):
            a, b = base[k], base[(k + 1) % m]
            mid = ((a[0] + b[0]) / 2 - cx, 0.0, (a[1] + b[1]) / 2 - cz)
            self.quad([(a[0], y0, a[1]), (b[0], y0, b[1]), (b[0], y0 + height, b[1]), (a[0], y0 + height, a[1])],
                      color, sub, mid)
        top = [self.vertex((p[0], y0 + height, p[1]), (0, 1, 0), top_color or color) for p in base]
        for k in range(1, m - 1):
            a, b, c = top[0], top[k], top[k + 1]
            pa, pb, pc = self.v[a], self.v[b], self.v[c]
            if cross3(sub3(pb, pa), sub3(pc, pa))[1] < 0:
                b, c = c, b
            self.tri(a, b, c, sub)

    def cone(self, base_centre, radius, height, segments, color, sub=0):
        apex = (base_centre[0], base_centre[1] + height, base_centre[2])
        for k in range(segments):
            a0 = 2 * math.pi * k / segments
            a1 = 2 * math.pi * (k + 1) / segments
            p0 = (base_centre[0] + radius * math.sin(a0), base_centre[1], base_centre[2] + radius * math.cos(a0))
            p1 = (base_centre[0] + radius * math.sin(a1), base_centre[1], base_centre[2] + radius * math.cos(a1))
            mid = ((p0[0] + p1[0]) / 2 - base_centre[0], radius / max(height, 0.01) * radius, (p0[2] + p1[2]) / 2 - base_centre[2])
            nrm = norm3(mid)
            i = [self.vertex(p, nrm, color) for p in (p0, p1, apex)]
            a, b, c = i
            if dot3(cross3(sub3(p1, p0), sub3(apex, p0)), nrm) < 0:
                b, c = c, b
            self.tri(a, b, c, sub)

    def empty(self):
        return not any(self.sub)

    def used_subs(self):
        """The sub-meshes with triangles, in order: the glb's primitives and the renderer's materials."""
        return [k for k, t in enumerate(self.sub) if t]


def glb_bytes(mesh):
    """A binary glTF of the mesh, x mirrored into glTF's right-handed space and windings turned
    to match, so the engine's loader gives back these vertices and faces. Positions and normals
    are stored quantized (KHR_mesh_quantization: normalized shorts placed by the node's
    translation and scale, normalized bytes), which halves the files."""
    nv = len(mesh.v)
    pos = [(-p[0], p[1], p[2]) for p in mesh.v]
    lo = [min(p[i] for p in pos) for i in range(3)]
    hi = [max(p[i] for p in pos) for i in range(3)]
    centre = [rnd((lo[i] + hi[i]) / 2, 3) for i in range(3)]
    half = [max(rnd((hi[i] - lo[i]) / 2 + 0.001, 3), 0.001) for i in range(3)]
    blob = bytearray()
    views, accessors = [], []

    def view(data, target, stride=None):
        while len(blob) % 4:
            blob.append(0)
        v = {"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target}
        if stride:
            v["byteStride"] = stride
        views.append(v)
        blob.extend(data)
        return len(views) - 1

    def q16(v):
        return max(-32767, min(32767, int(round(v * 32767))))

    def q8(v):
        return max(-127, min(127, int(round(v * 127))))

    qpos = [tuple(q16((p[i] - centre[i]) / half[i]) for i in range(3)) for p in pos]
    vp = view(b"".join(struct.pack("<3hxx", *q) for q in qpos), 34962, 8)
    accessors.append({"bufferView": vp, "componentType": 5122, "normalized": True, "count": nv, "type": "VEC3",
                      "min": [min(q[i] for q in qpos) / 32767.0 for i in range(3)],
                      "max": [max(q[i] for q in qpos) / 32767.0 for i in range(3)]})
    # The loader turns normals by the inverse transpose of the node's scale: store them scaled by it.
    qn = [norm3((-n[0] * half[0], n[1] * half[1], n[2] * half[2])) for n in mesh.n]
    vn = view(b"".join(struct.pack("<3bx", q8(n[0]), q8(n[1]), q8(n[2])) for n in qn), 34962, 4)
    accessors.append({"bufferView": vn, "componentType": 5120, "normalized": True, "count": nv, "type": "VEC3"})
    col = b"".join(struct.pack("<4B", *[max(0, min(255, int(round(c * 255)))) for c in (cc[0], cc[1], cc[2])], 255)
                   for cc in mesh.c)
    vc = view(col, 34962, 4)
    accessors.append({"bufferView": vc, "componentType": 5121, "normalized": True, "count": nv, "type": "VEC4"})
    attributes = {"POSITION": 0, "NORMAL": 1, "COLOR_0": 2}
    if mesh.has_uv:
        vt = view(b"".join(struct.pack("<2f", rnd(t[0], 4), rnd(1 - t[1], 4)) for t in mesh.t), 34962, 8)
        accessors.append({"bufferView": vt, "componentType": 5126, "count": nv, "type": "VEC2"})
        attributes["TEXCOORD_0"] = 3
    primitives = []
    wide = nv > 65535
    for tris in mesh.sub:
        if not tris:
            continue
        flipped = []
        for k in range(0, len(tris), 3):
            flipped.extend((tris[k], tris[k + 2], tris[k + 1]))
        data = struct.pack("<%d%s" % (len(flipped), "I" if wide else "H"), *flipped)
        vi = view(data, 34963)
        accessors.append({"bufferView": vi, "componentType": 5125 if wide else 5123, "count": len(flipped),
                          "type": "SCALAR"})
        primitives.append({"attributes": attributes, "indices": len(accessors) - 1})
    while len(blob) % 4:
        blob.append(0)
    doc = {"asset": {"version": "2.0", "generator": "tools/gen_tracks.py"}, "scene": 0,
           "extensionsUsed": ["KHR_mesh_quantization"], "extensionsRequired": ["KHR_mesh_quantization"],
           "scenes": [{"nodes": [0]}],
           "nodes": [{"mesh": 0, "name": mesh.name, "translation": centre, "scale": half}],
           "meshes": [{"name": mesh.name, "primitives": primitives}],
           "buffers": [{"byteLength": len(blob)}], "bufferViews": views, "accessors": accessors}
    js = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode("utf-8")
    while len(js) % 4:
        js += b" "
    body = struct.pack("<II", len(js), 0x4E4F534A) + js + struct.pack("<II", len(blob), 0x004E4942) + bytes(blob)
    return struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body


def dumps(value, indent=1, level=0, inline_width=110):
    """JSON with objects one key a line and arrays of numbers (or of short number arrays) on one
    line: readable scene files without a line per vertex."""
    pad = " " * (indent * (level + 1))
    end = " " * (indent * level)

    def flat(v):
        return json.dumps(v, separators=(", ", ": "), ensure_ascii=False)

    if isinstance(value, dict):
        if not value:
            return "{}"
        one = flat(value)
        if len(one) + len(pad) <= inline_width and not any(isinstance(v, (dict, list)) and v and
                                                          isinstance(v, list) and isinstance(v[0], dict)
                                                          for v in value.values()):
            return one
        items = ["%s%s: %s" % (pad, json.dumps(k, ensure_ascii=False), dumps(v, indent, level + 1, inline_width))
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + end + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(not isinstance(v, (dict, list)) for v in value) or \
                all(isinstance(v, list) and all(not isinstance(x, (dict, list)) for x in v) for v in value):
            return json.dumps(value, separators=(",", ":"))
        items = [pad + dumps(v, indent, level + 1, inline_width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + end + "]"
    return flat(value)


def config_dumps(value, level=0):
    """The layout of the hand-written configuration files: two spaces, arrays of numbers inline."""
    pad = "  " * (level + 1)
    end = "  " * level
    if isinstance(value, dict):
        items = ["%s%s: %s" % (pad, json.dumps(k, ensure_ascii=False), config_dumps(v, level + 1))
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + end + "}"
    if isinstance(value, list) and value and any(isinstance(v, (dict, list)) for v in value):
        return "[\n" + ",\n".join(pad + config_dumps(v, level + 1) for v in value) + "\n" + end + "]"
    return json.dumps(value, separators=(", ", ": "), ensure_ascii=False)


# --- Scene objects ----------------------------------------------------------------------------

class Ids:
    def __init__(self):
        self.next = 1

    def take(self):
        i = self.next
        self.next += 1
        return i


def node(ids, name, position=None, rotation=None, scale=None, layer=None, components=None, children=None,
         keep_id=False):
    n = {"name": name}
    if keep_id:
        n["id"] = ids.take()
    if layer is not None:
        n["layer"] = layer
    if position is not None:
        n["position"] = rnd_list(position)
    if rotation is not None:
        n["rotation"] = rnd_list(rotation, 3)
    if scale is not None:
        n["scale"] = rnd_list(scale)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def comp(kind, **fields):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


def ref(n):
    return {"ref": n["id"]}


# --- Road, walls and their colliders ----------------------------------------------------------

def mesh_rows(track):
    """The waypoints the road meshes need: runs of waypoints on one straight line with one width
    keep only their ends (the surface between is the same)."""
    n = track.n

    def edges(i):
        p, w, h = track.points[i], track.wdir[i], track.widths[i] / 2
        return [add3(p, mul3(w, -h)), p, add3(p, mul3(w, h))]

    def off_line(q, a, b):
        ab = sub3(b, a)
        t = max(0.0, min(1.0, dot3(sub3(q, a), ab) / max(dot3(ab, ab), 1e-12)))
        return len3(sub3(q, add3(a, mul3(ab, t))))

    keep = [0]
    i = 0
    while i < n:
        j = i + 1
        while j + 1 <= n:
            cand = j + 1
            ea, eb = edges(i), edges(cand % n)
            ok = True
            for k in range(i + 1, cand):
                ek = edges(k)
                if any(off_line(ek[m], ea[m], eb[m]) > 0.01 for m in range(3)):
                    ok = False
                    break
            if not ok or cand - i > 12:
                break
            j = cand
        if j >= n:
            break
        keep.append(j)
        i = j
    return keep


def row_frame(track, i):
    p = track.points[i]
    d = norm3(sub3(track.points[(i + 1) % track.n], track.points[i - 1]))
    return p, track.wdir[i], d, track.widths[i] / 2


def road_mesh(track, rows, edge_u):
    """The carriageway and shoulders: five columns a row, textured across by `edge_u` (the road
    edge's u in the texture) and along by distance; one sub-mesh per lane count."""
    m = Mesh(track.key + "_road", uv=True)
    lane_set = sorted(set(track.lanes))
    cols = []
    for r, i in enumerate(rows + [rows[0]]):
        p, w, d, h = row_frame(track, i)
        up = norm3(cross3(d, w))
        v = (track.length if r == len(rows) else track.dist[i]) / 12.0
        offs = [(-(h + SHOULDER), 0.0), (-h, edge_u), (0.0, 0.5), (h, 1 - edge_u), (h + SHOULDER, 1.0)]
        cols.append([m.vertex(add3(p, mul3(w, o)), up, (1, 1, 1), (u, v)) for o, u in offs])
    for r in range(len(rows)):
        a, b = cols[r], cols[r + 1]
        end = rows[(r + 1) % len(rows)]
        sub = lane_set.index(track.lanes[end])
        for k in range(4):
            m.tri(a[k], b[k], b[k + 1], sub)
            m.tri(a[k], b[k + 1], a[k + 1], sub)
    return m, lane_set


def road_collider(track, rows):
    """The road surface from wall back to wall back, flat across: the centre line lies on it."""
    verts, tris = [], []
    for i in rows:
        p, w, d, h = row_frame(track, i)
        e = h + SHOULDER + WALL_THICK
        verts.append(rnd_list(add3(p, mul3(w, -e))))
        verts.append(rnd_list(add3(p, mul3(w, e))))
    k = len(rows)
    for r in range(k):
        a, b = 2 * r, 2 * ((r + 1) % k)
        tris.extend((a, b, b + 1, a, b + 1, a + 1))
    return verts, tris


def wall_profile(track, i, side):
    """Inner bottom, inner top, outer top (and outer bottom) of one wall at waypoint i."""
    p, w, d, h = row_frame(track, i)
    e0 = h + SHOULDER
    e1 = e0 + WALL_THICK
    s = float(side)
    y = p[1]
    base = lambda e, dy: (p[0] + w[0] * e * s, y + dy, p[2] + w[2] * e * s)
    return [base(e0, -0.2), base(e0, WALL_HEIGHT), base(e1, WALL_HEIGHT), base(e1, -0.2)]


def wall_collider(track, rows, side):
    """The face to the road, from below the road surface to the wall's top. (A car moves a few
    decimetres into it in one step at most, far less than its half width, so the face alone
    turns it back.)"""
    verts, tris = [], []
    for i in rows:
        verts.extend(rnd_list(q) for q in wall_profile(track, i, side)[:2])
    k = len(rows)
    for r in range(k):
        a, b = 2 * r, 2 * ((r + 1) % k)
        for f in range(1):
            tris.extend((a + f, b + f, b + f + 1, a + f, b + f + 1, a + f + 1))
    return verts, tris


def wall_mesh(track, rows, colors, glow=None):
    """Both walls as drawn: the face to the road and the top, coloured per row by `colors(i, side)`
    (a (face, top) pair); `glow` adds a strip along the top edge in sub-mesh 1."""
    m = Mesh(track.key + "_walls")
    for side in (-1, 1):
        prev = None
        for r, i in enumerate(rows + [rows[0]]):
            q = wall_profile(track, i, side)
            p, w, d, h = row_frame(track, i)
            inward = mul3(w, -side)
            face, top = colors(i, side)
            row = [m.vertex(q[0], inward, face), m.vertex(q[1], inward, face),
                   m.vertex(q[1], (0, 1, 0), top), m.vertex(q[2], (0, 1, 0), top)]
            if glow:
                g0 = add3(q[1], (0, 0.02, 0))
                g1 = add3(g0, mul3(w, 0.12 * side))
                row += [m.vertex(g0, (0, 1, 0), glow), m.vertex(g1, (0, 1, 0), glow)]
            if prev:
                for a0, a1, sub in ((0, 1, 0), (2, 3, 0)) + (((4, 5, 1),) if glow else ()):
                    pa, pb, qa, qb = prev[a0], prev[a1], row[a0], row[a1]
                    nrm = m.n[pa]
                    if dot3(cross3(sub3(m.v[qa], m.v[pa]), sub3(m.v[qb], m.v[pa])), nrm) >= 0:
                        m.tri(pa, qa, qb, sub)
                        m.tri(pa, qb, pb, sub)
                    else:
                        m.tri(pa, qb, qa, sub)
                        m.tri(pa, pb, qb, sub)
            prev = row
    return m


def road_texture(lanes, edge_u, style):
    """Asphalt with the edge lines, dashed lane lines and the kerb or pavement on the shoulders:
    u across (the road edges at edge_u and 1 - edge_u), v along 12 m."""
    W, H = 128, 32
    rng = Rng(lanes * 7 + len(style))
    base = style.get("asphalt", (70, 72, 76))
    kerb = style.get("kerb", ((200, 40, 40), (230, 230, 230)))
    noise = [[int(rng.uniform(-6, 6)) for _ in range(W)] for _ in range(H)]

    inner = W * (1 - 2 * edge_u)
    lines = [int(round(W * edge_u + inner * k / lanes)) for k in range(1, lanes)]
    edge_l, edge_r = int(round(W * edge_u)), int(round(W * (1 - edge_u))) - 1

    def pixel(x, y):
        v = (y + 0.5) / H
        if x < edge_l or x > edge_r:
            c = kerb[0] if (v * 4) % 1 < 0.5 else kerb[1]
            return tuple(max(0, min(255, c[k] + noise[y][x])) for k in range(3))
        if x in (edge_l, edge_l + 1, edge_r - 1, edge_r):
            return (235, 235, 235)
        if v < 0.5 and any(x in (c - 1, c) for c in lines):
            return (235, 235, 235)
        return tuple(max(0, min(255, base[k] + noise[y][x])) for k in range(3))

    return png(W, H, RGB, pixel)


# --- Where scenery may stand ------------------------------------------------------------------

class RoadGrid:
    """Centre-line samples bucketed in plan, for 'how far is the nearest road edge' questions."""

    CELL = 40.0

    def __init__(self, track):
        self.track = track
        self.cells = {}
        self.samples = []
        d = 0.0
        while d < track.length:
            p = track.position(d)
            self.samples.append((p[0], p[2], p[1], track.width_at(d) / 2, d))
            d += 3.0
        for k, smp in enumerate(self.samples):
            self.cells.setdefault(self.key(smp[0], smp[1]), []).append(k)

    def key(self, x, z):
        return (int(math.floor(x / self.CELL)), int(math.floor(z / self.CELL)))

    def near(self, x, z, radius):
        r = int(math.ceil(radius / self.CELL))
        cx, cz = self.key(x, z)
        out = []
        for i in range(cx - r, cx + r + 1):
            for j in range(cz - r, cz + r + 1):
                out.extend(self.cells.get((i, j), ()))
        return [self.samples[k] for k in sorted(out)]

    def edge_clearance(self, x, z, radius=80.0):
        """Plan distance from (x, z) to the nearest road edge (negative on the road); `radius` + 1
        when no road is that near."""
        best = radius + 1
        for sx, sz, sy, h, d in self.near(x, z, radius):
            best = min(best, math.hypot(x - sx, z - sz) - h)
        return best

    def nearest(self, x, z, radius=200.0):
        best, out = None, None
        for smp in self.near(x, z, radius):
            dd = math.hypot(x - smp[0], z - smp[1])
            if best is None or dd < best:
                best, out = dd, smp
        return out


class Scenery:
    """Scenery per section: large pieces merged into one mesh per section (sub-meshes: 0 lit
    vertex colour, 1 warm glow, 2 pink, 3 cyan) and small props as instances of shared meshes
    (also listed for level-of-detail culling)."""

    def __init__(self, track, sections, grid):
        self.track = track
        self.grid = grid
        self.sections = sections
        self.big = [Mesh("%s_scenery%02d" % (track.key, k)) for k in range(sections)]
        self.windows = [Mesh("%s_windows%02d" % (track.key, k), uv=True) for k in range(sections)]
        self.props = [[] for _ in range(sections)]

    def section_of(self, x, z):
        smp = self.grid.nearest(x, z)
        if smp is None:
            return 0
        return min(int(smp[4] / SECTION_LENGTH), self.sections - 1)

    def fits(self, x, z, half_extent, margin):
        """True when a footprint of `half_extent` around (x, z) stays `margin` off every road edge."""
        return self.grid.edge_clearance(x, z, half_extent + margin + 60) >= half_extent + margin

    def mesh(self, x, z):
        return self.big[self.section_of(x, z)]

    def window_mesh(self, x, z):
        return self.windows[self.section_of(x, z)]

    def prop(self, kind, x, y, z, yaw=0.0, scale=1.0):
        self.props[self.section_of(x, z)].append((kind, (x, y, z), yaw, scale))


def facing(v):
    """The yaw that turns local +x towards the plan direction v."""
    return math.degrees(math.atan2(-v[1], v[0]))


def along_roadside(track, grid, step, offset, rng, jitter=0.0):
    """Places beside both road edges every `step` metres: (x, ground y, z, yaw, side), `offset`
    metres beyond the wall's back."""
    out = []
    d = rng.uniform(0, step)
    while d < track.length:
        i = track.segment_at(d)
        p = track.position(d)
        w = track.wdir[i]
        h = track.width_at(d) / 2 + SHOULDER + WALL_THICK
        yaw = heading((track.direction(i)[0], track.direction(i)[2]))
        for side in (-1, 1):
            e = h + offset + rng.uniform(0, jitter)
            out.append((p[0] + w[0] * e * side, p[1], p[2] + w[2] * e * side, yaw, side,
                        facing((-w[0] * side, -w[2] * side))))
        d += step * rng.uniform(0.8, 1.2)
    return out


# Colour palettes (0..1).
def rgb(*c):
    return tuple(v / 255.0 for v in c)


PALETTES = {
    "concrete": [rgb(176, 172, 164), rgb(150, 146, 140), rgb(196, 190, 178), rgb(122, 124, 130)],
    "brick": [rgb(150, 80, 60), rgb(170, 110, 80), rgb(120, 64, 50)],
    "glass": [rgb(90, 120, 150), rgb(70, 96, 120), rgb(110, 140, 160)],
    "containers": [rgb(190, 60, 40), rgb(40, 90, 160), rgb(220, 170, 40), rgb(60, 130, 80), rgb(200, 200, 200),
                   rgb(120, 60, 120)],
    "night": [rgb(40, 42, 52), rgb(30, 32, 40), rgb(52, 48, 60), rgb(36, 40, 48)],
    "factory": [rgb(120, 118, 110), rgb(140, 120, 96), rgb(96, 100, 104), rgb(150, 150, 140)],
}


def building(m, x, y, z, yaw, wide, deep, tall, color, roof, rng, windows=None):
    """A block of `wide` across the road, `deep` along it; `windows` (a mesh with uvs) gets a
    window-textured quad a hand's width proud of each face."""
    m.box((x, y + tall / 2, z), (wide, tall, deep), yaw, color, top_color=roof)
    if tall > 25 and rng.next() < 0.5:
        m.box((x, y + tall + 2, z), (wide * 0.5, 4, deep * 0.5), yaw, roof)
    if windows is None or tall < 6:
        return
    ca, sa = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    u0 = rng.pick([0.0, 0.25, 0.5, 0.75])
    top = tall - 1.0
    for lx, lz, along, face_w in ((wide / 2 + 0.05, 0, (0, 1), deep), (-wide / 2 - 0.05, 0, (0, -1), deep),
                                  (0, deep / 2 + 0.05, (-1, 0), wide), (0, -deep / 2 - 0.05, (1, 0), wide)):
        out = (lx, 0, lz)
        half = face_w / 2 - 1.0
        if half <= 0.5:
            continue
        corners = []
        for t, v in ((-half, 1.0), (half, 1.0), (half, top), (-half, top)):
            px, pz = lx + along[0] * t, lz + along[1] * t
            corners.append((x + px * ca + pz * sa, y + v, z - px * sa + pz * ca))
        wo = (out[0] * ca + out[2] * sa, 0, -out[0] * sa + out[2] * ca)
        nrm = norm3(wo)
        uvs = [(u0, 0.0), (u0 + 2 * half / 4.0, 0.0), (u0 + 2 * half / 4.0, (top - 1) / 3.5), (u0, (top - 1) / 3.5)]
        i = [windows.vertex(c, nrm, (1, 1, 1), uv) for c, uv in zip(corners, uvs)]
        a, b, c, d = i
        if dot3(cross3(sub3(corners[1], corners[0]), sub3(corners[2], corners[0])), nrm) < 0:
            b, d = d, b
        windows.tri(a, b, c)
        windows.tri(a, c, d)


def windows_texture(night):
    """A façade tile of 4 m by 3.5 m cells: one window per cell, lit at random at night."""
    W, H = 32, 32
    rng = Rng(97 if night else 13)
    cells = [[rng.next() for _ in range(8)] for _ in range(8)]

    def pixel(x, y):
        cx, cy = x // 4, y // 4
        inside = 1 <= x % 4 <= 3 and 1 <= y % 4 <= 2
        if not inside:
            return (20, 20, 26) if night else (150, 150, 150)
        if night:
            return (255, 214, 150) if cells[cy][cx] < 0.45 else (30, 34, 48)
        return (70, 96, 120) if cells[cy][cx] < 0.8 else (120, 150, 170)

    return png(W, H, RGB, pixel)


def prop_mesh(kind):
    """The shared meshes of small props, standing on their origin; lamps reach along +x."""
    m = Mesh("prop_" + kind)
    pole = rgb(80, 84, 90)
    trunk = rgb(96, 70, 50)
    if kind in ("lamp", "lampnight"):
        m.box((0, 3.5, 0), (0.2, 7, 0.2), 0, pole)
        m.box((1.0, 7.0, 0), (2.0, 0.15, 0.15), 0, pole)
        m.box((1.9, 6.85, 0), (0.9, 0.25, 0.5), 0, rgb(240, 230, 180), 1 if kind == "lampnight" else 0)
    elif kind == "tree":
        m.box((0, 1.5, 0), (0.35, 3, 0.35), 0, trunk)
        m.cone((0, 2.2, 0), 2.2, 4.8, 6, rgb(70, 120, 60))
    elif kind == "pine":
        m.box((0, 1.2, 0), (0.35, 2.4, 0.35), 0, trunk)
        m.cone((0, 1.8, 0), 2.0, 3.6, 6, rgb(40, 80, 50))
        m.cone((0, 4.0, 0), 1.4, 3.4, 6, rgb(46, 88, 54))
    elif kind == "palm":
        m.box((0, 3.5, 0), (0.3, 7, 0.3), 0, trunk)
        m.cone((0, 6.6, 0), 2.6, 1.2, 7, rgb(70, 130, 60))
    elif kind == "bollard":
        m.box((0, 0.4, 0), (0.35, 0.8, 0.35), 0, rgb(40, 40, 44))
    else:
        fail("no prop " + kind)
    return m


def rock(m, x, y, z, size, rng, color=None):
    color = color or rng.pick([rgb(120, 116, 110), rgb(100, 98, 96), rgb(136, 128, 116)])
    k = 6
    base = []
    for j in range(k):
        a = 2 * math.pi * j / k + rng.uniform(-0.3, 0.3)
        r = size * rng.uniform(0.6, 1.0)
        base.append((x + r * math.sin(a), z + r * math.cos(a)))
    m.prism(base, size * rng.uniform(0.5, 1.1), y - 0.3, color)


def tank(m, x, y, z, radius, tall, color):
    k = 8
    base = [(x + radius * math.sin(2 * math.pi * j / k), z + radius * math.cos(2 * math.pi * j / k)) for j in range(k)]
    m.prism(base, tall, y, color)


def crane(m, x, y, z, yaw, color):
    for dx in (-6, 6):
        for dz in (-4, 4):
            ca, sa = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
            px, pz = x + dx * ca + dz * sa, z - dx * sa + dz * ca
            m.box((px, y + 14, pz), (0.8, 28, 0.8), yaw, color)
    m.box((x, y + 29, z), (14, 2.5, 9), yaw, color)
    ca, sa = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    m.box((x + 14 * sa, y + 31, z + 14 * ca), (2, 1.5, 44), yaw, color)


def place_style(track, desc, scenery, rng):
    """The style's buildings and props along the road."""
    style = desc["style"]
    grid = scenery.grid
    setback = 3.0  # pavement or verge behind the wall

    if style in ("downtown", "night"):
        night = style == "night"
        for x, y, z, yaw, side, inward in along_roadside(track, grid, 30, setback + 12, rng, 6):
            wide, deep = rng.uniform(14, 30), rng.uniform(14, 26)
            if not scenery.fits(x, z, max(wide, deep) / 2, setback):
                continue
            tall = rng.uniform(12, 30) if rng.next() < 0.6 else rng.uniform(30, 80)
            if night:
                color = rng.pick(PALETTES["night"])
                roof = rgb(24, 24, 30)
            else:
                color = rng.pick(rng.pick([PALETTES["concrete"], PALETTES["brick"], PALETTES["glass"]]))
                roof = rgb(90, 90, 96)
            m = scenery.mesh(x, z)
            building(m, x, y - 0.1, z, yaw, wide, deep, tall, color, roof, rng, scenery.window_mesh(x, z))
            if night and rng.next() < 0.45:
                # A neon sign on the face to the road.
                sub = rng.pick([2, 3])
                ca, sa = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
                s = side
                fx, fz = -s * ca * (wide / 2 + 0.1), s * sa * (wide / 2 + 0.1)
                wz = rng.uniform(3, 7)
                sy = y + rng.uniform(5, min(tall - 3, 14))
                hx, hz = sa * wz / 2, ca * wz / 2
                cx, cz = x + fx, z + fz
                m.quad([(cx - hx, sy, cz - hz), (cx + hx, sy, cz + hz), (cx + hx, sy + 1.6, cz + hz),
                        (cx - hx, sy + 1.6, cz - hz)], (1, 1, 1), sub, (-s * ca, 0, s * sa))
        for x, y, z, yaw, side, inward in along_roadside(track, grid, 36, 1.0, rng):
            if scenery.fits(x, z, 0.5, 0.8):
                scenery.prop("lampnight" if night else "lamp", x, y, z, inward)
        if not night:
            for x, y, z, yaw, side, inward in along_roadside(track, grid, 30, 2.4, rng):
                if scenery.fits(x, z, 1.5, 1.0):
                    scenery.prop("tree", x, y, z, rng.uniform(0, 360), rng.uniform(0.8, 1.3))
    elif style == "harbour":
        for x, y, z, yaw, side, inward in along_roadside(track, grid, 30, setback + 14, rng, 20):
            r = rng.next()
            m = scenery.mesh(x, z)
            if r < 0.45:
                if not scenery.fits(x, z, 14, setback):
                    continue
                ca, sa = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
                for row in range(rng.pick([1, 2, 3])):
                    tall = 2.6 * rng.pick([1, 2, 3, 4])
                    ox = (row - 1) * 2.8
                    m.box((x + ox * ca, y + tall / 2, z - ox * sa), (2.5, tall, 12), yaw,
                          rng.pick(PALETTES["containers"]))
            elif r < 0.75:
                wide, deep, tall = rng.uniform(30, 60), rng.uniform(20, 30), rng.uniform(8, 14)
                if not scenery.fits(x, z, max(wide, deep) / 2, setback):
                    continue
                building(m, x, y, z, yaw, wide, deep, tall, rng.pick(PALETTES["factory"]), rgb(110, 116, 120), rng)
            elif r < 0.85:
                if scenery.fits(x, z, 25, setback):
                    crane(m, x, y, z, yaw, rgb(220, 150, 40))
        for x, y, z, yaw, side, inward in along_roadside(track, grid, 40, 1.0, rng):
            if scenery.fits(x, z, 0.5, 0.8):
                scenery.prop("lamp", x, y, z, inward)
    elif style == "industrial":
        for x, y, z, yaw, side, inward in along_roadside(track, grid, 45, setback + 25, rng, 40):
            r = rng.next()
            m = scenery.mesh(x, z)
            if r < 0.5:
                wide, deep, tall = rng.uniform(40, 90), rng.uniform(30, 50), rng.uniform(10, 22)
                if scenery.fits(x, z, max(wide, deep) / 2, setback):
                    building(m, x, y, z, yaw, wide, deep, tall, rng.pick(PALETTES["factory"]), rgb(90, 96, 100), rng)
            elif r < 0.7:
                if scenery.fits(x, z, 12, setback):
                    tank(m, x, y, z, rng.uniform(6, 11), rng.uniform(10, 18), rgb(200, 200, 196))
            elif r < 0.85:
                if scenery.fits(x, z, 4, setback):
                    tank(m, x, y, z, rng.uniform(1.5, 2.5), rng.uniform(35, 60), rgb(150, 80, 60))
        for x, y, z, yaw, side, inward in along_roadside(track, grid, 60, 1.0, rng):
            if scenery.fits(x, z, 0.5, 0.8):
                scenery.prop("lamp", x, y, z, inward)
    elif style in ("coast", "mountain"):
        kind = "palm" if style == "coast" else "pine"
        for x, y, z, yaw, side, inward in along_roadside(track, grid, 26, 3.0, rng, 30):
            if not scenery.fits(x, z, 3, 2.0):
                continue
            gy = scenery.ground(x, z) if hasattr(scenery, "ground") else y
            if style == "coast" and gy < 0.5:
                continue
            if rng.next() < 0.75:
                scenery.prop(kind, x, gy, z, rng.uniform(0, 360), rng.uniform(0.8, 1.4))
            else:
                rock(scenery.mesh(x, z), x, gy, z, rng.uniform(1.5, 4), rng)
        if style == "coast":
            for x, y, z, yaw, side, inward in along_roadside(track, grid, 120, 40, rng, 30):
                gy = scenery.ground(x, z)
                if gy > 1 and scenery.fits(x, z, 8, 6):
                    building(scenery.mesh(x, z), x, gy - 0.2, z, yaw, rng.uniform(8, 12), rng.uniform(8, 12),
                             rng.uniform(5, 8), rng.pick([rgb(236, 230, 214), rgb(220, 210, 190), rgb(240, 240, 236)]),
                             rgb(180, 90, 60), rng)


def landmark(m, kind, x, y, z):
    """A tall piece that marks a track from afar."""
    def ring(r, k=8):
        return [(x + r * math.sin(2 * math.pi * j / k), z + r * math.cos(2 * math.pi * j / k)) for j in range(k)]

    if kind == "lighthouse":
        if y < 1.5:
            m.prism(ring(7), 1.5 - y + 0.5, y - 0.5, rgb(110, 104, 96))
            y = 1.5
        for k, (h, c) in enumerate(((7, rgb(240, 240, 236)), (3, rgb(200, 40, 40)), (7, rgb(240, 240, 236)),
                                     (3, rgb(200, 40, 40)))):
            m.prism(ring(3.2 - 0.3 * k), h, y + sum((7, 3, 7, 3)[:k]), c)
        m.prism(ring(1.8), 2.5, y + 20, (1, 1, 1), 1)
        m.prism(ring(2.4), 0.6, y + 22.5, rgb(60, 60, 60))
    elif kind == "tower":
        m.prism(ring(2.5, 6), 110, y, rgb(170, 170, 176))
        m.prism(ring(9, 10), 8, y + 85, rgb(120, 130, 140))
        m.prism(ring(1.0, 6), 20, y + 110, rgb(200, 60, 50))
        m.prism(ring(0.6, 6), 1.5, y + 130, (1, 1, 1), 1)
    elif kind == "neontower":
        m.box((x, y + 60, z), (28, 120, 28), 0, rgb(30, 30, 40), top_color=rgb(20, 20, 26))
        for k, sub in enumerate((2, 3, 2, 3)):
            cx = x + (14.1 if k % 2 == 0 else -14.1) * (1 if k < 2 else 0)
            cz = z + (14.1 if k % 2 == 0 else -14.1) * (0 if k < 2 else 1)
            m.box((cx, y + 60, cz), (0.4 if k < 2 else 26, 116, 26 if k < 2 else 0.4), 0, (1, 1, 1), sub)
    else:
        fail("no landmark " + kind)


# --- Terrain and sky --------------------------------------------------------------------------

def terrain(track, desc, grid):
    """The ground: a height grid that carries the road on its fill and slopes away from it to the
    style's base level (a flat plane for the flat styles)."""
    style = desc["style"]
    xs = [p[0] for p in track.points]
    zs = [p[2] for p in track.points]
    t = desc.get("terrain", {})
    margin = float(t.get("margin", 400))
    x0, x1 = min(xs) - margin, max(xs) + margin
    z0, z1 = min(zs) - margin, max(zs) + margin
    t = desc.get("terrain", {})
    base = float(t.get("base", -0.15))
    flat = t.get("flat", True)
    colors = t.get("colors", [[110, 110, 104]])
    m = Mesh(track.key + "_terrain")
    if flat:
        c = rgb(*colors[0])
        m.quad([(x0, base, z0), (x0, base, z1), (x1, base, z1), (x1, base, z0)], c, 0, (0, 1, 0))
        return m, (lambda x, z: base)
    cell = float(t.get("cell", 40))
    slope = float(t.get("slope", 0.6))
    reach = float(t.get("reach", 160))
    hill = float(t.get("hill", 0))
    plateau = float(t.get("plateau", 0))
    max_fill = float(t.get("maxFill", 1e9))
    nx = int(math.ceil((x1 - x0) / cell)) + 1
    nz = int(math.ceil((z1 - z0) / cell)) + 1
    rng = Rng(desc.get("seed", 1) * 31 + 7)
    bumps = [(rng.uniform(x0, x1), rng.uniform(z0, z1), rng.uniform(150, 400), rng.uniform(0.3, 1.0))
             for _ in range(int(t.get("bumps", 0)))]

    def height(x, z):
        fill = base
        cut = None
        for sx, sz, sy, h, d in grid.near(x, z, reach + 20):
            dd = math.hypot(x - sx, z - sz) - h - SHOULDER - WALL_THICK - 2
            fill = max(fill, min(sy - 0.3, max_fill) - slope * max(0.0, dd - plateau))
            if dd < cell * 0.75:
                cut = sy - 0.3 if cut is None else min(cut, sy - 0.3)
        rise = sum(hill * a * math.exp(-((x - bx) ** 2 + (z - bz) ** 2) / (r * r)) for bx, bz, r, a in bumps)
        hgt = fill + rise
        if cut is not None:
            hgt = min(hgt, cut)
        return hgt

    hs = [[height(x0 + i * cell, z0 + j * cell) for i in range(nx)] for j in range(nz)]
    # Keep every cell under the road (walls included) below it: a cell's triangles lie between
    # its corners' heights.
    d = 0.0
    while d < track.length:
        p = track.position(d)
        w = track.wdir[track.segment_at(d)]
        h = track.width_at(d) / 2 + SHOULDER + WALL_THICK + 1
        for f in (-1.0, -0.5, 0.0, 0.5, 1.0):
            x, z = p[0] + w[0] * h * f, p[2] + w[2] * h * f
            i, j = int(math.floor((x - x0) / cell)), int(math.floor((z - z0) / cell))
            for a, b in ((i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1)):
                if 0 <= a < nx and 0 <= b < nz:
                    hs[b][a] = min(hs[b][a], p[1] - 0.3)
        d += 2.0
    lo_c, hi_c = [rgb(*c) for c in colors[0:2]] if len(colors) > 1 else (rgb(*colors[0]), rgb(*colors[0]))
    top = max(max(r) for r in hs)
    idx = {}
    for j in range(nz):
        for i in range(nx):
            y = hs[j][i]
            gx = (hs[j][min(i + 1, nx - 1)] - hs[j][max(i - 1, 0)]) / (2 * cell)
            gz = (hs[min(j + 1, nz - 1)][i] - hs[max(j - 1, 0)][i]) / (2 * cell)
            nrm = norm3((-gx, 1.0, -gz))
            f = max(0.0, min(1.0, (y - base) / max(top - base, 1)))
            steep = 1 - nrm[1]
            col = tuple(lo_c[k] + (hi_c[k] - lo_c[k]) * min(1.0, f + steep * 2) for k in range(3))
            idx[(i, j)] = m.vertex((rnd(x0 + i * cell), rnd(y), rnd(z0 + j * cell)), nrm, col)
    for j in range(nz - 1):
        for i in range(nx - 1):
            a, b, c, d = idx[(i, j)], idx[(i, j + 1)], idx[(i + 1, j + 1)], idx[(i + 1, j)]
            # (b - a) x (c - a) up: from -z to +z then +x.
            m.tri(a, b, c)
            m.tri(a, c, d)

    def ground(x, z):
        fi = max(0.0, min(nx - 1.001, (x - x0) / cell))
        fj = max(0.0, min(nz - 1.001, (z - z0) / cell))
        i, j = int(fi), int(fj)
        u, v = fi - i, fj - j
        return (hs[j][i] * (1 - u) * (1 - v) + hs[j][i + 1] * u * (1 - v) + hs[j + 1][i] * (1 - u) * v
                + hs[j + 1][i + 1] * u * v)

    return m, ground


def sky_dome(track, radius):
    """A dome round its own origin, drawn from inside; v runs from the horizon band up."""
    m = Mesh(track.key + "_sky", uv=True)
    seg, rings = 24, 8
    rows = []
    for r in range(rings + 1):
        el = math.radians(-10 + (100.0 * r / rings))
        el = min(el, math.radians(90))
        row = []
        for k in range(seg + 1):
            az = 2 * math.pi * k / seg
            p = (radius * math.cos(el) * math.sin(az), radius * math.sin(el), radius * math.cos(el) * math.cos(az))
            row.append(m.vertex(rnd_list(p), norm3(mul3(p, -1)), (1, 1, 1), (k / seg, r / rings)))
        rows.append(row)
    for r in range(rings):
        for k in range(seg):
            a, b, c, d = rows[r][k], rows[r + 1][k], rows[r + 1][k + 1], rows[r][k + 1]
            # Facing inwards.
            pa, pb, pc = m.v[a], m.v[b], m.v[c]
            if dot3(cross3(sub3(pb, pa), sub3(pc, pa)), m.n[a]) >= 0:
                m.tri(a, b, c)
                m.tri(a, c, d)
            else:
                m.tri(a, c, b)
                m.tri(a, d, c)
    return m


def sky_texture(sky):
    top, hor, bot = (sky["top"], sky["horizon"], sky["bottom"])
    H = 64

    def pixel(x, y):
        v = 1 - (y + 0.5) / H           # 0 at the bottom row of the dome, 1 at the top
        el = -10 + 100 * v
        if el < 0:
            c = [bot[k] + (hor[k] - bot[k]) * (1 + el / 10) for k in range(3)]
        else:
            f = min(1.0, (el / 60) ** 0.6)
            c = [hor[k] + (top[k] - hor[k]) * f for k in range(3)]
        return tuple(max(0, min(255, int(round(v * 255)))) for v in c)

    return png(2, H, RGB, pixel)


# --- Obstacles --------------------------------------------------------------------------------

# kind: (ObstacleType, size across, height, along)
OBSTACLES = {
    "barrier": (1, 2.4, 1.0, 0.6),
    "cones": (2, 2.0, 0.8, 3.0),
    "container": (3, 2.5, 2.6, 6.1),
    "rocks": (4, 2.8, 1.4, 2.8),
    "van": (5, 2.1, 2.3, 5.0),
}


def obstacle_mesh(kind):
    _, wx, hy, lz = OBSTACLES[kind]
    m = Mesh("obstacle_" + kind)
    rng = Rng(len(kind))
    if kind == "barrier":
        for k in range(6):
            x = -wx / 2 + wx * (k + 0.5) / 6
            m.box((x, hy * 0.75, 0), (wx / 6, hy * 0.5, 0.2), 0, rgb(220, 40, 30) if k % 2 else rgb(240, 240, 240))
        for x in (-wx / 2 + 0.15, wx / 2 - 0.15):
            m.box((x, hy * 0.25, 0), (0.15, hy * 0.5, lz), 0, rgb(60, 60, 60))
    elif kind == "cones":
        for k in range(5):
            m.cone((-wx / 2 + 0.3 + (wx - 0.6) * k / 4, 0.0, -lz / 2 + 0.3 + (lz - 0.6) * k / 4), 0.28, hy, 8,
                   rgb(240, 110, 20))
    elif kind == "container":
        m.box((0, hy / 2, 0), (wx, hy, lz), 0, rgb(40, 90, 160), top_color=rgb(60, 100, 150))
    elif kind == "rocks":
        for k in range(4):
            rock(m, rng.uniform(-0.6, 0.6), 0.3, rng.uniform(-0.6, 0.6), rng.uniform(0.7, 1.1), rng)
    elif kind == "van":
        m.box((0, 0.3 + (hy - 0.3) * 0.4, -0.4), (wx, (hy - 0.3) * 0.8, lz - 0.8), 0, rgb(230, 230, 226))
        m.box((0, 0.3 + (hy - 0.3) * 0.35, lz / 2 - 0.4), (wx, (hy - 0.3) * 0.7, 0.8), 0, rgb(60, 80, 100))
        for x in (-wx / 2 + 0.3, wx / 2 - 0.3):
            for z in (-lz / 2 + 0.9, lz / 2 - 0.9):
                m.box((x, 0.3, z), (0.3, 0.6, 0.6), 0, rgb(30, 30, 30))
    return m


# --- The reference lap for the time limit -----------------------------------------------------

V_TOP, A_LAT, A_ACC, A_BRAKE, V_ROLL = 50.0, 7.0, 3.0, 6.0, 22.2


def reference_time(points, d0, d1, dists):
    """Seconds a steady driver needs from progress d0 to d1 along `points` (row order, with their
    progress `dists`): corner speeds from the lateral grip, accelerating and braking between."""
    n = len(points)
    idx = [i for i in range(n) if d0 <= dists[i] <= d1]
    if len(idx) < 2:
        return 0.0
    lim = []
    for i in idx:
        a, b, c = points[i - 1], points[i], points[(i + 1) % n]
        u, v = norm3(sub3(b, a)), norm3(sub3(c, b))
        turn = math.acos(max(-1.0, min(1.0, u[0] * v[0] + u[2] * v[2])))
        seg = (len3(sub3(b, a)) + len3(sub3(c, b))) / 2
        r = seg / turn if turn > 1e-6 else 1e9
        lim.append(min(V_TOP, math.sqrt(A_LAT * r)))
    v = [min(V_ROLL, lim[0])]
    for k in range(1, len(idx)):
        ds = dists[idx[k]] - dists[idx[k - 1]]
        v.append(min(lim[k], math.sqrt(v[-1] ** 2 + 2 * A_ACC * ds)))
    for k in range(len(idx) - 2, -1, -1):
        ds = dists[idx[k + 1]] - dists[idx[k]]
        v[k] = min(v[k], math.sqrt(v[k + 1] ** 2 + 2 * A_BRAKE * ds))
    t = 0.0
    for k in range(1, len(idx)):
        ds = dists[idx[k]] - dists[idx[k - 1]]
        t += ds / max((v[k] + v[k - 1]) / 2, 1.0)
    return t


# --- One track --------------------------------------------------------------------------------

def check_plan_overlap(track):
    """No two parts of the road (walls included) may come near each other in plan view."""
    grid = RoadGrid(track)
    for sx, sz, sy, h, d in grid.samples:
        for ox, oz, oy, oh, od in grid.near(sx, sz, 60):
            along = abs(d - od)
            along = min(along, track.length - along)
            if along < 3 * (h + oh) + 20:
                continue
            need = h + oh + 2 * (SHOULDER + WALL_THICK) + 2
            if math.hypot(sx - ox, sz - oz) < need:
                fail("%s: the road at %.0f m comes within %.1f m of itself at %.0f m"
                     % (track.name, d, math.hypot(sx - ox, sz - oz), od))
    return grid


def build_track(desc, out):
    """The scene tree, its files (put into `out`: path -> bytes) and the track rows."""
    track = Track(desc)
    name, key = track.name, track.key
    rng = Rng(int(desc.get("seed", 1)))
    grid = check_plan_overlap(track)
    ids = Ids()

    root = node(ids, name, keep_id=True)

    # Waypoints.
    wp_nodes = [node(ids, "WayPoint%03d" % i, position=track.points[i], scale=[track.widths[i], track.lanes[i], 1],
                     keep_id=True) for i in range(track.n)]
    circuit = node(ids, "WayPoints", keep_id=True, components=[
        comp("VodIzorodiTool.WaypointCircuit", waypointList={"items": [ref(w) for w in wp_nodes]}, smoothRoute=False)],
        children=wp_nodes)

    # Checkpoints, moved to the middles of segments where their progress is exact.
    count = int(desc.get("checkpoints", 10))
    race = desc.get("race", [60, -60])
    a = float(race[0])
    b = float(race[1]) if race[1] >= 0 else track.length_none_loop + float(race[1])
    used = set()
    cps = []
    for k in range(count):
        target = a + (b - a) * k / (count - 1)
        i, mpos, d = track.mid_segment(target, used)
        used.update((i - 1, i, i + 1))
        cps.append((i, mpos, d))
    cp_nodes = []
    for k, (i, mpos, d) in enumerate(cps):
        dirn = track.direction(i)
        w = (track.widths[i] + track.widths[i + 1]) / 2
        cp_nodes.append(node(ids, "CheckPoint%02d" % k, position=mpos, rotation=[0, heading((dirn[0], dirn[2])), 0],
                             components=[comp("BoxCollider", isTrigger=True, center=[0, 2.5, 0],
                                              size=[rnd(w + 2 * SHOULDER), 5, 2])]))
    cp_root = node(ids, "CheckPoints", keep_id=True, children=cp_nodes)

    # Rows: start and end checkpoints, race lengths and time limits.
    rows = []
    for r in desc["rows"]:
        reverse = bool(r.get("reverse", False))
        start = r.get("start", count - 1 if reverse else 0)
        end = r.get("end", 0 if reverse else count - 1)
        if reverse:
            pts = list(reversed(track.points))
            dists = [track.length_none_loop - track.dist[track.n - 1 - j] for j in range(track.n)]
            d0, d1 = track.length_none_loop - cps[start][2], track.length_none_loop - cps[end][2]
        else:
            pts, dists = track.points, track.dist[:track.n]
            d0, d1 = cps[start][2], cps[end][2]
        if not d0 < d1:
            fail("%s: row %d starts at checkpoint %d, not before its end %d" % (name, r["track"], start, end))
        t_ref = reference_time(pts, d0, d1, dists)
        limit = int(math.ceil((COUNTDOWN + 1.5 * t_ref) / 5.0) * 5)
        row = {"GameStartCheckPointIndex": start, "StartType": r.get("StartType", 0), "IsReverse": reverse,
               "SceneIndex": desc["scene"], "IsNight": bool(desc.get("night", False)),
               "GameEndCheckPointIndex": end, "Time": limit, "npcCarDistribution": r["traffic"]}
        for f in ("LevelName", "LineIndex", "LevelIconName", "UnlockCarLevel", "AdvancedUnlockPrice", "BGMList"):
            row[f] = r[f]
        rows.append((r["track"], row, d1 - d0, t_ref, d0))

    # Road obstacles, in the middle of a segment, clear of every row's start.
    obs_nodes = []
    starts = [cps[r[1]["GameStartCheckPointIndex"]][2] for r in rows]
    for k, o in enumerate(desc.get("obstacles", [])):
        kind = o["kind"]
        otype, wx, hy, lz = OBSTACLES[kind]
        i, mpos, d = track.mid_segment(float(o["s"]), used, min_length=6.0)
        used.update((i - 1, i, i + 1))
        for s0 in starts:
            if abs(d - s0) < 80:
                fail("%s: obstacle %d at %.0f m is within 80 m of a start" % (name, k, d))
        wa, wb = track.wdir[i], track.wdir[i + 1]
        wv = add3(mul3(wa, track.widths[i] * 0.5), mul3(wb, track.widths[i + 1] * 0.5))
        wlen = len3(wv)
        wd = mul3(wv, 1 / wlen)
        off = float(o["offset"])
        centre = add3(mpos, mul3(wd, wlen * off))
        lo, hi = off * wlen - wx / 2, off * wlen + wx / 2
        if lo < -wlen / 2 or hi > wlen / 2:
            fail("%s: obstacle %d sticks out of the road" % (name, k))
        if max(lo + wlen / 2, wlen / 2 - hi) < CAR_WIDTH + 1:
            fail("%s: obstacle %d leaves less than a car width and a metre free" % (name, k))
        dirn = track.direction(i)
        out["resources/tracks/meshes/obstacle_%s.glb" % kind] = obstacle_mesh(kind)
        obs_nodes.append(node(ids, "Obstacle%02d_%s" % (k, kind), position=centre,
                              rotation=[0, heading((dirn[0], dirn[2])), 0], components=[
            comp("DevAroridi.RoadObstacleType", obstacleWidth=rnd(wx + 0.2), ObstacleType=otype),
            comp("BoxCollider", center=[0, rnd(hy / 2), 0], size=[wx, hy, lz]),
            comp("MeshFilter", mesh=MESH_DIR + "obstacle_" + kind),
            comp("MeshRenderer", materials=[MAT_DIR + "Scenery"])]))
    obs_root = node(ids, "RoadObstacles", keep_id=True, children=obs_nodes)

    # Sections of 400 m along the authored route, a gate at each boundary and at the seam.
    sections = max(int(math.ceil(track.length_none_loop / SECTION_LENGTH)), 3)
    scenery = Scenery(track, sections, grid)
    ground_mesh, ground = terrain(track, desc, grid)
    scenery.ground = ground
    place_style(track, desc, scenery, rng)
    # Landmarks are seen from afar: they stay out of the sections.
    marks = Mesh(key + "_landmarks")
    for lm in desc.get("landmarks", []):
        x, z = float(lm["at"][0]), float(lm["at"][1])
        if not scenery.fits(x, z, 16, 4):
            fail("%s: the %s at %s stands on the road" % (name, lm["kind"], lm["at"]))
        landmark(marks, lm["kind"], x, ground(x, z), z)
    gates = []
    for k in range(sections):
        d = k * SECTION_LENGTH
        i = track.segment_at(d)
        p = track.position(d)
        dirn = track.direction(i)
        gates.append(node(ids, "Gate%02d" % k, position=p, rotation=[0, heading((dirn[0], dirn[2])) - 90, 0],
                          components=[comp("DevAroridi.SectionEntry", ForwardSectionIndex=k,
                                           BackSectionIndex=(k - 1) % sections),
                                      comp("BoxCollider", isTrigger=True, center=[0, 2.5, 0],
                                           size=[2, 5, rnd(track.width_at(d) + 2 * SHOULDER)])]))
    gate_root = node(ids, "Gates", keep_id=True, children=gates)
    section_nodes, lod = [], []
    section_list = []
    prop_kinds = set()
    for k in range(sections):
        objs = []
        m = scenery.big[k]
        if not m.empty():
            subs = m.used_subs()
            out["resources/tracks/meshes/%s.glb" % m.name] = m
            objs.append(node(ids, "Scenery%02d" % k, keep_id=True, components=[
                comp("MeshFilter", mesh=MESH_DIR + m.name),
                comp("MeshRenderer", materials=[MAT_DIR + GLOW_MATERIALS[s] for s in subs])]))
        wm = scenery.windows[k]
        if not wm.empty():
            out["resources/tracks/meshes/%s.glb" % wm.name] = wm
            objs.append(node(ids, "Windows%02d" % k, keep_id=True, components=[
                comp("MeshFilter", mesh=MESH_DIR + wm.name),
                comp("MeshRenderer", materials=[MAT_DIR + ("WindowsNight" if desc.get("night") else "WindowsDay")])]))
        if scenery.props[k]:
            kids = []
            for j, (kind, pos, yaw, scale) in enumerate(scenery.props[k]):
                PROP_MESHES.setdefault(kind, prop_mesh(kind))
                prop_kinds.add(kind)
                inst = {"template": PROP_DIR + kind.capitalize(), "position": rnd_list(pos),
                        "rotation": [0, rnd(yaw, 1), 0]}
                if scale != 1.0:
                    inst["scale"] = [rnd(scale)] * 3
                kids.append(inst)
            props = node(ids, "Props%02d" % k, keep_id=True, children=kids)
            objs.append(props)
            lod.append({"go": ref(props), "SizeToHide": 0.015})
        section_nodes.extend(objs)
        section_list.append({"SectionIndex": k, "Objects": [ref(o) for o in objs]})
    for kind in sorted(prop_kinds):
        pm = PROP_MESHES[kind]
        out["resources/tracks/meshes/%s.glb" % pm.name] = pm
        out["resources/tracks/props/%s.prefab.json" % kind] = (dumps({"name": kind.capitalize(), "components": [
            comp("MeshFilter", mesh=MESH_DIR + pm.name),
            comp("MeshRenderer", materials=[MAT_DIR + GLOW_MATERIALS[s] for s in pm.used_subs()])]}) + "\n").encode()
    start_d = cps[rows[0][1]["GameStartCheckPointIndex"]][2]
    rev = [r for r in rows if r[1]["IsReverse"]]
    rev_start = cps[rev[0][1]["GameStartCheckPointIndex"]][2] if rev else start_d
    sections_node = node(ids, "Sections", components=[comp(
        "DevAroridi.LevelSectionsInfo", EnableLevelOptimize=True, Sections=section_list,
        StartGameSectionIndex=min(int(start_d / SECTION_LENGTH), sections - 1),
        ReverseStartGameSectionIndex=min(int(rev_start / SECTION_LENGTH), sections - 1),
        SectionEntriesRoot=ref(gate_root), numberSectionShow=3)], children=[gate_root] + section_nodes)

    # Road and walls.
    style = desc.get("roadStyle", {})
    mrows = mesh_rows(track)
    edge_u = 0.08
    road, lane_set = road_mesh(track, mrows, edge_u)
    out["resources/tracks/meshes/%s.glb" % road.name] = road
    road_mats = []
    for lanes in lane_set:
        tex = "%s_road%d" % (key, lanes)
        out["resources/tracks/textures/%s.png" % tex] = road_texture(lanes, edge_u, {
            "asphalt": tuple(style.get("asphalt", (70, 72, 76))),
            "kerb": tuple(tuple(c) for c in style.get("kerb", ((200, 40, 40), (230, 230, 230))))})
        out["resources/tracks/materials/%s.mat.json" % tex] = material(
            "shader/vertexColorDiffuse", colors={"_Color": [1, 1, 1, 1]}, textures={"_MainTex": TEX_DIR + tex},
            queue=1800)
        road_mats.append(MAT_DIR + tex)
    rv, rt = road_collider(track, mrows)
    road_node = node(ids, "Road", layer=ROAD_LAYER, components=[
        comp("MeshCollider", vertices=rv, triangles=rt),
        comp("MeshFilter", mesh=MESH_DIR + road.name), comp("MeshRenderer", materials=road_mats),
        comp("DevAroridi.SetAllMaterialRenderQueue", MaterialsToSet=road_mats, MyRenderQueue=1800)])
    wall_face = rgb(*style.get("wall", (170, 170, 166)))
    wall_top = rgb(*style.get("wallTop", (150, 150, 146)))
    stripes = style.get("wallStripes")

    def wall_colors(i, side):
        if stripes and (i // 2) % 2:
            return rgb(*stripes), wall_top
        return wall_face, wall_top

    walls = wall_mesh(track, mrows, wall_colors, glow=(1, 1, 1) if style.get("wallGlow") else None)
    out["resources/tracks/meshes/%s.glb" % walls.name] = walls
    wall_mats = [MAT_DIR + "Scenery"] + ([MAT_DIR + style["wallGlow"]] if style.get("wallGlow") else [])
    wall_children = []
    for side, label in ((-1, "WallLeft"), (1, "WallRight")):
        wv, wt = wall_collider(track, mrows, side)
        wall_children.append(node(ids, label, layer=WALL_LAYER, components=[comp("MeshCollider", vertices=wv, triangles=wt)]))
    walls_node = node(ids, "Walls", layer=WALL_LAYER, components=[
        comp("MeshFilter", mesh=MESH_DIR + walls.name), comp("MeshRenderer", materials=wall_mats)],
        children=wall_children)

    out["resources/tracks/meshes/%s.glb" % ground_mesh.name] = ground_mesh
    ground_node = node(ids, "Terrain", components=[comp("MeshFilter", mesh=MESH_DIR + ground_mesh.name),
                                                   comp("MeshRenderer", materials=[MAT_DIR + "Scenery"])])
    extra = []
    if not marks.empty():
        out["resources/tracks/meshes/%s.glb" % marks.name] = marks
        extra.append(node(ids, "Landmarks", components=[
            comp("MeshFilter", mesh=MESH_DIR + marks.name),
            comp("MeshRenderer", materials=[MAT_DIR + GLOW_MATERIALS[s] for s in marks.used_subs()])]))
    water = desc.get("water")
    if water is not None:
        xs = [p[0] for p in track.points]
        zs = [p[2] for p in track.points]
        wm = Mesh(key + "_water")
        x0, x1, z0, z1 = min(xs) - 1500, max(xs) + 1500, min(zs) - 1500, max(zs) + 1500
        wy = float(water)
        wm.quad([(x0, wy, z0), (x0, wy, z1), (x1, wy, z1), (x1, wy, z0)], (1, 1, 1), 0, (0, 1, 0))
        out["resources/tracks/meshes/%s.glb" % wm.name] = wm
        extra.append(node(ids, "Water", components=[comp("MeshFilter", mesh=MESH_DIR + wm.name),
                                                    comp("MeshRenderer", materials=[MAT_DIR + "Water"])]))

    # Sky, sun and render settings.
    view = float(desc.get("viewDistance", 1000))
    sky = desc["sky"]
    dome = sky_dome(track, view * 0.9)
    out["resources/tracks/meshes/%s.glb" % dome.name] = dome
    out["resources/tracks/textures/%s_sky.png" % key] = sky_texture(sky)
    out["resources/tracks/materials/%s_sky.mat.json" % key] = material("Unlit/Texture",
                                                                        textures={"_MainTex": TEX_DIR + key + "_sky"})
    out["resources/tracks/sky/%s.cubemap.json" % key] = (json.dumps(
        {"size": 32, "top": sky["top"] + [1], "horizon": sky["horizon"] + [1], "bottom": sky["bottom"] + [1]}) + "\n").encode()
    out["resources/tracks/materials/%s_skybox.mat.json" % key] = material("Skybox/Cubemap",
                                                                           textures={"_Tex": SKY_DIR + key})
    sky_node = node(ids, "Sky", keep_id=True, components=[comp("MeshFilter", mesh=MESH_DIR + dome.name),
                                                          comp("MeshRenderer", materials=[MAT_DIR + key + "_sky"])])
    sun = desc["sun"]
    sun_node = node(ids, "Sun", keep_id=True, rotation=sun["rotation"], components=[
        comp("Light", type="Directional", color=sun["color"] + [1], intensity=sun["intensity"])])
    settings = {"customReflection": SKY_DIR + key, "ambientLight": desc["ambient"] + [1],
                "skybox": MAT_DIR + key + "_skybox"}
    settings.update(desc.get("fog", {}))
    if "fogColor" in settings:
        settings["fogColor"] = settings["fogColor"] + [1]
    settings_node = node(ids, "RenderSettings", components=[comp("SceneRenderSettings", **settings)])

    root["components"] = [comp("DevAroridi.LevelInfo", SceneRoot=ref(root), WayPointRoot=ref(circuit),
                               checkPointRoot=ref(cp_root), RoadObstacleRoot=ref(obs_root), ObjectsNeedLod=lod,
                               SkyObject=ref(sky_node), Sun=ref(sun_node), ViewDistance=view)]
    root["children"] = [circuit, cp_root, obs_root, sections_node, road_node, walls_node, ground_node] + extra + \
                       [sky_node, sun_node, settings_node]
    scene = {"name": name, "objects": [root]}
    info = {"length": track.length, "waypoints": track.n, "sections": sections, "rows": rows,
            "checkpoints": [c[2] for c in cps]}
    return scene, info


GLOW_MATERIALS = ["Scenery", "GlowWarm", "GlowPink", "GlowCyan"]
PROP_MESHES = {}


def material(shader, colors=None, floats=None, textures=None, queue=None):
    desc = {"shader": shader}
    if colors:
        desc["colors"] = colors
    if floats:
        desc["floats"] = floats
    if textures:
        desc["textures"] = textures
    if queue is not None:
        desc["renderQueue"] = queue
    return (json.dumps(desc, indent=1) + "\n").encode()


SHARED_MATERIALS = {
    "Scenery": material("shader/vertexColorDiffuse", colors={"_Color": [1, 1, 1, 1]}),
    "GlowWarm": material("Standard", colors={"_Color": [1, 0.9, 0.7, 1], "_EmissionColor": [1, 0.85, 0.6, 1]}),
    "GlowPink": material("Standard", colors={"_Color": [1, 0.3, 0.8, 1], "_EmissionColor": [1, 0.2, 0.75, 1]}),
    "GlowCyan": material("Standard", colors={"_Color": [0.3, 0.9, 1, 1], "_EmissionColor": [0.2, 0.85, 1, 1]}),
    "WindowsDay": material("shader/vertexColorDiffuse", colors={"_Color": [1, 1, 1, 1]},
                           textures={"_MainTex": TEX_DIR + "windows_day"}),
    "WindowsNight": material("Standard", colors={"_Color": [1, 1, 1, 1], "_EmissionColor": [1, 1, 1, 1]},
                             textures={"_MainTex": TEX_DIR + "windows_night", "_EmissionMap": TEX_DIR + "windows_night"}),
    "Water": material("Standard", colors={"_Color": [0.12, 0.3, 0.42, 1]}, floats={"_Glossiness": 0.9}),
}


# --- All tracks -------------------------------------------------------------------------------

OWNED = ["resources/tracks/meshes", "resources/tracks/props", "resources/tracks/materials", "resources/tracks/textures", "resources/tracks/sky"]
LEVELS = "resources/configs/matchconfig/standardlevelconfig.json"
BUILD = "resources/scenes/build.json"
STORY = "resources/configs/matchconfig/storyconfig.json"
# The fields of a track row that the generator derives from the scene.
DERIVED = ["GameStartCheckPointIndex", "IsReverse", "SceneIndex", "IsNight", "GameEndCheckPointIndex", "Time",
           "npcCarDistribution"]


def generate():
    """Every output file: relative path -> bytes."""
    files = {}
    descs = []
    for f in sorted(os.listdir(DESCRIPTIONS)):
        if f.endswith(".json"):
            with open(os.path.join(DESCRIPTIONS, f), encoding="utf-8") as fh:
                descs.append(json.load(fh))
    descs.sort(key=lambda d: d["scene"])
    rows = {}
    report = []
    scenes = {}
    for desc in descs:
        out = {}
        scene, info = build_track(desc, out)
        for path, data in out.items():
            files[path] = glb_bytes(data) if isinstance(data, Mesh) else data
        path = "resources/scenes/%s.scene.json" % desc["name"].lower()
        files[path] = (dumps(scene) + "\n").encode()
        if desc["scene"] in scenes:
            fail("%s and %s both claim scene %d" % (scenes[desc["scene"]], desc["name"], desc["scene"]))
        scenes[desc["scene"]] = desc["name"]
        for track_no, row, race, t_ref, d0 in info["rows"]:
            if track_no in rows:
                fail("track %d is given twice" % track_no)
            rows[track_no] = row
        report.append((desc["name"], info))
    for name, data in SHARED_MATERIALS.items():
        files["resources/tracks/materials/%s.mat.json" % name.lower()] = data
    files["resources/tracks/textures/windows_day.png"] = windows_texture(False)
    files["resources/tracks/textures/windows_night.png"] = windows_texture(True)
    if sorted(rows) != list(range(len(rows))):
        fail("the track numbers must run 0, 1, 2, ... without gaps: %s" % sorted(rows))
    files[LEVELS] = (config_dumps([rows[k] for k in sorted(rows)]) + "\n").encode()
    # The story chapters carry copies of track rows: keep their track fields those of the table.
    with open(os.path.join(REPO, STORY), encoding="utf-8") as f:
        stories = json.load(f)
    for story in stories:
        level = story.get("levelData", {})
        match = [r for r in rows.values()
                 if r["SceneIndex"] == level.get("SceneIndex") and r["IsReverse"] == level.get("IsReverse", False)]
        if not match:
            fail("a story chapter drives scene %s, which no track row drives that way" % level.get("SceneIndex"))
        for field in DERIVED:
            level[field] = match[0][field]
    files[STORY] = (config_dumps(stories) + "\n").encode()
    if sorted(scenes) != list(range(2, 2 + len(scenes))):
        fail("the scene indices must run 2, 3, ... without gaps: %s" % sorted(scenes))
    build = ["Scenes/Loader", "Scenes/Garage"] + ["Scenes/" + scenes[k] for k in sorted(scenes)]
    files[BUILD] = (json.dumps(build) + "\n").encode()
    return files, report


def write_all(files, root):
    for path, data in sorted(files.items()):
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        old = None
        if os.path.exists(full):
            with open(full, "rb") as f:
                old = f.read()
        if old != data:
            with open(full, "wb") as f:
                f.write(data)


def stale(files, root):
    """Files in the folders the generator owns that it did not make."""
    out = []
    for d in OWNED:
        full = os.path.join(root, d)
        if not os.path.isdir(full):
            continue
        for f in sorted(os.listdir(full)):
            rel = d + "/" + f
            if rel not in files:
                out.append(rel)
    return out


def main():
    check = "--check" in sys.argv[1:]
    files, report = generate()
    if check:
        bad = []
        with tempfile.TemporaryDirectory() as tmp:
            write_all(files, tmp)
            for path in sorted(files):
                with open(os.path.join(tmp, path), "rb") as f:
                    fresh = f.read()
                full = os.path.join(REPO, path)
                if not os.path.exists(full):
                    bad.append(path + " is missing")
                    continue
                with open(full, "rb") as f:
                    if f.read() != fresh:
                        bad.append(path + " differs from a fresh run")
        bad += [p + " is not made by the generator" for p in stale(files, REPO)]
        if bad:
            print("gen_tracks --check: the committed tracks are not what the descriptions give:")
            for b in bad:
                print("  " + b)
            sys.exit(1)
        print("gen_tracks --check: %d files match" % len(files))
        return
    write_all(files, REPO)
    for p in stale(files, REPO):
        os.remove(os.path.join(REPO, p))
    total = sum(len(v) for v in files.values())
    print("gen_tracks: %d files, %.0f KB" % (len(files), total / 1024.0))
    for name, info in report:
        print("  %-10s loop %6.0f m, %4d waypoints, %2d sections" % (name, info["length"], info["waypoints"],
                                                                     info["sections"]))
        for track_no, row, race, t_ref, d0 in info["rows"]:
            print("    track %d%s: checkpoints %d -> %d, race %5.0f m, reference %4.0f s, Time %d, traffic %d"
                  % (track_no, " (reverse)" if row["IsReverse"] else "", row["GameStartCheckPointIndex"],
                     row["GameEndCheckPointIndex"], race, t_ref, row["Time"], row["npcCarDistribution"]))


if __name__ == "__main__":
    main()
