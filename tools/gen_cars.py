#!/usr/bin/env python3
"""Builds the car models as object templates, meshes and materials under resources/carprefab/.

What it makes, all named by the configuration so that every record assembles:
  - bodys/<BodyModelName>       one per body of every player car (configs/carconfig/playercar/
                                <carConfigName>.json through carlist.json): painted shell,
                                glass, carbon trim, lamps, exhausts and plate (tag
                                "BatchingGroup"), a convex body collider on the root, four
                                tagged wheel colliders (layer 12) and four tagged wheel models,
                                brake lights ("brakeOffLight"/"brakeOnLight"), the plate text
                                ("LicenseNumber"), exhaust tips ("AfterBurnerPoint"), the
                                under-light ("UnderLight") and the shadow ("CarShadow");
  - spoiler/<SpoilerModelName>  and <SpoilerModelName>_UI where SpecialModelForUI is set;
  - hood/<HoodModelName>;
  - wheels/<WheelModelName>     for every row of wheelsconfig.json, and "wheelCircle", the
                                garage's marker ring;
  - npccar/<NPCCarModelName>    for every traffic model of npccarconfigs.json;
  - meshes/*.mesh.json, materials/*.mat.json, textures/*.png that the templates use.

Placement rules (car-local, x right, y up, z forward, metres):
  - The origin lies on the road plane under the middle of the car when the car rests on its
    springs. The car code moves each wheel model to its collider's rest pose (collider height
    minus half the suspension travel), raises the collider to that model + 0.05 and rests at
    half travel again, so a collider authored at WheelRadius + SuspensionDistance - 0.05 puts
    the resting wheel centre at WheelRadius. Traffic cars skip the first move: their models
    are authored at WheelRadius + SuspensionDistance / 2 - 0.05 and the colliders 0.05 above.
  - Wheels are authored once, 1 m across on y and z with their real width on x, outer face on
    +x; the car code scales them by 2 x WheelRadius and mirrors x for the left side.
  - Spoilers and hoods are authored where they sit on their car.
  - Proportions come from each record: length from CarCameraFollowDistance, roof height from
    CarCameraHeightOffset, ground clearance from SuspensionDistance, wheel arches from
    WheelRadius, the axles and the cabin from MassCenterOffsetZ (front-engined cars sit the
    cabin back, mid- and rear-engined ones forward), the number of tail pipes from
    TorquePowerRatio. Traffic models take their class from the model name.

Triangles wind clockwise seen from outside (the engine's front faces), i.e. (b - a) x (c - a)
points out of the surface. Numbers are rounded to 4 decimals and the output is deterministic;
files under the output folders that a run does not make are removed.

Run from anywhere: python3 tools/gen_cars.py
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from genlib import GREY_ALPHA, add, clamp, cross, dot, lerp, mul, norm, png, sub  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
CONFIGS = os.path.join(ROOT, "configs")
OUT = os.path.join(ROOT, "carprefab")

CAR_LAYER = 8
WHEEL_LAYER = 12

# Resource paths as the templates name them (looked up without extension, any case).
MESH_DIR = "CarPrefab/Meshes/"
MAT_DIR = "CarPrefab/Materials/"
TEX_DIR = "CarPrefab/Textures/"

WHEEL_COLLIDER_TAGS = ["FrontLeftWheelCollider", "FrontRightWheelCollider",
                       "RearLeftWheelCollider", "RearRightWheelCollider"]
WHEEL_MESH_TAGS = ["FrontLeftWheelMesh", "FrontRightWheelMesh", "RearLeftWheelMesh", "RearRightWheelMesh"]


# --- Small vector helpers --------------------------------------------------------------------

def centroid(points):
    n = float(len(points))
    return (sum(p[0] for p in points) / n, sum(p[1] for p in points) / n, sum(p[2] for p in points) / n)


def rnd(v):
    r = round(v, 4)
    return 0.0 if r == 0 else r


# --- Mesh building ---------------------------------------------------------------------------

class Mesh:
    """Vertices with normals and uvs, and three vertex indices per triangle."""

    def __init__(self, name):
        self.name = name
        self.vertices = []
        self.normals = []
        self.uv = []
        self.triangles = []

    def vertex(self, p, n, uv):
        self.vertices.append(p)
        self.normals.append(n)
        self.uv.append(uv)
        return len(self.vertices) - 1

    def polygon(self, points, outward):
        """A flat convex polygon (points in order around it) facing `outward`."""
        n = norm(newell(points))
        if dot(n, outward) < 0:
            points = list(reversed(points))
            n = mul(n, -1)
        # Planar uvs on the two axes the face spreads most along.
        ax = max(range(3), key=lambda i: abs(n[i]))
        u_axis, v_axis = [i for i in range(3) if i != ax]
        base = [self.vertex(p, n, (p[u_axis], p[v_axis])) for p in points]
        for i in range(1, len(base) - 1):
            # With n pointing out, (b - a) x (c - a) along n: the engine's clockwise front face.
            self.triangles.extend([base[0], base[i], base[i + 1]])

    def convex_solid(self, faces):
        """Faces (lists of corners) of a convex solid; each is turned to face away from its middle."""
        middle = centroid([p for f in faces for p in f])
        for f in faces:
            self.polygon(f, sub(centroid(f), middle))

    def prism_x(self, profile, x0, x1):
        """A convex side profile [(z, y), ...] extruded from x0 to x1."""
        left = [(x0, y, z) for z, y in profile]
        right = [(x1, y, z) for z, y in profile]
        faces = [left, right]
        for i in range(len(profile)):
            j = (i + 1) % len(profile)
            faces.append([left[i], left[j], right[j], right[i]])
        self.convex_solid(faces)

    def hexahedron(self, bottom, top):
        """Two quads (corners in the same order around) joined into a convex solid."""
        faces = [bottom, top]
        for i in range(4):
            j = (i + 1) % 4
            faces.append([bottom[i], bottom[j], top[j], top[i]])
        self.convex_solid(faces)

    def box(self, center, size):
        cx, cy, cz = center
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        bottom = [(cx - hx, cy - hy, cz - hz), (cx + hx, cy - hy, cz - hz),
                  (cx + hx, cy - hy, cz + hz), (cx - hx, cy - hy, cz + hz)]
        top = [(x, cy + hy, z) for x, _, z in bottom]
        self.hexahedron(bottom, top)

    def tube_x(self, radius, x0, x1, segments, inward=False):
        """The side of a cylinder along x with smooth normals (facing in when `inward`)."""
        ring = []
        for k in range(segments + 1):
            a = 2 * math.pi * k / segments
            ny, nz = math.cos(a), math.sin(a)
            n = (0.0, -ny, -nz) if inward else (0.0, ny, nz)
            p0 = (x0, radius * ny, radius * nz)
            p1 = (x1, radius * ny, radius * nz)
            ring.append((self.vertex(p0, n, (k / segments, 0.0)), self.vertex(p1, n, (k / segments, 1.0))))
        for k in range(segments):
            a0, a1 = ring[k]
            b0, b1 = ring[k + 1]
            self.oriented_triangle((a0, a1, b1))
            self.oriented_triangle((a0, b1, b0))

    def annulus_x(self, r_in, r_out, x, facing, segments):
        """A flat ring (a disc when r_in is 0) in the plane x, facing +x (facing 1) or -x (-1)."""
        n = (float(facing), 0.0, 0.0)
        for k in range(segments):
            a0 = 2 * math.pi * k / segments
            a1 = 2 * math.pi * (k + 1) / segments
            outer = [(x, r_out * math.cos(a0), r_out * math.sin(a0)), (x, r_out * math.cos(a1), r_out * math.sin(a1))]
            if r_in <= 0:
                self.polygon([(x, 0.0, 0.0), outer[0], outer[1]], n)
            else:
                inner = [(x, r_in * math.cos(a0), r_in * math.sin(a0)), (x, r_in * math.cos(a1), r_in * math.sin(a1))]
                self.polygon([inner[0], outer[0], outer[1], inner[1]], n)

    def oriented_triangle(self, tri):
        """A triangle of existing vertices, wound so its face agrees with their normals."""
        a, b, c = (self.vertices[i] for i in tri)
        n = cross(sub(b, a), sub(c, a))
        avg = add(add(self.normals[tri[0]], self.normals[tri[1]]), self.normals[tri[2]])
        if dot(n, avg) < 0:
            tri = (tri[0], tri[2], tri[1])
        self.triangles.extend(tri)

    def bounds(self):
        lo = tuple(min(v[i] for v in self.vertices) for i in range(3))
        hi = tuple(max(v[i] for v in self.vertices) for i in range(3))
        return lo, hi

    def to_json(self):
        out = {
            "name": self.name,
            "vertices": [rnd(c) for v in self.vertices for c in v],
            "normals": [rnd(c) for v in self.normals for c in v],
            "uv": [rnd(c) for v in self.uv for c in v],
            "triangles": self.triangles,
        }
        return out


def newell(points):
    """The normal of a polygon by Newell's method (its length is twice the area)."""
    nx = ny = nz = 0.0
    for i, p in enumerate(points):
        q = points[(i + 1) % len(points)]
        nx += (p[1] - q[1]) * (p[2] + q[2])
        ny += (p[2] - q[2]) * (p[0] + q[0])
        nz += (p[0] - q[0]) * (p[1] + q[1])
    # Along (b - a) x (c - a) of any convex corner, like the engine's face normals.
    return (nx, ny, nz)


