#!/usr/bin/env python3
"""Draws the workspace container's header and menu icons (16 x 16 PNG,
transparent background) into resources/Icons/Program/Resources/.

Shapes are filled on a 4x finer grid and averaged, for smooth edges. Only
the standard library is needed. Run from the project folder."""

import math
import os
import struct
import zlib

SIZE = 16
SCALE = 4
OUT = os.path.join(os.path.dirname(__file__), "..", "resources", "Icons", "Program", "Resources")


def png(path, pixels):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def render(layers):
    """layers: list of (colour (r, g, b), inside(x, y) -> bool) painted in order."""
    pixels = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            r = g = b = a = 0.0
            for (cr, cg, cb), inside in layers:
                hits = 0
                for sy in range(SCALE):
                    for sx in range(SCALE):
                        if inside(px + (sx + 0.5) / SCALE, py + (sy + 0.5) / SCALE):
                            hits += 1
                cov = hits / (SCALE * SCALE)
                # "over" compositing of this layer onto what is below
                na = cov + a * (1 - cov)
                if na > 0:
                    r = (cr * cov + r * a * (1 - cov)) / na
                    g = (cg * cov + g * a * (1 - cov)) / na
                    b = (cb * cov + b * a * (1 - cov)) / na
                a = na
            row.append((round(r), round(g), round(b), round(a * 255)))
        pixels.append(row)
    return pixels


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def frame(x0, y0, x1, y1, w):
    return union(rect(x0, y0, x1, y0 + w), rect(x0, y1 - w, x1, y1), rect(x0, y0, x0 + w, y1), rect(x1 - w, y0, x1, y1))


def plus(cx, cy, half, w):
    return union(rect(cx - half, cy - w / 2, cx + half, cy + w / 2), rect(cx - w / 2, cy - half, cx + w / 2, cy + half))


def segment(ax, ay, bx, by, w):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) <= w / 2

    return inside


WHITE = (255, 255, 255)
PALE = (170, 205, 235)
RED = (214, 52, 52)

icons = {
    # three bars
    "icon_menu.png": [(WHITE, union(rect(2, 3, 14, 5), rect(2, 7, 14, 9), rect(2, 11, 14, 13)))],
    # a pane with a new one at its right
    "icon_add_horiz.png": [
        (PALE, frame(1, 2, 8.5, 14, 1.5)),
        (WHITE, plus(12.5, 8, 3, 2)),
    ],
    # a pane with a new one below
    "icon_add_vert.png": [
        (PALE, frame(2, 1, 14, 8.5, 1.5)),
        (WHITE, plus(8, 12.5, 3, 2)),
    ],
    # a red cross
    "cancel16x16.png": [(RED, union(segment(3.5, 3.5, 12.5, 12.5, 2.6), segment(12.5, 3.5, 3.5, 12.5, 2.6)))],
}

os.makedirs(OUT, exist_ok=True)
for name, layers in icons.items():
    png(os.path.join(OUT, name), render(layers))
    print(name)
