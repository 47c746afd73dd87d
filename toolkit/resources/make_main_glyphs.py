#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the main window's button glyphs and the program icon.

Each glyph is a 16 x 16 picture in the 16 standard colours, written with its
greyed copy for the disabled state beside it as one 32 x 16, 4-bit BMP. The
colour of the bottom-left pixel is the transparent one: olive in every glyph
but the open button's, purple there (the folder uses olive for its shading).
The program icon is a 32 x 32 picture in the same colours, written as a PNG
with a transparent background.

Run from anywhere: python3 ui/resources/make_main_glyphs.py [--preview out.png]
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16 standard colours, (red, green, blue), by palette index.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (128, 128, 128),
    (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, GREY = range(8)
SILVER, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)

# Letters of the drawings; "." is the glyph's transparent colour.
LETTERS = {
    "k": BLACK, "R": MAROON, "G": GREEN, "o": OLIVE, "n": NAVY, "p": PURPLE,
    "t": TEAL, "g": GREY, "s": SILVER, "r": RED, "l": LIME, "y": YELLOW,
    "b": BLUE, "f": FUCHSIA, "a": AQUA, "w": WHITE,
}

GLYPHS = {
    "btnNew": (OLIVE, [
        "................",
        "..........y.....",
        ".kkkkkkk.y.y.y..",
        ".kwwwwwkk.yyy...",
        ".kwwwwwkwyyyyyy.",
        ".kwwwwwkkkyyy...",
        ".kwwwwwwwky.y.y.",
        ".kwwwwwwwk..y...",
        ".kwwwwwwwk......",
        ".kwwwwwwwk......",
        ".kwwwwwwwk......",
        ".kwwwwwwwk......",
        ".kwwwwwwwk......",
        ".kwwwwwwwk......",
        ".kkkkkkkkk......",
        "................",
    ]),
    "btnOpen": (PURPLE, [
        "................",
        "................",
        ".kkkk...........",
        "kyyyyk..........",
        "kyyyyykkkkkkk...",
        "koooooooooook...",
        "kooookkkkkkkkkk.",
        "koookyyyyyyyyyk.",
        "kookyyyyyyyyyk..",
        "kookyyyyyyyyyk..",
        "kokyyyyyyyyyk...",
        "kokyyyyyyyyyk...",
        "kkyyyyyyyyyk....",
        "kkkkkkkkkkkk....",
        "................",
        "................",
    ]),
    "btnSaveAs": (OLIVE, [
        "kkkkkk.....rr...",
        "kwwwwkk....rr...",
        "kwwwwwk....rr...",
        "kwkkkwk....rr...",
        "kwwwwwk....rr...",
        "kwkkkwk..rrrrrr.",
        "kwwwwwk...rrrr..",
        "kwkkkwknnnnrrnnn",
        "kwwwwwknswwwwwsn",
        "kwkkkwknswwwwwsn",
        "kwwwwwknsssssssn",
        "kkkkkkknsnnnnnsn",
        ".......nsnssnnsn",
        ".......nsnssnnsn",
        ".......nsnnnnnsn",
        ".......nnnnnnnnn",
    ]),
    "btnUp": (OLIVE, [
        "......kk........",
        ".....kwwk.......",
        ".....kwwk.......",
        ".....kwwk.......",
        ".....kwwkkk.....",
        ".....kwwkwwkkk..",
        "..kk.kwwkwwkwwk.",
        ".kwwkkwwwwwwwwk.",
        ".kwwwkwwwwwwwwk.",
        "..kwwwwwwwwwwwk.",
        "..kwwwwwwwwwwwk.",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "....kbbbbbbbk...",
        "....kkkkkkkkk...",
        "................",
    ]),
    "btnInsert": (OLIVE, [
        "............rr..",
        ".kkk........rr..",
        ".kak......rrrrrr",
        ".kkk......rrrrrr",
        "............rr..",
        ".kkk........rr..",
        ".kak............",
        ".kkk...b........",
        "......bb........",
        ".kkk.bbbbbbbbbb.",
        ".kak.bbbbbbbbbb.",
        ".kkk..bb........",
        ".......b........",
        ".kkk............",
        ".kak............",
        ".kkk............",
    ]),
    "btnRemove": (OLIVE, [
        "................",
        ".kkk............",
        ".kak......rrrrrr",
        ".kkk......rrrrrr",
        "................",
        ".kkk............",
        ".kak............",
        ".kkk........b...",
        "............bb..",
        ".kkk.bbbbbbbbbb.",
        ".kak.bbbbbbbbbb.",
        ".kkk........bb..",
        "............b...",
        ".kkk............",
        ".kak............",
        ".kkk............",
    ]),
    "btnProperty": (OLIVE, [
        "kkkkkkkkkk......",
        "kwwwwwwwwk......",
        "kwkkwkkkwk......",
        "kwwwwwwwwk......",
        "kwkkwkkkwk......",
        "kwwwwwwwkkk.....",
        "kwkkwkkkkwk.....",
        "kwwwwwwwkwk.....",
        "kwkkwkkkkwkkk...",
        "kwwwwwwwkwkwkkk.",
        "kwkkwkkkkwkwkwk.",
        "kwwwwwkkwwwwwwk.",
        "kkkkkkkwwwwwwwk.",
        ".......kwwwwwk..",
        "........kbbbbk..",
        "........kkkkkk..",
    ]),
    "btnPlay": (OLIVE, [
        "................",
        ".kkkkkkkkkkkkkk.",
        ".kwwwwwwwwwwwwk.",
        ".kwwwGwwwwwwwwk.",
        ".kwwwGGwwwwwwwk.",
        ".kwwwGGGwwwwwwk.",
        ".kwwwGGGGwwwwwk.",
        ".kwwwGGGGGwwwwk.",
        ".kwwwGGGGGGwwwk.",
        ".kwwwGGGGGwwwwk.",
        ".kwwwGGGGwwwwwk.",
        ".kwwwGGGwwwwwwk.",
        ".kwwwGGwwwwwwwk.",
        ".kwwwGwwwwwwwwk.",
        ".kkkkkkkkkkkkkk.",
        "................",
    ]),
}
# The down hand is the up hand upside down.
GLYPHS["btnDown"] = (OLIVE, list(reversed(GLYPHS["btnUp"][1])))