def quad_patch(corners, u0, u1, v0, v1):
    """A sub-rectangle of a planar quad (corners: bottom-left, bottom-right, top-right, top-left)
    by bilinear parameters: u across, v up."""
    bl, br, tr, tl = corners

    def at(u, v):
        return lerp(lerp(bl, br, u), lerp(tl, tr, u), v)

    return [at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)]


def offset_points(points, n, d):
    return [add(p, mul(n, d)) for p in points]


def face_normal(points, toward):
    n = norm(newell(points))
    return n if dot(n, toward) >= 0 else mul(n, -1)


def upper_hull(points):
    """The upper convex hull of (z, y) points ordered by z: a top line that only bends down,
    so every slab under it is convex."""
    pts = sorted(points)
    hull = []
    for p in pts:
        while len(hull) >= 2:
            (z1, y1), (z2, y2) = hull[-2], hull[-1]
            # Drop the middle point when it lies on or under the line from hull[-2] to p.
            if (z2 - z1) * (p[1] - y1) - (y2 - y1) * (p[0] - z1) >= 0:
                hull.pop()
            else:
                break
        hull.append(p)
    return hull


def line_y(line, z):
    """Height of a polyline [(z, y), ...] at z (clamped to its ends)."""
    if z <= line[0][0]:
        return line[0][1]
    for (z0, y0), (z1, y1) in zip(line, line[1:]):
        if z <= z1:
            t = 0.0 if z1 == z0 else (z - z0) / (z1 - z0)
            return y0 + (y1 - y0) * t
    return line[-1][1]


def slab_profile(line, z0, z1, bottom):
    """The side profile under the top line between z0 and z1, down to a flat bottom."""
    top = [(z0, line_y(line, z0))] + [p for p in line if z0 < p[0] < z1] + [(z1, line_y(line, z1))]
    return [(z0, bottom), (z1, bottom)] + list(reversed(top))


# --- Materials and textures ------------------------------------------------------------------

MATERIALS = {}


def material(name, shader, colors=None, floats=None, textures=None, queue=None):
    """Registers a material file; returns its resource path."""
    desc = {"shader": shader}
    if colors:
        desc["colors"] = {k: [rnd(c) for c in v] for k, v in colors.items()}
    if floats:
        desc["floats"] = {k: rnd(v) for k, v in floats.items()}
    if textures:
        desc["textures"] = textures
    if queue is not None:
        desc["renderQueue"] = queue
    MATERIALS[name] = desc
    return MAT_DIR + name


def grey(v, a=1.0):
    return [v, v, v, a]


def car_materials():
    car = "shader/ReflectDiffuseCar"
    m = {
        # The one material named "body": the car code copies it per car and paints the copy.
        "body": material("body", car, {"_Color": [0.8, 0.1, 0.1, 1], "_ReflectColor": grey(0.6)},
                         {"_ReflectAmount": 0.5}),
        # Seen through at 55 %; the display cars of the menus switch it to the opaque car shader.
        "window": material("window", "Standard", {"_Color": [0.08, 0.1, 0.12, 0.55]},
                           {"_Glossiness": 0.9, "_Metallic": 0.2}, queue=3000),
        "carbon": material("carbon", car, {"_Color": grey(0.09), "_ReflectColor": grey(0.25)}, {"_ReflectAmount": 0.3}),
        "chrome": material("chrome", car, {"_Color": grey(0.7), "_ReflectColor": grey(0.9)}, {"_ReflectAmount": 0.9}),
        "headlight": material("headlight", "Unlit/Color", {"_Color": [1.0, 0.97, 0.85, 1]}),
        "taillightoff": material("taillightoff", "Unlit/Color", {"_Color": [0.35, 0.03, 0.03, 1]}),
        "taillighton": material("taillighton", "Unlit/Color", {"_Color": [1.0, 0.08, 0.05, 1]}),
        "plate": material("plate", "Unlit/Color", {"_Color": [0.95, 0.95, 0.9, 1]}),
        "rubber": material("rubber", "Standard", {"_Color": grey(0.07)}, {"_Glossiness": 0.15}),
        # Wheel hubs are painted (they have "_Cube"); the brake disc behind them is not.
        "hub": material("hub", car, {"_Color": grey(50 / 255.0), "_ReflectColor": grey(180 / 255.0)},
                        {"_ReflectAmount": 0.7}),
        "brakedisc": material("brakedisc", "Standard", {"_Color": grey(0.25)}, {"_Glossiness": 0.4, "_Metallic": 0.8}),
        # A soft glow on the road. The car code gives every car its own copy and sets its "_Color"
        # (keeping the alpha), so the shader must tint by "_Color".
        "underlight": material("underlight", "Sprites/Default", {"_Color": [0.0, 1.0, 0.0, 0.85]},
                               textures={"_MainTex": TEX_DIR + "softblob"}),
        "carshadow": material("carshadow", "Sprites/Default", {"_Color": [0.0, 0.0, 0.0, 0.7]},
                              textures={"_MainTex": TEX_DIR + "softblob"}),
        # The plate's letters: the text mesh draws with the glyphs of its font, tinted by its colour.
        "platetext": material("platetext", "UI/Default", {"_Color": [1.0, 1.0, 1.0, 1.0]}),
        "wheelcircle": material("wheelcircle", "Particles/Additive", {"_TintColor": [0.2, 0.7, 1.0, 0.8]}),
    }
    return m


