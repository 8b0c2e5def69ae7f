#!/usr/bin/env python3
"""Draws the aim marks of the play area: a ring with four ticks and a centre dot,
each line dark-cored with a pale rim (or the reverse) so the mark reads on sky,
ground and walls alike. Writes neutral.png and on_target.png next to this file.
Run it again after changing a size or a colour; it needs only the standard library."""
import math
import os
import struct
import zlib

SIZE = 128        # pixels; the interface scales it to the mark's rect
SAMPLES = 4       # per axis, for smooth edges
RING = 36         # ring radius
LINE = 5          # core line width
RIM = 3           # outline width around the core
TICK_IN, TICK_OUT = 44, 60   # tick marks from the ring outwards
DOT = 5           # centre dot radius


def distance_to_mark(x, y):
    """Distance from (x, y), centred, to the nearest line of the mark."""
    r = math.hypot(x, y)
    d = abs(r - RING)
    for ax, ay in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        along = x * ax + y * ay
        across = abs(x * ay - y * ax)
        if TICK_IN <= along <= TICK_OUT:
            d = min(d, across)
        else:
            end = TICK_IN if along < TICK_IN else TICK_OUT
            d = min(d, math.hypot(along - end, across))
    return min(d, max(0.0, r - DOT + LINE / 2))


def draw(core, rim):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES - SIZE / 2
                    y = py + (sy + 0.5) / SAMPLES - SIZE / 2
                    d = distance_to_mark(x, y)
                    if d <= LINE / 2:
                        colour = core
                    elif d <= LINE / 2 + RIM:
                        colour = rim
                    else:
                        continue
                    for i in range(3):
                        acc[i] += colour[i] * colour[3]
                    acc[3] += colour[3]
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            rgb = [acc[i] / acc[3] if acc[3] else 0 for i in range(3)]
            row += bytes(int(round(c * 255)) for c in rgb + [alpha])
        rows.append(bytes(row))
    return b"".join(rows)


def write_png(path, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


here = os.path.dirname(os.path.abspath(__file__))
# Nothing under the mark: dark lines with a pale rim.
write_png(os.path.join(here, "neutral.png"), draw((0.08, 0.08, 0.08, 0.9), (1, 1, 1, 0.55)))
# An enemy under the mark: bright red lines with a dark rim.
write_png(os.path.join(here, "on_target.png"), draw((1, 0.15, 0.1, 1), (0.1, 0, 0, 0.7)))
