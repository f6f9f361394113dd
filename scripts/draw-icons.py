#!/usr/bin/env python3
"""Draws the program's icons (PNG with a transparent background, and the
window icon as ICO) into resources/Icons/Program/Resources/, and the dark
style's indicators, tree lines and dock buttons into resources/darkstyle/.

Shapes are filled on a 4x finer grid and averaged, for smooth edges. Only
the standard library is needed. Run from the project folder."""

import math
import os
import struct
import zlib

SIZE = 16
SCALE = 4
OUT = os.path.join(os.path.dirname(__file__), "..", "resources", "Icons", "Program", "Resources")
DARK_OUT = os.path.join(os.path.dirname(__file__), "..", "resources", "darkstyle")


def png(path, pixels):
    size = len(pixels)
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def ico(path, pixels):
    """One 32-bit image in the icon's own bitmap form (bottom-up BGRA and an
    empty AND mask), which every reader of icons takes."""
    size = len(pixels)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    bitmap = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor), 0, 0, 0, 0) + xor + bytes(mask_row * size)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(bitmap), 6 + 16))
        f.write(bitmap)


def render(layers, size=SIZE):
    """layers: list of (colour (r, g, b), inside(x, y) -> bool) painted in order."""
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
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


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def ring(cx, cy, r, w):
    return lambda x, y: r - w / 2 <= math.hypot(x - cx, y - cy) <= r + w / 2


def arc(cx, cy, r, w, start, end):
    """Part of a ring between two angles in degrees, counter-clockwise from
    three o'clock (y grows downwards)."""

    def inside(x, y):
        if not ring(cx, cy, r, w)(x, y):
            return False
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (angle - start) % 360 <= (end - start) % 360

    return inside


def polygon(*points):
    def inside(x, y):
        hit = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit

    return inside


def rounded(x0, y0, x1, y1, r):
    """A rectangle with corners of radius r."""

    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return math.hypot(x - cx, y - cy) <= r

    return inside


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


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

YELLOW = (232, 184, 60)
DARK_YELLOW = (190, 140, 30)
BLUE = (42, 130, 218)
GREEN = (40, 150, 80)
GREY = (150, 150, 150)
BLACK = (30, 30, 30)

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

# The main window's menus, status bar and window.
icons.update({
    # an open folder
    "open_folder16x16.png": [
        (DARK_YELLOW, polygon((1, 3), (6, 3), (7.5, 4.5), (14, 4.5), (14, 13), (1, 13))),
        (YELLOW, polygon((3.5, 7), (15.5, 7), (13, 13), (1, 13))),
    ],
    # a sheet with an arrow leaving it
    "export16x16.png": [
        (PALE, frame(1, 2, 10, 14, 1.5)),
        (WHITE, union(rect(5, 7.25, 12, 8.75), polygon((11, 4.5), (15.5, 8), (11, 11.5)))),
    ],
    # a green spreadsheet
    "excel-icon.png": [
        (GREEN, rect(1.5, 1.5, 14.5, 14.5)),
        (WHITE, union(rect(3, 5, 13, 6), rect(3, 8, 13, 9), rect(3, 11, 13, 12), rect(7.5, 3, 8.5, 13))),
    ],
    # a circular arrow
    "refresh16x16.png": [
        (BLUE, union(arc(8, 8, 5, 2.2, 60, 330), polygon((9.5, 0.5), (14.5, 3.5), (9.5, 7)))),
    ],
    # a grid
    "grid16x16.png": [
        (PALE, union(frame(1.5, 1.5, 14.5, 14.5, 1.3), rect(5.7, 1.5, 7, 14.5), rect(10, 1.5, 11.3, 14.5),
                     rect(1.5, 5.7, 14.5, 7), rect(1.5, 10, 14.5, 11.3))),
    ],
    # a question mark in a blue disc
    "help16x16.png": [
        (BLUE, circle(8, 8, 7.5)),
        (WHITE, union(arc(8, 6, 2.6, 1.8, 300, 180), rect(7.1, 7.8, 8.9, 10.2), circle(8, 12.2, 1.1))),
    ],
    # a red recording dot
    "play_rec32x32.png": (32, [
        (GREY, ring(16, 16, 13, 2.5)),
        (RED, circle(16, 16, 10)),
    ]),
    # two linked nodes: connected
    "nm_adhoc.png": [
        (GREEN, union(circle(4, 11, 2.6), circle(12, 5, 2.6), segment(4, 11, 12, 5, 1.8))),
    ],
    # the nodes apart, with a red cross: not connected
    "nm_no_connection.png": [
        (GREY, union(circle(3.5, 11.5, 2.4), circle(12.5, 4.5, 2.4))),
        (RED, union(segment(5.5, 5.5, 10.5, 10.5, 2), segment(10.5, 5.5, 5.5, 10.5, 2))),
    ],
})