def npc_paint(model, rgb):
    return material(model.lower() + "_paint", "shader/ReflectDiffuseCar",
                    {"_Color": list(rgb) + [1.0], "_ReflectColor": grey(0.35)}, {"_ReflectAmount": 0.4})


def softblob_png():
    """White, with an alpha that fades from a rounded rectangle in the middle to the edges."""
    size = 32

    def pixel(x, y):
        u = abs((x + 0.5) / size * 2 - 1)
        v = abs((y + 0.5) / size * 2 - 1)
        d = max(u, v) * 0.5 + math.hypot(u, v) * 0.5
        a = clamp((1.0 - d) / 0.35, 0.0, 1.0)
        return 255, int(round(255 * a * a * (3 - 2 * a)))

    return png(size, size, GREY_ALPHA, pixel)


# --- Object-tree helpers ---------------------------------------------------------------------

class Ids:
    """Local ids of one template file."""

    def __init__(self):
        self.next = 1

    def take(self):
        i = self.next
        self.next += 1
        return i


def node(ids, name, position=None, rotation=None, scale=None, tag=None, layer=CAR_LAYER, active=True,
         components=None, children=None):
    n = {"name": name, "id": ids.take()}
    if tag:
        n["tag"] = tag
    n["layer"] = layer
    if not active:
        n["active"] = False
    if position is not None:
        n["position"] = [rnd(c) for c in position]
    if rotation is not None:
        n["rotation"] = [rnd(c) for c in rotation]
    if scale is not None:
        n["scale"] = [rnd(c) for c in scale]
    n["components"] = components or []
    n["children"] = children or []
    for c in n["components"]:
        c["id"] = ids.take()
    return n


def comp(kind, **fields):
    return {"type": kind, "fields": fields}


MESHES = {}


def mesh_file(mesh):
    MESHES[mesh.name] = mesh
    return MESH_DIR + mesh.name


def renderer_node(ids, name, mesh, materials, **kw):
    return node(ids, name, components=[comp("MeshFilter", mesh=mesh_file(mesh)),
                                       comp("MeshRenderer", materials=materials)], **kw)


# --- Shapes of the car bodies ----------------------------------------------------------------

class Shape:
    """The dimensions of one body, all car-local."""

    def __init__(self, **kw):
        self.__dict__.update(kw)


def player_shape(rec):
    """Body proportions from a car record."""
    R = rec["WheelRadius"]
    susp = rec["SuspensionDistance"]
    mcoz = rec["MassCenterOffsetZ"]
    cam_h = rec["CarCameraHeightOffset"]
    # 0 for a tall city car, 1 for a low supercar.
    low = clamp((1.9 - cam_h) / 0.3, 0.0, 1.0)
    L = 0.75 * rec["CarCameraFollowDistance"]
    W = 0.3 * L + 0.5 + 0.1 * low
    clearance = 0.08 + 0.5 * susp
    arch_top = 2 * R + 0.06
    belt = max(clearance + (0.75 * cam_h - clearance) * (0.5 + 0.06 * low), arch_top + 0.1)
    roof = max(0.75 * cam_h, belt + 0.36)
    hatch = low < 0.3 and L < 4.15
    wheelbase = 0.6 * L
    axle_shift = -0.3 * mcoz
    cabin_len = (0.6 - 0.16 * low) * L
    if hatch:
        cabin_rear = -L / 2 + 0.12
    else:
        cabin_rear = -L / 2 + 0.22 * L - 1.5 * mcoz
    cabin_front = cabin_rear + cabin_len
    cab_h = roof - belt
    windscreen_run = cab_h * (1.3 + 1.4 * low)
    rear_run = cab_h * (0.3 if hatch else 1.0 + 1.2 * low)
    return Shape(
        L=L, W=W, R=R, susp=susp, clearance=clearance, arch_top=arch_top, belt=belt, roof=roof,
        nose=belt - 0.12 - 0.1 * low, deck=belt - (0.02 if hatch else 0.05), hatch=hatch,
        front_axle=wheelbase / 2 + axle_shift, rear_axle=-wheelbase / 2 + axle_shift,
        track=W / 2 - 0.14,
        cabin_rear=cabin_rear, cabin_front=cabin_front,
        roof_rear=cabin_rear + rear_run, roof_front=cabin_front - windscreen_run,
        cabin_bottom_w=W - 0.08, cabin_top_w=W * (0.78 - 0.06 * low),
        pipes=2 if rec["TorquePowerRatio"] >= 1.5 else 1,
        splitter=low > 0.4, cargo=None, roof_sign=False, fender_w=0.3)


# Traffic classes by the model name: length, width, roof, beltline above the clearance (share of
# the height), cabin share of the length and middle (share of the length; None: it runs to the
# tail), windscreen and rear-glass rake per metre of cabin height, paint, cargo box height.
NPC_CLASSES = {
    "sedan": dict(L=4.45, W=1.78, roof=1.45, belt=0.5, cabin=0.5, cabin_pos=-0.06, ws=1.3, rear=1.1,
                  hatch=False, paint=(0.32, 0.4, 0.55)),
    "hatch": dict(L=3.9, W=1.7, roof=1.5, belt=0.5, cabin=0.6, cabin_pos=None, ws=1.2, rear=0.3,
                  hatch=True, paint=(0.7, 0.15, 0.12)),
    "taxi": dict(L=4.6, W=1.8, roof=1.48, belt=0.5, cabin=0.5, cabin_pos=-0.06, ws=1.2, rear=1.0,
                 hatch=False, paint=(0.95, 0.75, 0.1), roof_sign=True),
    "suv": dict(L=4.7, W=1.9, roof=1.8, belt=0.55, cabin=0.62, cabin_pos=None, ws=0.9, rear=0.25,
                hatch=True, paint=(0.18, 0.3, 0.22)),
    "van": dict(L=5.0, W=1.95, roof=2.1, belt=0.42, cabin=0.8, cabin_pos=None, ws=0.7, rear=0.05,
                hatch=True, paint=(0.9, 0.9, 0.88)),
    "truck": dict(L=7.2, W=2.3, roof=2.7, belt=0.45, cabin=0.27, cabin_pos=0.35, ws=0.25, rear=0.05,
                  hatch=True, paint=(0.85, 0.85, 0.85), cargo=3.1),
}


def npc_class(model_name):
    key = model_name.lower()
    for name in NPC_CLASSES:
        if name in key:
            return name
    return "sedan"  # an unknown model looks like the commonest traffic car


def npc_shape(rec):
    cls = NPC_CLASSES[npc_class(rec["NPCCarModelName"])]
    R = rec["wheelRadius"]
    susp = rec["wheelSuspensionDistance"]
    L, W, roof = cls["L"], cls["W"], cls["roof"]
    clearance = max(0.1 + 0.5 * susp, R * 0.55)
    arch_top = 2 * R + 0.06
    belt = max(clearance + (roof - clearance) * cls["belt"], arch_top + 0.1)
    cabin_len = cls["cabin"] * L
    if cls["cabin_pos"] is None:  # the cabin runs to the tail
        cabin_rear = -L / 2 + 0.05
    else:
        cabin_rear = max(-L / 2 + 0.2, cls["cabin_pos"] * L - cabin_len / 2)
    cabin_front = min(L / 2 - 0.4, cabin_rear + cabin_len)
    cab_h = roof - belt
    wheelbase = 0.62 * L if L < 6 else 0.58 * L
    return Shape(
        L=L, W=W, R=R, susp=susp, clearance=clearance, arch_top=arch_top, belt=belt, roof=roof,
        nose=belt - 0.1, deck=belt - 0.04, hatch=cls["hatch"],
        front_axle=wheelbase / 2 + (0.12 * L if cls.get("cargo") else 0.0) - (0.06 if cls.get("cargo") else 0.0),
        rear_axle=-wheelbase / 2 + (0.12 * L if cls.get("cargo") else 0.0) - 0.06,
        track=W / 2 - 0.16,
        cabin_rear=cabin_rear, cabin_front=cabin_front,
        roof_rear=cabin_rear + cab_h * cls["rear"], roof_front=cabin_front - cab_h * cls["ws"],
        cabin_bottom_w=W - 0.06, cabin_top_w=W * 0.9,
        pipes=1, splitter=False, cargo=cls.get("cargo"), roof_sign=cls.get("roof_sign", False),
        paint=cls["paint"], fender_w=0.3)