def parse(transparent, rows):
    assert len(rows) == 16, rows
    pixels = []
    for row in rows:
        assert len(row) == 16, row
        pixels.append([transparent if c == "." else LETTERS[c] for c in row])
    assert pixels[15][0] == transparent
    return pixels


def luminance(index):
    r, g, b = PALETTE[index]
    return 0.299 * r + 0.587 * g + 0.114 * b


def disabled_copy(pixels, transparent):
    """The greyed copy: the dark parts drawn in grey over a white shadow one pixel
    down and right; the light parts vanish."""
    size = len(pixels)
    out = [[transparent] * size for _ in range(size)]
    dark = [[pixels[y][x] != transparent and luminance(pixels[y][x]) < 160 for x in range(size)]
            for y in range(size)]
    for y in range(size):
        for x in range(size):
            if dark[y][x] and x + 1 < size and y + 1 < size:
                out[y + 1][x + 1] = WHITE
    for y in range(size):
        for x in range(size):
            if dark[y][x]:
                out[y][x] = GREY
    return out


def write_bmp4(path, pixels):
    """A 4-bit BMP with the 16 standard colours; rows are stored bottom-up."""
    height = len(pixels)
    width = len(pixels[0])
    row_bytes = ((width + 1) // 2 + 3) // 4 * 4
    body = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(0, width, 2):
            high = pixels[y][x]
            low = pixels[y][x + 1] if x + 1 < width else 0
            row.append(high << 4 | low)
        row.extend(b"\0" * (row_bytes - len(row)))
        body.extend(row)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(body), 0, 0, 16, 16)
    with open(path, "wb") as f:
        f.write(header + info + palette + body)


def write_png(path, rgba_rows):
    """An 8-bit RGBA PNG from rows of (r, g, b, a) tuples."""
    height = len(rgba_rows)
    width = len(rgba_rows[0])
    raw = bytearray()
    for row in rgba_rows:
        raw.append(0)
        for px in row:
            raw.extend(px)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def icon_pixels():
    """Three stacked checkered sheets, green on top, then yellow, then blue, with a
    yellow face on the top sheet. None is transparent."""
    size = 32
    px = [[None] * size for _ in range(size)]

    def sheet(left, top, light, dark):
        span = 19
        for y in range(top, top + span):
            for x in range(left, left + span):
                edge = y in (top, top + span - 1) or x in (left, left + span - 1)
                if edge:
                    px[y][x] = BLACK
                else:
                    px[y][x] = light if ((x - left - 1) // 3 + (y - top - 1) // 3) % 2 == 0 else dark

    sheet(12, 12, BLUE, NAVY)
    sheet(7, 7, YELLOW, OLIVE)
    sheet(2, 2, LIME, GREEN)
    # The face: a yellow disc with a black rim, eyes and a smile.
    cx, cy, r = 11.0, 11.0, 6.2
    for y in range(size):
        for x in range(size):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if d <= r - 1:
                px[y][x] = YELLOW
            elif d <= r:
                px[y][x] = BLACK
    for (x, y) in [(9, 9), (9, 10), (13, 9), (13, 10)]:
        px[y][x] = BLACK
    for (x, y) in [(8, 13), (9, 14), (10, 14), (11, 14), (12, 14), (13, 14), (14, 13)]:
        px[y][x] = BLACK
    return px


def to_rgba(pixels, transparent=None):
    return [[(0, 0, 0, 0) if (c is None or c == transparent) else PALETTE[c] + (255,) for c in row]
            for row in pixels]


def main():
    sheets = []
    for name, (transparent, rows) in sorted(GLYPHS.items()):
        pixels = parse(transparent, rows)
        grey = disabled_copy(pixels, transparent)
        both = [pixels[y] + grey[y] for y in range(16)]
        write_bmp4(os.path.join(HERE, name + ".bmp"), both)
        sheets.append((both, transparent))
    icon = icon_pixels()
    write_png(os.path.join(HERE, "mirelu.png"), to_rgba(icon))

    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        # Every glyph pair and the icon, eight times enlarged, on a light background.
        scale = 8
        rows = []
        for both, transparent in sheets:
            for y in range(16):
                line = []
                for c in both[y]:
                    line.extend([(212, 208, 200, 255) if c == transparent else PALETTE[c] + (255,)] * scale)
                line.extend([(212, 208, 200, 255)] * (32 * scale))
                rows.extend([line] * scale)
        for y in range(32):
            line = [(212, 208, 200, 255) if c is None else PALETTE[c] + (255,) for c in icon[y]]
            line = [p for p in line for _ in range(scale)] + [(212, 208, 200, 255)] * (32 * scale)
            rows.extend([line] * scale)
        write_png(sys.argv[2], rows)


if __name__ == "__main__":
    main()