# The map widget's header.
icons.update({
    # a magnifier with a plus
    "plus16x16.png": [
        (WHITE, union(ring(6.5, 6.5, 5, 1.6), segment(10.2, 10.2, 14.5, 14.5, 2.6))),
        (PALE, plus(6.5, 6.5, 2.8, 1.6)),
    ],
    # a magnifier with a minus
    "minus16x16.png": [
        (WHITE, union(ring(6.5, 6.5, 5, 1.6), segment(10.2, 10.2, 14.5, 14.5, 2.6))),
        (PALE, rect(3.7, 5.7, 9.3, 7.3)),
    ],
    # a globe: a meridian and the equator on a blue disc
    "globe16x16.png": [
        (BLUE, circle(8, 8, 7.3)),
        (WHITE, union(ring(8, 8, 6.7, 1.2),
                      lambda x, y: abs(math.hypot((x - 8) * 2, y - 8) - 6.7) <= 0.7,
                      rect(1.5, 7.4, 14.5, 8.6))),
    ],
    # cross hairs
    "center16x16.png": [
        (WHITE, union(ring(8, 8, 4.5, 1.6), rect(7.25, 0.5, 8.75, 4.5), rect(7.25, 11.5, 8.75, 15.5),
                      rect(0.5, 7.25, 4.5, 8.75), rect(11.5, 7.25, 15.5, 8.75))),
        (RED, circle(8, 8, 1.4)),
    ],
    # a gear
    "config2_16x16.png": [
        (PALE, minus(union(circle(8, 8, 5.2),
                           *[polygon(*[(8 + r * math.cos(math.radians(a + d)), 8 + r * math.sin(math.radians(a + d)))
                                       for r, d in ((4.5, -13), (7.6, -9), (7.6, 9), (4.5, 13))])
                             for a in range(0, 360, 45)]),
                     circle(8, 8, 2.2))),
    ],
})

# The device windows.
icons.update({
    # an arrow entering a sheet
    "import16x16.png": [
        (PALE, frame(6, 2, 15, 14, 1.5)),
        (WHITE, union(rect(0.5, 7.25, 7, 8.75), polygon((6, 4.5), (10.5, 8), (6, 11.5)))),
    ],
    # a unit that answers: a green chip with its pins
    "li-fw16x16.png": [
        (PALE, union(*[rect(x, 1.5, x + 1.2, 14.5) for x in (4.4, 7.4, 10.4)])),
        (GREEN, rect(3, 3.5, 13, 12.5)),
        (WHITE, circle(5.5, 6, 1)),
    ],
    # the bus: a unit with two units below it
    "devices.png": [
        (PALE, union(rect(7.25, 5, 8.75, 9), rect(3.25, 8.25, 12.75, 9.75), rect(3.25, 9, 4.75, 11),
                     rect(11.25, 9, 12.75, 11))),
        (BLUE, union(rect(5, 1, 11, 5.5), rect(0.5, 10.5, 7.5, 15), rect(8.5, 10.5, 15.5, 15))),
    ],
    # a unit's settings: sliders
    "config16x16.png": [
        (PALE, union(rect(1.5, 3.25, 14.5, 4.75), rect(1.5, 7.25, 14.5, 8.75), rect(1.5, 11.25, 14.5, 12.75))),
        (WHITE, union(circle(10.5, 4, 2), circle(5, 8, 2), circle(9, 12, 2))),
    ],
})

# The telemetry tree: kinds of variables, logging buttons, drag pictures and
# the widget type icons. The chart comes in 16 and 32 pixels, drawn from one
# shape scaled by s.


def chart(s):
    points = [(3.5, 11.5), (6.5, 6.5), (9.5, 9.5), (13.5, 3.5)]
    line = union(*(segment(ax * s, ay * s, bx * s, by * s, 1.6 * s) for (ax, ay), (bx, by) in zip(points, points[1:])))
    axes = union(rect(1.5 * s, 1.5 * s, 2.7 * s, 14.5 * s), rect(1.5 * s, 13.3 * s, 14.5 * s, 14.5 * s))
    return [(GREY, axes), (GREEN, line)]