def top_line(s):
    """Side view of the lower body's top: bumpers, deck, beltline under the cabin, hood, nose."""
    zr, zf = -s.L / 2, s.L / 2
    pts = [(zr, s.deck - 0.16), (zr + 0.12, s.deck), (s.cabin_rear, s.belt), (s.cabin_front, s.belt),
           (zf - 0.22, s.nose), (zf, s.nose - 0.14)]
    if s.hatch:
        pts = [(zr, s.belt - 0.12), (zr + 0.06, s.belt)] + pts[2:]
    return upper_hull(pts)


def arches(s):
    half = s.R + 0.08
    return [(s.rear_axle - half, s.rear_axle + half), (s.front_axle - half, s.front_axle + half)]


def spans_above(line, z0, z1, y):
    """The parts of [z0, z1] where the top line stays above y, and those where it does not."""
    cuts = [z0] + [z for z, _ in line if z0 < z < z1]
    # Where the line crosses y between its points.
    for (za, ya), (zb, yb) in zip(line, line[1:]):
        if (ya - y) * (yb - y) < 0:
            z = za + (y - ya) * (zb - za) / (yb - ya)
            if z0 < z < z1:
                cuts.append(z)
    cuts = sorted(set(cuts + [z1]))
    above, below = [], []
    for a, b in zip(cuts, cuts[1:]):
        if b - a < 1e-4:
            continue
        (above if line_y(line, (a + b) / 2) > y + 1e-4 else below).append((a, b))
    return merge(above), merge(below)


def merge(spans):
    out = []
    for a, b in spans:
        if out and abs(out[-1][1] - a) < 1e-6:
            out[-1] = (out[-1][0], b)
        else:
            out.append((a, b))
    return out


def lower_body(mesh, s, line):
    """The lower body as convex slabs between and over the wheel arches. Where the hood or the
    deck runs lower than the arches (low cars), fenders rise over the wheels at the sides."""
    zr, zf = -s.L / 2, s.L / 2
    (ra0, ra1), (fa0, fa1) = arches(s)
    hw = s.W / 2
    spans = [(zr, ra0, s.clearance + 0.06), (ra0, ra1, s.arch_top), (ra1, fa0, s.clearance),
             (fa0, fa1, s.arch_top), (fa1, zf, s.clearance + 0.08)]
    for z0, z1, bottom in spans:
        above, _ = spans_above(line, z0, z1, bottom + 0.04)
        for a, b in above:
            mesh.prism_x(slab_profile(line, a, b, bottom), -hw, hw)
        if bottom == s.arch_top:
            fender_top = s.arch_top + 0.07
            _, low = spans_above(line, z0, z1, fender_top)
            for a, b in low:
                for side in (-1, 1):
                    xs = sorted((side * hw, side * (hw - s.fender_w)))
                    mesh.prism_x([(a - 0.02, bottom), (b + 0.02, bottom), (b, fender_top), (a, fender_top)], xs[0], xs[1])


def fenders_needed(s, line):
    return any(spans_above(line, a, b, s.arch_top + 0.07)[1] for a, b in arches(s))


def cabin_corners(s):
    bw, tw = s.cabin_bottom_w / 2, s.cabin_top_w / 2
    b = [(-bw, s.belt, s.cabin_rear), (bw, s.belt, s.cabin_rear), (bw, s.belt, s.cabin_front), (-bw, s.belt, s.cabin_front)]
    t = [(-tw, s.roof, s.roof_rear), (tw, s.roof, s.roof_rear), (tw, s.roof, s.roof_front), (-tw, s.roof, s.roof_front)]
    return b, t


def glass(mesh, s):
    """Windows as panels 8 mm proud of the cabin faces, leaving pillars of paint between them."""
    b, t = cabin_corners(s)
    middle = centroid(b + t)
    lift = 0.008
    # Windscreen: bottom-left, bottom-right, top-right, top-left seen from the front.
    faces = {
        "front": [b[3], b[2], t[2], t[3]],
        "rear": [b[1], b[0], t[0], t[1]],
        "right": [b[1], b[2], t[2], t[1]],
        "left": [b[3], b[0], t[0], t[3]],
    }
    for key, quad in faces.items():
        n = face_normal(quad, sub(centroid(quad), middle))
        if key in ("front", "rear"):
            panes = [quad_patch(quad, 0.06, 0.94, 0.06, 0.92)]
        else:
            # Two side windows split by the B-pillar; hatchbacks and vans keep a wide C-pillar.
            c = 0.22 if s.hatch else 0.1
            lo, hi = (c, 0.9) if key == "right" else (0.1, 1 - c)
            split = (lo + hi) / 2
            panes = [quad_patch(quad, lo, split - 0.03, 0.1, 0.88), quad_patch(quad, split + 0.03, hi, 0.1, 0.88)]
        for p in panes:
            mesh.polygon(offset_points(p, n, lift), n)


def lamps(mesh, s, line):
    """Headlights on the sloping nose."""
    zf = s.L / 2
    z0, z1 = zf - 0.2, zf - 0.01
    y0, y1 = line_y(line, z0), line_y(line, z1)
    hw = s.W / 2
    for side in (-1, 1):
        xa, xb = side * (hw - 0.1), side * (hw - 0.46)
        quad = [(xa, y1 + 0.005, z1), (xb, y1 + 0.005, z1), (xb, y0 - 0.005, z0), (xa, y0 - 0.005, z0)]
        n = face_normal(quad, (0.0, 0.4, 1.0))
        mesh.polygon(offset_points(quad, n, 0.006), n)


def tail_light_mesh(name, s, line):
    m = Mesh(name)
    zr = -s.L / 2 - 0.006
    y_top = min(line_y(line, -s.L / 2), s.deck - 0.16) - 0.02
    hw = s.W / 2
    for side in (-1, 1):
        x0, x1 = side * (hw - 0.08), side * (hw - 0.42)
        m.polygon([(x0, y_top - 0.13, zr), (x1, y_top - 0.13, zr), (x1, y_top, zr), (x0, y_top, zr)], (0.0, 0.0, -1.0))
    return m, y_top


