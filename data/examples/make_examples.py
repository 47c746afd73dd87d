#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the example pictures of sunset.txt: the sky over the sea in 59 bands
(sea.bmp) and the sun, a disc of 39 bands on index 0 (sun.bmp). Both are
320 x 400 8-bit BMPs, run-length encoded (RLE8), as image editors write them:
    python3 data/examples/make_examples.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 320, 400


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def bands(count, top, bottom):
    """Palette of count + 1 entries: index 0 black, then count colours from top to
    bottom."""
    return [(0, 0, 0)] + [mix(top, bottom, n / (count - 1)) for n in range(count)]


def rle8(rows):
    """RLE8 stream of rows given top row first (a BMP stores the bottom row first)."""
    out = bytearray()
    for row in reversed(rows):
        x = 0
        while x < len(row):
            run = 1
            while x + run < len(row) and run < 255 and row[x + run] == row[x]:
                run += 1
            out += bytes([run, row[x]])
            x += run
        out += b"\x00\x00"  # end of the row
    out[-1] = 1  # the last row's end is the end of the picture
    return bytes(out)


def write_bmp(name, palette, rows):
    pixels = rle8(rows)
    offset = 14 + 40 + 4 * len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 1, len(pixels), 2835, 2835, len(palette), 0)
    entries = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(header + info + entries + pixels)


def sea():
    count = 59
    rows = [[1 + y * count // HEIGHT] * WIDTH for y in range(HEIGHT)]
    return bands(count, (250, 170, 90), (10, 30, 90)), rows


def sun():
    count, cx, cy, r = 39, 190, 170, 70
    rows = []
    for y in range(HEIGHT):
        band = 1 + min(count - 1, max(0, (y - (cy - r)) * count // (2 * r)))
        rows.append([band if (x - cx) ** 2 + (y - cy) ** 2 < r * r else 0 for x in range(WIDTH)])
    return bands(count, (255, 250, 170), (240, 70, 20)), rows


if __name__ == "__main__":
    write_bmp("sea.bmp", *sea())
    write_bmp("sun.bmp", *sun())