icons.update({
    # the map's globe at twice the size: a GPS variable being dragged
    "globe32x32.png": (32, [
        (BLUE, circle(16, 16, 14.6)),
        (WHITE, union(ring(16, 16, 13.4, 2.4),
                      lambda x, y: abs(math.hypot((x - 16) * 2, y - 16) - 13.4) <= 1.4,
                      rect(3, 14.8, 29, 17.2))),
    ]),
    "chart16x16.png": chart(1),
    "chart32x32.png": (32, chart(2)),
    # a clock face: time and date variables
    "clock16x16.png": [
        (PALE, circle(8, 8, 7)),
        (BLACK, union(ring(8, 8, 6.4, 1.2), segment(8, 8, 8, 3.5, 1.4), segment(8, 8, 11, 9.5, 1.4))),
    ],
    # start and stop of real-time logging
    "play16x16.png": [(GREEN, polygon((4, 2.5), (13.5, 8), (4, 13.5)))],
    "stop16x16.png": [(RED, rect(3.5, 3.5, 12.5, 12.5))],
    # "EX" on a blue plate: the telemetry tree
    "ex.png": [
        (BLUE, rect(0.5, 2, 15.5, 14)),
        (WHITE, union(rect(2, 4.5, 3.5, 11.5), rect(2, 4.5, 6.8, 6), rect(2, 7.25, 6, 8.75), rect(2, 10, 6.8, 11.5),
                      segment(8.8, 4.9, 13.7, 11.1, 1.7), segment(13.7, 4.9, 8.8, 11.1, 1.7))),
    ],
})

# The firmware updater: a chip with a green arrow going into it.
icons.update({
    "li-fw2.png": [
        (GREY, union(rect(3, 5, 13, 15), *[rect(x, 3.5, x + 1.2, 5) for x in (4.4, 7.4, 10.4)],
                     *[rect(1.5, y, 3, y + 1.2) for y in (7.4, 10.4, 13)],
                     *[rect(13, y, 14.5, y + 1.2) for y in (7.4, 10.4, 13)])),
        (GREEN, union(rect(7, 0.5, 9, 7), polygon((4.5, 6), (11.5, 6), (8, 10.5)))),
    ],
})

# The value tiles' close button, as a vector picture the page recolours: a
# rounded box outline with a cross.
svgs = {
    "close-box-outline.svg": """<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<rect x="3.5" y="3.5" width="17" height="17" rx="2.5" fill="none" stroke="#000" stroke-width="2"/>
<path d="M8 8 L16 16 M16 8 L8 16" stroke="#000" stroke-width="2" stroke-linecap="round"/>
</svg>
""",
}
# The chart: header buttons, event markers and cursor mark (its type icon
# and the export button's "EX" are the telemetry tree's).
ORANGE = (232, 122, 28)
DARK_ORANGE = (170, 80, 10)
icons.update({
    # four corners around the view: back to the whole record
    "viewRes16x16.png": [
        (PALE, union(rect(1.5, 1.5, 6, 2.9), rect(1.5, 1.5, 2.9, 6), rect(10, 1.5, 14.5, 2.9), rect(13.1, 1.5, 14.5, 6),
                     rect(1.5, 13.1, 6, 14.5), rect(1.5, 10, 2.9, 14.5), rect(10, 13.1, 14.5, 14.5), rect(13.1, 10, 14.5, 14.5))),
        (GREEN, polygon((5, 11), (8, 5), (11, 11))),
    ],
    # a disc half light, half dark: the colour theme
    "theme16x16.png": [
        (GREY, circle(8, 8, 7.3)),
        (WHITE, minus(circle(8, 8, 6.2), lambda x, y: x > 8)),
        (BLACK, minus(circle(8, 8, 6.2), lambda x, y: x <= 8)),
    ],
    # a message of the record: a blue disc with a question mark
    "help32x32.png": (32, [
        (BLUE, circle(16, 16, 13)),
        (WHITE, union(arc(16, 12.5, 4.6, 3, 300, 180), rect(14.5, 15.5, 17.5, 20), circle(16, 24, 1.9))),
    ]),
    # an alarm: an orange warning triangle, its letter drawn by the chart in
    # the text colour of any theme
    "alert32x32.png": (32, [
        (DARK_ORANGE, polygon((16, 2), (31, 29), (1, 29))),
        (ORANGE, polygon((16, 5.5), (28.2, 27.5), (3.8, 27.5))),
    ]),
    # the fixed cursor's mark under the time axis
    "li-up.png": (9, [
        (GREY, polygon((4.5, 0.5), (8.5, 8.5), (0.5, 8.5))),
    ]),
})

# The window icon: a blue disc with a white ring and centre.
window_icon = [(BLUE, circle(16, 16, 15.5)), (WHITE, union(ring(16, 16, 9, 2.5), circle(16, 16, 3)))]