def trim(mesh, s):
    """Carbon parts: sills, wheel wells, a grille, a rear valance and a splitter on low cars."""
    hw = s.W / 2
    (_, ra1), (fa0, _) = arches(s)
    for side in (-1, 1):
        x = side * (hw + 0.01)
        mesh.box((x - side * 0.04, s.clearance + 0.05, (ra1 + fa0) / 2), (0.1, 0.1, fa0 - ra1))
    # Wheel wells: the arches are cut through the whole width, so close them inside the wheels.
    inner = s.track - 0.16
    for a0, a1 in arches(s):
        mesh.box((0.0, (s.clearance + s.arch_top) / 2, (a0 + a1) / 2), (2 * inner, s.arch_top - s.clearance, a1 - a0))
    zf, zr = s.L / 2, -s.L / 2
    mesh.box((0.0, s.clearance + 0.1, zf - 0.02), (s.W - 0.3, 0.12, 0.06))   # grille
    mesh.box((0.0, s.clearance + 0.04, zr + 0.03), (s.W - 0.2, 0.08, 0.08))  # rear valance
    if s.splitter:
        mesh.box((0.0, s.clearance + 0.02, zf + 0.03), (s.W - 0.1, 0.025, 0.14))


def exhaust_points(s):
    y = s.clearance + 0.09
    z = -s.L / 2 - 0.04
    if s.pipes == 1:
        return [(-s.W / 2 + 0.4, y, z)]
    return [(-s.W / 2 + 0.38, y, z), (s.W / 2 - 0.38, y, z)]


def exhausts(mesh, s):
    """Tail pipes running forward from their tips."""
    for x, y, z in exhaust_points(s):
        tube = Mesh("tmp")
        tube.tube_x(0.045, 0.0, 0.16, 10)
        tube.annulus_x(0.0, 0.045, 0.0, -1, 10)
        # (x, y, z) -> (y, z, x) is a turn (not a mirror), so the faces keep facing out.
        base = len(mesh.vertices)
        for p, nrm, uv in zip(tube.vertices, tube.normals, tube.uv):
            mesh.vertex((x + p[1], y + p[2], z + p[0]), (nrm[1], nrm[2], nrm[0]), uv)
        mesh.triangles.extend(base + i for i in tube.triangles)


def plate_spot(s, tail_y):
    return (0.0, min(tail_y - 0.26, s.clearance + 0.3), -s.L / 2 - 0.008)


def plate_mesh(name):
    m = Mesh(name)
    w, h = 0.52, 0.12
    m.polygon([(-w / 2, -h / 2, 0.0), (w / 2, -h / 2, 0.0), (w / 2, h / 2, 0.0), (-w / 2, h / 2, 0.0)], (0.0, 0.0, -1.0))
    return m


def flat_quad(name, w, d):
    """A rectangle on the plane y = 0 facing up, w across x and d along z, textured once."""
    m = Mesh(name)
    m.polygon([(-w / 2, 0.0, -d / 2), (w / 2, 0.0, -d / 2), (w / 2, 0.0, d / 2), (-w / 2, 0.0, d / 2)], (0.0, 1.0, 0.0))
    m.uv = [((p[0] + w / 2) / w, (p[2] + d / 2) / d) for p in m.vertices]
    return m


def collider_points(s, line):
    """Corners of the body the convex collider wraps: the lower body from the sills up, and the
    cabin."""
    hw = s.W / 2
    pts = []
    for z, y in line:
        pts += [(-hw, y, z), (hw, y, z)]
    for z in (-s.L / 2, s.L / 2):
        pts += [(-hw, s.clearance + 0.06, z), (hw, s.clearance + 0.06, z)]
    b, t = cabin_corners(s)
    pts += b + t
    if s.cargo:
        pts += cargo_box_corners(s)
    return pts


def hull_mesh_json(points):
    """Vertices and triangles of the points' convex hull: every plane through three points with
    all points on one side is a face; its points are ordered around it and fanned."""
    pts = sorted(set((rnd(p[0]), rnd(p[1]), rnd(p[2])) for p in points))
    n = len(pts)
    eps = 1e-5
    seen = set()
    tris = []
    for i in range(n):
        for j in range(i + 1, n):
            for k in range(j + 1, n):
                nrm = norm(cross(sub(pts[j], pts[i]), sub(pts[k], pts[i])))
                if nrm == (0.0, 0.0, 0.0):
                    continue
                side = [dot(nrm, sub(p, pts[i])) for p in pts]
                if all(d <= eps for d in side):
                    out = nrm
                elif all(d >= -eps for d in side):
                    out = mul(nrm, -1)
                else:
                    continue
                face = tuple(m for m in range(n) if abs(side[m]) <= eps)
                if face in seen:
                    continue
                seen.add(face)
                c = centroid([pts[m] for m in face])
                u = norm(sub(pts[face[0]], c))
                v = cross(out, u)
                order = sorted(face, key=lambda m: math.atan2(dot(sub(pts[m], c), v), dot(sub(pts[m], c), u)))
                for t in range(1, len(order) - 1):
                    a, b, d = order[0], order[t], order[t + 1]
                    if dot(cross(sub(pts[b], pts[a]), sub(pts[d], pts[a])), out) < 0:
                        b, d = d, b
                    tris.extend([a, b, d])
    return {"vertices": [list(p) for p in pts], "triangles": tris}


def cargo_box_corners(s):
    z0, z1 = -s.L / 2 + 0.05, s.cabin_rear - 0.12
    hw = s.W / 2 + 0.02
    y0, y1 = s.belt - 0.05, s.cargo
    return [(x, y, z) for x in (-hw, hw) for y in (y0, y1) for z in (z0, z1)]


def shell(name, s, line):
    """The painted shell: lower body and cabin."""
    m = Mesh(name)
    lower_body(m, s, line)
    b, t = cabin_corners(s)
    m.hexahedron(b, t)
    return m


# --- Player car bodies -----------------------------------------------------------------------

def wheel_collider_y(s, traffic):
    if traffic:
        return s.R + s.susp / 2
    return s.R + s.susp - 0.05


def wheel_mesh_y(s, traffic):
    if traffic:
        return s.R + s.susp / 2 - 0.05
    return s.R


def wheel_positions(s):
    return [(-s.track, s.front_axle), (s.track, s.front_axle), (-s.track, s.rear_axle), (s.track, s.rear_axle)]


def wheel_nodes(ids, s, wheel_template, spring, damper, force_app, traffic):
    colliders, models = [], []
    for i, (x, z) in enumerate(wheel_positions(s)):
        colliders.append(node(
            ids, WHEEL_COLLIDER_TAGS[i], tag=WHEEL_COLLIDER_TAGS[i], layer=WHEEL_LAYER,
            position=(x, wheel_collider_y(s, traffic), z),
            components=[comp("WheelCollider", radius=rnd(s.R), suspensionDistance=rnd(s.susp),
                             forceAppPointDistance=rnd(force_app),
                             suspensionSpring={"spring": spring, "damper": damper, "targetPosition": 0.5})]))
        d = 2 * s.R
        model = {"template": "CarPrefab/Wheels/" + wheel_template, "name": WHEEL_MESH_TAGS[i],
                 "id": ids.take(), "tag": WHEEL_MESH_TAGS[i], "layer": CAR_LAYER,
                 "position": [rnd(x), rnd(wheel_mesh_y(s, traffic)), rnd(z)],
                 "scale": [-1.0 if i % 2 == 0 else 1.0, rnd(d), rnd(d)]}
        models.append(model)
    return colliders + models


def decal_nodes(ids, s, key):
    """Under-light and shadow, both flat on the road under the car."""
    glow = flat_quad(key + "_underlight", s.W + 0.5, s.L * 0.9)
    shadow = flat_quad(key + "_shadow", s.W + 0.3, s.L + 0.35)
    under = node(ids, "UnderLight", tag="UnderLight", position=(0.0, 0.02, 0.0),
                 children=[renderer_node(ids, "UnderLightGlow", glow, [MAT_DIR + "underlight"])])
    shade = renderer_node(ids, "CarShadow", shadow, [MAT_DIR + "carshadow"], tag="CarShadow", position=(0.0, 0.01, 0.0))
    return [under, shade]


