#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the desktop icons of Mirelu from one design: three stacked checkered
sheets (green on top, then yellow, then blue) with a yellow face on the top
sheet, the same picture as the 32 x 32 program icon of the window
(toolkit/resources/mirelu.png), laid out on its 32-unit grid.

Writes the scalable SVG and the hicolor PNGs of every size from the same shapes,
and the Windows icon data/windows/mirelu.ico that holds those PNGs:
    python3 data/icons/make_icons.py
The PNGs are rendered here (8 x 8 samples a pixel), so no SVG renderer is needed.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "toolkit", "resources"))
from make_main_glyphs import write_png  # noqa: E402  the glyph script's PNG writer
SIZES = [16, 24, 32, 48, 64, 128, 256]
GRID = 32

BLACK = (0, 0, 0)
GREEN, LIME = (0, 128, 0), (0, 255, 0)
OLIVE, YELLOW = (128, 128, 0), (255, 255, 0)
NAVY, BLUE = (0, 0, 128), (0, 0, 255)

SHEET = 19  # a sheet's side, its one-unit black border included
CELL = 3    # the side of a checker cell


def shapes():
    """The design, bottom shape first: ("rect", x0, y0, x1, y1, colour) or
    ("circle", cx, cy, r, colour), in grid units."""
    out = []
    for left, light, dark in [(12, BLUE, NAVY), (7, YELLOW, OLIVE), (2, LIME, GREEN)]:
        top = left
        out.append(("rect", left, top, left + SHEET, top + SHEET, BLACK))
        out.append(("rect", left + 1, top + 1, left + SHEET - 1, top + SHEET - 1, light))
        inner = SHEET - 2
        for row in range(0, inner, CELL):
            for col in range(0, inner, CELL):
                if (row // CELL + col // CELL) % 2 == 1:
                    x0, y0 = left + 1 + col, top + 1 + row
                    out.append(("rect", x0, y0, min(x0 + CELL, left + 1 + inner), min(y0 + CELL, top + 1 + inner), dark))
    # The face: a yellow disc with a black rim, two eyes and a smile.
    out.append(("circle", 11.5, 11.5, 6.2, BLACK))
    out.append(("circle", 11.5, 11.5, 5.2, YELLOW))
    for (x, y) in [(9, 9), (9, 10), (13, 9), (13, 10), (8, 13), (9, 14), (10, 14), (11, 14), (12, 14), (13, 14), (14, 13)]:
        out.append(("rect", x, y, x + 1, y + 1, BLACK))
    return out


def inside(shape, x, y):
    if shape[0] == "rect":
        _, x0, y0, x1, y1, _ = shape
        return x0 <= x < x1 and y0 <= y < y1
    _, cx, cy, r, _ = shape
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(design, x, y):
    for shape in reversed(design):
        if inside(shape, x, y):
            return shape[-1]
    return None


def render(design, size, samples=8):
    """Rows of (r, g, b, a): each pixel the average of samples x samples points."""
    unit = GRID / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = covered = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at(design, (px + (sx + 0.5) / samples) * unit, (py + (sy + 0.5) / samples) * unit)
                    if c is not None:
                        r, g, b, covered = r + c[0], g + c[1], b + c[2], covered + 1
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / covered), round(g / covered), round(b / covered),
                            round(255 * covered / (samples * samples))))
        rows.append(row)
    return rows


def svg(design):
    def hexcolour(c):
        return "#%02x%02x%02x" % c

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (GRID, GRID, GRID, GRID),
             '  <title>Mirelu</title>']
    for shape in design:
        if shape[0] == "rect":
            _, x0, y0, x1, y1, c = shape
            lines.append('  <rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (x0, y0, x1 - x0, y1 - y0, hexcolour(c)))
        else:
            _, cx, cy, r, c = shape
            lines.append('  <circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy, r, hexcolour(c)))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def write_ico(path, pngs):
    """A Windows icon of PNG-compressed images (read since Windows Vista), one per
    (size, PNG bytes), smallest first."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(header) + 16 * len(pngs)
    entries, images = b"", b""
    for size, data in pngs:
        side = 0 if size >= 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset + len(images))
        images += data
    with open(path, "wb") as f:
        f.write(header + entries + images)


def hicolor_png(size):
    return os.path.join(HERE, "hicolor", "%dx%d" % (size, size), "apps", "mirelu.png")


def main():
    design = shapes()
    hicolor = os.path.join(HERE, "hicolor")
    scalable = os.path.join(hicolor, "scalable", "apps")
    os.makedirs(scalable, exist_ok=True)
    with open(os.path.join(scalable, "mirelu.svg"), "w") as f:
        f.write(svg(design))
    for size in SIZES:
        folder = os.path.join(hicolor, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, "mirelu.png"), render(design, size, 8 if size <= 64 else 4))
    pngs = []
    for size in SIZES:
        with open(hicolor_png(size), "rb") as f:
            pngs.append((size, f.read()))
    windows = os.path.join(HERE, "..", "windows")
    os.makedirs(windows, exist_ok=True)
    write_ico(os.path.join(windows, "mirelu.ico"), pngs)


if __name__ == "__main__":
    main()