def dark_style_icons():
    """The images of the dark style sheet, in its colours: highlight
    42,130,218 on the window grey 53,53,53."""
    pressed = (90, 163, 234)
    edge = (150, 150, 150)
    base = (42, 42, 42)
    base_pressed = (66, 66, 66)
    off_edge = (90, 90, 90)
    off_fill = (53, 53, 53)
    off_mark = (127, 127, 127)
    line = (110, 110, 110)
    arrow = (200, 200, 200)

    box = rounded(2, 2, 16, 16, 2.5)
    box_inside = rounded(3, 3, 15, 15, 1.5)
    tick = union(segment(5.2, 9.2, 7.8, 11.8, 2.0), segment(7.8, 11.8, 12.8, 6.2, 2.0))
    bar = rect(5, 8, 13, 10)
    dot = circle(9, 9, 2.6)

    def check(border, fill, mark=None, mark_colour=WHITE):
        return (18, [(border, box), (fill, box_inside)] + ([(mark_colour, mark)] if mark else []))

    def radio(border, fill, mark=None, mark_colour=WHITE):
        return (18, [(border, circle(9, 9, 7)), (fill, circle(9, 9, 6))] + ([(mark_colour, mark)] if mark else []))

    # The tree lines are stretched over the branch cell: 1 px lines on the
    # middle column and row of a square as large as the default indentation.
    vline = rect(10, 0, 11, 20)
    across = rect(11, 10, 20, 11)
    cross = union(segment(4.5, 4.5, 11.5, 11.5, 1.8), segment(11.5, 4.5, 4.5, 11.5, 1.8))

    return {
        # check boxes and radio buttons: 18 x 18 like their indicators
        "icon_checkbox_unchecked.png": check(edge, base),
        "icon_checkbox_unchecked_pressed.png": check(BLUE, base_pressed),
        "icon_checkbox_unchecked_disabled.png": check(off_edge, off_fill),
        "icon_checkbox_checked.png": check(BLUE, BLUE, tick),
        "icon_checkbox_checked_pressed.png": check(pressed, pressed, tick),
        "icon_checkbox_checked_disabled.png": check(off_edge, off_fill, tick, off_mark),
        "icon_checkbox_indeterminate.png": check(BLUE, BLUE, bar),
        "icon_checkbox_indeterminate_pressed.png": check(pressed, pressed, bar),
        "icon_checkbox_indeterminate_disabled.png": check(off_edge, off_fill, bar, off_mark),
        "icon_radiobutton_unchecked.png": radio(edge, base),
        "icon_radiobutton_unchecked_pressed.png": radio(BLUE, base_pressed),
        "icon_radiobutton_unchecked_disabled.png": radio(off_edge, off_fill),
        "icon_radiobutton_checked.png": radio(BLUE, BLUE, dot),
        "icon_radiobutton_checked_pressed.png": radio(pressed, pressed, dot),
        "icon_radiobutton_checked_disabled.png": radio(off_edge, off_fill, dot, off_mark),
        "icon_vline.png": (20, [(line, vline)]),
        "icon_branch_more.png": (20, [(line, union(vline, across))]),
        "icon_branch_end.png": (20, [(line, union(rect(10, 0, 11, 11), across))]),
        "icon_branch_closed.png": (20, [(arrow, polygon((8, 6), (13.5, 10.5), (8, 15)))]),
        "icon_branch_open.png": (20, [(arrow, polygon((6, 8), (15, 8), (10.5, 13.5)))]),
        # dock title buttons: close, restore (two windows), undock (arrow out)
        "icon_close.png": [(WHITE, cross)],
        "icon_restore.png": [(WHITE, union(minus(frame(5, 2, 14, 11, 1.5), rect(2, 5, 11, 14)),
                                           frame(2, 5, 11, 14, 1.5)))],
        "icon_undock.png": [(WHITE, union(frame(2, 5, 11, 14, 1.5), segment(7, 9, 13, 3, 1.5),
                                          rect(9, 2, 14, 3.5), rect(12.5, 2, 14, 7)))],
    }


for folder, table in ((OUT, icons), (DARK_OUT, dark_style_icons())):
    os.makedirs(folder, exist_ok=True)
    for name, layers in table.items():
        size, layers = layers if isinstance(layers, tuple) else (SIZE, layers)
        png(os.path.join(folder, name), render(layers, size))
        print(name)
for name, text in svgs.items():
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        f.write(text)
    print(name)
ico(os.path.join(OUT, "favicon.ico"), render(window_icon, 32))
print("favicon.ico")
# The same for windows that take a PNG (the transmitter app wizard).
png(os.path.join(OUT, "favicon.png"), render(window_icon, 32))
print("favicon.png")