def body_template(rec, body, wheel_template, mats):
    s = player_shape(rec)
    key = body["BodyModelName"].lower()
    line = top_line(s)
    ids = Ids()

    paint = shell(key + "_paint", s, line)
    windows = Mesh(key + "_glass")
    glass(windows, s)
    carbon = Mesh(key + "_trim")
    trim(carbon, s)
    lights = Mesh(key + "_lamps")
    lamps(lights, s, line)
    pipes = Mesh(key + "_exhaust")
    exhausts(pipes, s)
    tail, tail_y = tail_light_mesh(key + "_taillights", s, line)
    plate = plate_mesh("plate")
    plate_at = plate_spot(s, tail_y)

    group = node(ids, "Body", tag="BatchingGroup", children=[
        renderer_node(ids, "Paint", paint, [mats["body"]]),
        renderer_node(ids, "Glass", windows, [mats["window"]]),
        renderer_node(ids, "Carbon", carbon, [mats["carbon"]]),
        renderer_node(ids, "Lamps", lights, [mats["headlight"]]),
        renderer_node(ids, "Exhaust", pipes, [mats["chrome"]]),
        renderer_node(ids, "Plate", plate, [mats["plate"]], position=plate_at),
    ])
    # Text 28.5 units wide fills the plate; longer names are shrunk by the car code.
    plate_text = node(ids, "LicenseNumber", tag="LicenseNumber",
                      position=(plate_at[0], plate_at[1], plate_at[2] - 0.004), scale=(0.016, 0.016, 0.016),
                      components=[comp("TextMesh", text="STREET", fontSize=40, characterSize=1.0,
                                       anchor="MiddleCenter", alignment="Center", color=[0.05, 0.05, 0.1, 1.0]),
                                  comp("MeshRenderer", materials=[mats["platetext"]])])
    brake_off = renderer_node(ids, "BrakeLightOff", tail, [mats["taillightoff"]], tag="brakeOffLight")
    brake_on = renderer_node(ids, "BrakeLightOn", tail, [mats["taillighton"]], tag="brakeOnLight", active=False)
    # Flames and their lights are attached with no turn: the points look backwards.
    burners = [node(ids, "AfterBurnerPoint", tag="AfterBurnerPoint", position=(x, y, z - 0.1), rotation=(0, 180, 0))
               for x, y, z in exhaust_points(s)]

    mass = body["Mass"]
    root = node(ids, body["BodyModelName"], components=[
        comp("Rigidbody", mass=mass, drag=0, angularDrag=1),
        comp("MeshCollider", convex=True, **hull_mesh_json(collider_points(s, line))),
    ], children=[group]
        + wheel_nodes(ids, s, wheel_template, rec["Spring"], rec["SpringDamper"], rec["ForceAppPointOffset"], False)
        + [brake_off, brake_on, plate_text] + burners + decal_nodes(ids, s, key))
    return root, s, line


# --- Spoilers and hoods ----------------------------------------------------------------------

def wing_profile(chord, thick, angle_deg):
    """Side view of a wing, leading edge at z = 0 facing +z, trailing edge raised by the angle."""
    pts = [(0.0, 0.0), (-0.25 * chord, thick * 0.55), (-chord, thick * 0.2), (-chord, 0.0), (-0.3 * chord, -thick * 0.35)]
    a = math.radians(angle_deg)
    out = []
    for z, y in pts:
        out.append((z * math.cos(a) + y * math.sin(a), y * math.cos(a) - z * math.sin(a)))
    return out


def spoiler_meshes(key, level, s):
    """Spoiler `level` 0 (stock lip) to 3 (big wing) of one body, in car-local placement."""
    paint = Mesh(key + "_paint")
    carbon = Mesh(key + "_carbon")
    if s.hatch:
        # Hatchbacks carry their spoilers on the roof's rear edge.
        z_base, y_base = s.roof_rear + 0.05, s.roof
        half = s.cabin_top_w / 2
    else:
        z_base, y_base = -s.L / 2 + 0.22, s.deck
        half = s.W / 2 - 0.12
    if level == 0:
        lip = [(z_base + 0.22, y_base), (z_base - 0.05, y_base), (z_base - 0.08, y_base + 0.06)]
        paint.prism_x(lip, -half + 0.05, half - 0.05)
        return paint, None
    post_h = [0, 0.1, 0.2, 0.33][level] * (0.5 if s.hatch else 1.0)
    chord = [0, 0.2, 0.26, 0.32][level]
    span = half - [0, 0.12, 0.06, 0.0][level]
    y_wing = y_base + post_h
    z_lead = z_base + chord * 0.45
    wing = [(z + z_lead, y + y_wing) for z, y in wing_profile(chord, 0.045, [0, 6, 9, 12][level])]
    (carbon if level == 3 else paint).prism_x(wing, -span, span)
    for side in (-1, 1):
        x = side * span * 0.62
        carbon.hexahedron(
            [(x - 0.02, y_base - 0.01, z_base - 0.1), (x + 0.02, y_base - 0.01, z_base - 0.1),
             (x + 0.02, y_base - 0.01, z_base + 0.06), (x - 0.02, y_base - 0.01, z_base + 0.06)],
            [(x - 0.02, y_wing, z_lead - chord * 0.7), (x + 0.02, y_wing, z_lead - chord * 0.7),
             (x + 0.02, y_wing, z_lead - chord * 0.35), (x - 0.02, y_wing, z_lead - chord * 0.35)])
        if level >= 2:
            # End plates.
            xe = side * (span + 0.012)
            plate = [(z_lead + 0.03, y_wing - 0.06), (z_lead - chord - 0.05, y_wing - 0.06),
                     (z_lead - chord - 0.05, y_wing + 0.1), (z_lead - 0.02, y_wing + 0.06)]
            paint.prism_x(plate, xe - 0.012, xe + 0.012)
    return paint, carbon


def spoiler_template(name, level, s, mats, centred=False):
    ids = Ids()
    key = name.lower()
    paint, carbon = spoiler_meshes(key, level, s)
    if centred:
        both = [m for m in (paint, carbon) if m is not None]
        lo = tuple(min(m.bounds()[0][i] for m in both) for i in range(3))
        hi = tuple(max(m.bounds()[1][i] for m in both) for i in range(3))
        c = mul(add(lo, hi), 0.5)
        for m in both:
            m.vertices = [sub(v, c) for v in m.vertices]
    children = [renderer_node(ids, "Wing", paint, [mats["body"]])]
    if carbon is not None:
        children.append(renderer_node(ids, "Struts", carbon, [mats["carbon"]]))
    return node(ids, name, children=children)


