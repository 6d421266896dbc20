"""Small helpers the content generators share: 3-vectors as tuples, and a PNG writer.

Every generator's output must stay byte for byte the same from run to run, so nothing here may
depend on the machine, the clock or dictionary order.
"""

import math
import struct
import zlib


# --- 3-vectors as tuples ---------------------------------------------------------------------

def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def magnitude(a):
    return math.sqrt(dot(a, a))


def norm(a):
    n = magnitude(a)
    return (0.0, 0.0, 0.0) if n < 1e-9 else (a[0] / n, a[1] / n, a[2] / n)


def lerp(a, b, t):
    return add(a, mul(sub(b, a), t))


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


# --- PNG -------------------------------------------------------------------------------------

GREY_ALPHA = 4
RGB = 2
RGBA = 6
_CHANNELS = {GREY_ALPHA: 2, RGB: 3, RGBA: 4}


def png(width, height, colour_type, pixel):
    """The bytes of an 8-bit PNG; pixel(x, y) gives the channels of one pixel, y = 0 at the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # no filter
        for x in range(width):
            channels = pixel(x, y)
            assert len(channels) == _CHANNELS[colour_type]
            raw.extend(channels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))