def hood_meshes(key, level, s, line):
    """Hood `level` 0 (stock panel), 1 (power bulge with an intake), 2 (carbon with vents)."""
    paint = Mesh(key + "_paint")
    dark = Mesh(key + "_carbon")
    z0 = s.cabin_front + 0.04
    z1 = s.L / 2 - 0.24
    t = 0.02
    lift = 0.008
    # Between the fenders on low cars.
    half = s.W / 2 - (s.fender_w + 0.03 if fenders_needed(s, line) else 0.1)
    y0, y1 = line_y(line, z0) + lift, line_y(line, z1) + lift
    panel = [(z0, y0), (z1, y1), (z1, y1 + t), (z0, y0 + t)]
    (dark if level == 2 else paint).prism_x(panel, -half, half)

    def on_panel(z):
        return y0 + t + (y1 - y0) * (z - z0) / (z1 - z0)

    length = z1 - z0
    if level == 1:
        b0, b1 = z0 + 0.08 * length, z0 + 0.7 * length
        hb = 0.28
        h = 0.06
        # The bulge rises towards the windscreen; the intake opens forwards at its front.
        bulge = [(b0, on_panel(b0)), (b1, on_panel(b1)), (b1 - 0.04, on_panel(b1) + h * 0.6), (b0, on_panel(b0) + h)]
        paint.prism_x(bulge, -hb, hb)
        face = [(-hb + 0.04, on_panel(b1) + 0.008, b1 + 0.003), (hb - 0.04, on_panel(b1) + 0.008, b1 + 0.003),
                (hb - 0.04, on_panel(b1) + h * 0.55, b1 - 0.035), (-hb + 0.04, on_panel(b1) + h * 0.55, b1 - 0.035)]
        n = face_normal(face, (0.0, 0.3, 1.0))
        dark.polygon(offset_points(face, n, 0.003), n)
    if level == 2:
        # Two rows of vents and a flat scoop in the middle.
        for side in (-1, 1):
            for k in range(4):
                z = z0 + (0.25 + 0.1 * k) * length
                x = side * 0.45
                dark.box((x, on_panel(z) + 0.012, z), (0.3, 0.02, 0.03))
        s0, s1 = z0 + 0.15 * length, z0 + 0.45 * length
        scoop = [(s0, on_panel(s0)), (s1, on_panel(s1)), (s1, on_panel(s1) + 0.05), (s0 + 0.04, on_panel(s0) + 0.03)]
        dark.prism_x(scoop, -0.2, 0.2)
    return paint, dark


def hood_template(name, level, s, line, mats):
    ids = Ids()
    key = name.lower()
    paint, dark = hood_meshes(key, level, s, line)
    children = []
    if paint.vertices:
        children.append(renderer_node(ids, "Panel", paint, [mats["body"]]))
    if dark.vertices:
        children.append(renderer_node(ids, "Carbon", dark, [mats["carbon"]]))
    return node(ids, name, children=children)


# --- Wheels ----------------------------------------------------------------------------------

def wheel_design(row):
    """Spokes, rim share of the diameter, tyre width and spoke style from a wheel's description."""
    desc = row.get("Desc", "").lower()
    inch = None
    for word in desc.replace(",", " ").split():
        if word.isdigit():
            inch = int(word)
    rim = 0.6 + 0.025 * (inch - 15) if inch else 0.72
    styles = [("five-spoke", 5, "wide"), ("y-spoke", 10, "thin"), ("split-spoke", 10, "thin"), ("mesh", 14, "thin"),
              ("turbine", 12, "thin"), ("steel", 0, "dish"), ("carbon aero", 0, "dish"), ("deep-dish", 6, "wide"),
              ("centre-lock", 10, "thin"), ("concave", 6, "wide"), ("rally", 6, "wide"), ("gravel", 6, "wide"),
              ("magnesium", 5, "wide"), ("forged", 7, "wide"), ("alloy", 6, "wide")]
    spokes, style = 5 + row["WheelIndex"] % 4, "wide"
    for word, n, kind in styles:
        if word in desc:
            spokes, style = n, kind
            break
    width = 0.2
    if "semi-slick" in desc or "slick" in desc:
        width = 0.26
    elif "performance" in desc or "sport" in desc:
        width = 0.23
    dish = 0.06 if ("deep-dish" in desc or "concave" in desc) else 0.025
    return dict(rim=clamp(rim, 0.55, 0.8), spokes=spokes, style=style, width=width, dish=dish,
                centre_lock="centre-lock" in desc)


def wheel_meshes(key, design):
    segs = 20
    w = design["width"]
    x0, x1 = -w / 2, w / 2
    r_rim = design["rim"] / 2
    tyre = Mesh(key + "_tyre")
    # Tread, shoulders and sidewalls.
    tyre.tube_x(0.5, x0 + 0.02, x1 - 0.02, segs)
    for xa, xb, facing in ((x1 - 0.02, x1, 1), (x0 + 0.02, x0, -1)):
        ring = Mesh("tmp")
        # A bevel from the tread down to the sidewall.
        for k in range(segs):
            a0 = 2 * math.pi * k / segs
            a1 = 2 * math.pi * (k + 1) / segs
            quad = [(xa, 0.5 * math.cos(a0), 0.5 * math.sin(a0)), (xa, 0.5 * math.cos(a1), 0.5 * math.sin(a1)),
                    (xb, 0.47 * math.cos(a1), 0.47 * math.sin(a1)), (xb, 0.47 * math.cos(a0), 0.47 * math.sin(a0))]
            mid = ((xa + xb) / 2, 0.49 * math.cos((a0 + a1) / 2), 0.49 * math.sin((a0 + a1) / 2))
            tyre.polygon(quad, norm((facing * 0.7, mid[1], mid[2])))
        del ring
        tyre.annulus_x(r_rim, 0.47, xb, facing, segs)

    hub = Mesh(key + "_rim")
    face_x = x1 - design["dish"]
    # Barrel seen through the spokes, the rim lip and the centre.
    hub.tube_x(r_rim, x0 + 0.01, x1, segs, inward=True)
    hub.annulus_x(r_rim * 0.9, r_rim, x1, 1, segs)
    cap = 0.1 if design["centre_lock"] else 0.07
    hub.annulus_x(0.0, cap, face_x + 0.012, 1, 10)
    inner = r_rim * 0.9
    if design["style"] == "dish" or design["spokes"] == 0:
        hub.annulus_x(cap, inner, face_x, 1, segs)
    else:
        n = design["spokes"]
        half_w = (0.11 if design["style"] == "wide" else 0.045) * (5.0 / max(n, 5)) ** 0.5
        for k in range(n):
            a = 2 * math.pi * k / n
            c, sn = math.cos(a), math.sin(a)
            # A spoke from the centre cap to the lip, wider at the lip, sloping out to the face.
            def at(r, t, x):
                return (x, r * c - t * sn, r * sn + t * c)
            bottom = [at(cap * 0.8, -half_w * 0.45, face_x - 0.01), at(inner, -half_w, x1 - 0.012),
                      at(inner, half_w, x1 - 0.012), at(cap * 0.8, half_w * 0.45, face_x - 0.01)]
            top = [add(p, (0.018, 0.0, 0.0)) for p in bottom]
            hub.hexahedron(bottom, top)
    brake = Mesh(key + "_brake")
    # A disc behind the spokes closes the view through the wheel.
    brake.annulus_x(0.0, r_rim, x0 + 0.03, 1, segs)
    brake.annulus_x(0.0, r_rim, x0 + 0.03, -1, segs)
    return tyre, hub, brake


def wheel_template(name, design, mats):
    ids = Ids()
    tyre, hub, brake = wheel_meshes(name.lower(), design)
    return node(ids, name, children=[
        renderer_node(ids, "Tyre", tyre, [mats["rubber"]]),
        renderer_node(ids, "Rim", hub, [mats["hub"]]),
        renderer_node(ids, "Brake", brake, [mats["brakedisc"]]),
    ])


def wheel_circle_template(mats):
    """The garage's marker ring: 2 m across before the garage scales it by 1.32 x WheelRadius,
    just outside the wheel's outer face."""
    ids = Ids()
    ring = Mesh("wheelcircle_ring")
    ring.annulus_x(0.9, 1.0, 0.24, 1, 40)
    ring.annulus_x(0.9, 1.0, 0.24, -1, 40)
    return node(ids, "wheelCircle", children=[renderer_node(ids, "Ring", ring, [mats["wheelcircle"]])])


# --- Traffic cars ----------------------------------------------------------------------------

def npc_template(rec, mats):
    s = npc_shape(rec)
    name = rec["NPCCarModelName"]
    key = name.lower()
    line = top_line(s)
    ids = Ids()
    paint_mat = npc_paint(name, s.paint)

    paint = shell(key + "_paint", s, line)
    windows = Mesh(key + "_glass")
    glass(windows, s)
    carbon = Mesh(key + "_trim")
    trim(carbon, s)
    lights = Mesh(key + "_lamps")
    lamps(lights, s, line)
    tail, _ = tail_light_mesh(key + "_taillights", s, line)
    parts = [renderer_node(ids, "Paint", paint, [paint_mat]),
             renderer_node(ids, "Glass", windows, [mats["window"]]),
             renderer_node(ids, "Trim", carbon, [mats["carbon"]]),
             renderer_node(ids, "Lamps", lights, [mats["headlight"]]),
             renderer_node(ids, "TailLights", tail, [mats["taillightoff"]])]
    if s.cargo:
        box = Mesh(key + "_cargo")
        c = cargo_box_corners(s)
        xs = sorted(set(p[0] for p in c))
        ys = sorted(set(p[1] for p in c))
        zs = sorted(set(p[2] for p in c))
        box.box(((xs[0] + xs[1]) / 2, (ys[0] + ys[1]) / 2, (zs[0] + zs[1]) / 2),
                (xs[1] - xs[0], ys[1] - ys[0], zs[1] - zs[0]))
        cargo_mat = material(key + "_cargo", "shader/ReflectDiffuseCar",
                             {"_Color": [0.55, 0.58, 0.6, 1.0], "_ReflectColor": grey(0.2)}, {"_ReflectAmount": 0.2})
        parts.append(renderer_node(ids, "Cargo", box, [cargo_mat]))
    if s.roof_sign:
        sign = Mesh(key + "_sign")
        mid_z = (s.roof_rear + s.roof_front) / 2
        sign.prism_x([(mid_z - 0.16, s.roof), (mid_z + 0.16, s.roof), (mid_z + 0.1, s.roof + 0.14),
                      (mid_z - 0.1, s.roof + 0.14)], -0.28, 0.28)
        sign_mat = material(key + "_sign", "Unlit/Color", {"_Color": [1.0, 0.95, 0.7, 1.0]})
        parts.append(renderer_node(ids, "RoofSign", sign, [sign_mat]))

    group = node(ids, "Body", tag="BatchingGroup", children=parts)
    wheels = wheel_nodes(ids, s, "Wheel00", rec["wheelSpring"], rec["wheelSpringDampler"], 0.1, True)
    shadow = flat_quad(key + "_shadow", s.W + 0.3, s.L + 0.35)
    shade = renderer_node(ids, "CarShadow", shadow, [mats["carshadow"]], tag="CarShadow", position=(0.0, 0.01, 0.0))
    return node(ids, name, components=[
        comp("Rigidbody", mass=rec["Mass"], drag=0, angularDrag=1),
        comp("MeshCollider", convex=True, **hull_mesh_json(collider_points(s, line))),
    ], children=[group] + wheels + [shade])


# --- Reading the records and writing the files -----------------------------------------------

def read_json(*parts):
    with open(os.path.join(CONFIGS, *parts), encoding="utf-8") as f:
        return json.load(f)


def find_config(folder, name):
    """A configuration file by name, any case, as the game looks it up."""
    base = os.path.join(CONFIGS, *folder)
    for f in sorted(os.listdir(base)):
        if f.lower() == name.lower() + ".json":
            return os.path.join(base, f)
    sys.exit("gen_cars: no configuration file for " + name + " in " + base)


def build():
    """Every template as (folder, name, tree)."""
    mats = car_materials()
    wheels = read_json("carpartsconfig", "wheelsconfig.json")
    wheel_by_index = {w["WheelIndex"]: w["WheelModelName"] for w in wheels}
    out = []
    for row in wheels:
        out.append(("wheels", row["WheelModelName"], wheel_template(row["WheelModelName"], wheel_design(row), mats)))
    out.append(("wheels", "wheelCircle", wheel_circle_template(mats)))

    for item in read_json("carconfig", "playercar", "carlist.json"):
        with open(find_config(["carconfig", "playercar"], item["carConfigName"]), encoding="utf-8") as f:
            rec = json.load(f)
        stock = wheel_by_index.get(rec["StockWheel"])
        if stock is None:
            sys.exit("gen_cars: %s names stock wheel %d, which wheelsconfig.json lacks" % (item["carConfigName"], rec["StockWheel"]))
        shape = line = None
        for body in rec["BodyPartsConfig"]:
            tree, shape, line = body_template(rec, body, stock, mats)
            out.append(("bodys", body["BodyModelName"], tree))
        for level, sp in enumerate(rec.get("SpoilerPartsConfig") or []):
            name = sp["SpoilerModelName"]
            out.append(("spoiler", name, spoiler_template(name, min(level, 3), shape, mats)))
            if sp.get("SpecialModelForUI"):
                out.append(("spoiler", name + "_UI",
                            spoiler_template(name + "_UI", min(level, 3), shape, mats, centred=True)))
        for level, hd in enumerate(rec.get("HoodPartsConfig") or []):
            name = hd["HoodModelName"]
            out.append(("hood", name, hood_template(name, min(level, 2), shape, line, mats)))

    for rec in read_json("carconfig", "npccarconfigs.json"):
        out.append(("npccar", rec["NPCCarModelName"], npc_template(rec, mats)))
    return out


def write(path, text, written):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = text if isinstance(text, bytes) else text.encode("utf-8")
    old = None
    if os.path.exists(path):
        with open(path, "rb") as f:
            old = f.read()
    if old != data:
        with open(path, "wb") as f:
            f.write(data)
    written.add(os.path.normpath(path))


def main():
    templates = build()
    written = set()
    for folder, name, tree in templates:
        write(os.path.join(OUT, folder, name.lower() + ".prefab.json"), json.dumps(tree, indent=1) + "\n", written)
    for name, mesh in sorted(MESHES.items()):
        write(os.path.join(OUT, "meshes", name.lower() + ".mesh.json"),
              json.dumps(mesh.to_json(), separators=(",", ":")) + "\n", written)
    for name, desc in sorted(MATERIALS.items()):
        write(os.path.join(OUT, "materials", name.lower() + ".mat.json"), json.dumps(desc, indent=1) + "\n", written)
    write(os.path.join(OUT, "textures", "softblob.png"), softblob_png(), written)

    removed = 0
    for folder in ("bodys", "spoiler", "hood", "wheels", "npccar", "meshes", "materials", "textures"):
        d = os.path.join(OUT, folder)
        for f in sorted(os.listdir(d)):
            p = os.path.normpath(os.path.join(d, f))
            if p not in written:
                os.remove(p)
                removed += 1
    total = sum(os.path.getsize(p) for p in written)
    print("gen_cars: %d templates, %d meshes, %d materials, %d files, %.0f KB%s"
          % (len(templates), len(MESHES), len(MATERIALS), len(written), total / 1024.0,
             ", %d stale files removed" % removed if removed else ""))


if __name__ == "__main__":
    main()
