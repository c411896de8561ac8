#!/usr/bin/env python3
"""Draws kaisla's xboard logo, packaging/kaisla.png: 100 x 50 pixels, 8-bit RGB,
the size and format of the logos Debian's chess engines install in
share/games/plugins/logos. A clump of reeds (kaisla is Finnish for bulrush) and
the name in a 5 x 7 pixel font drawn twice as large. Standard library only.

    python3 packaging/logo.py [output.png]
"""
import struct
import sys
import zlib

WIDTH, HEIGHT = 100, 50
BACKGROUND = (244, 240, 226)
FRAME = (60, 80, 50)
STALK = (54, 110, 48)
LEAF = (88, 150, 70)
HEAD = (120, 72, 36)
TEXT = (36, 44, 32)

# Lower-case letters of the name, 5 x 7, top row first.
GLYPHS = {
    "k": ["#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "l": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
}

pixels = [[BACKGROUND] * WIDTH for _ in range(HEIGHT)]


def fill(x0, y0, x1, y1, colour):
    """Fills the rectangle [x0, x1) x [y0, y1)."""
    for y in range(max(y0, 0), min(y1, HEIGHT)):
        for x in range(max(x0, 0), min(x1, WIDTH)):
            pixels[y][x] = colour


def line(x0, y0, x1, y1, colour, thickness=1):
    steps = max(abs(x1 - x0), abs(y1 - y0))
    for i in range(steps + 1):
        x = round(x0 + (x1 - x0) * i / steps)
        y = round(y0 + (y1 - y0) * i / steps)
        fill(x, y, x + thickness, y + thickness, colour)


# A one-pixel frame.
fill(0, 0, WIDTH, 1, FRAME)
fill(0, HEIGHT - 1, WIDTH, HEIGHT, FRAME)
fill(0, 0, 1, HEIGHT, FRAME)
fill(WIDTH - 1, 0, WIDTH, HEIGHT, FRAME)

# Three stalks leaning apart from one root, each with a brown head, and leaves.
for top_x, top_y in ((7, 9), (13, 5), (19, 11)):
    line(13, 46, top_x, top_y + 10, STALK, 2)
    fill(top_x - 1, top_y, top_x + 3, top_y + 11, HEAD)
    line(top_x + 1, top_y, top_x + 1, top_y - 3, STALK)
line(13, 46, 3, 26, LEAF)
line(13, 46, 24, 22, LEAF)
line(14, 46, 22, 34, LEAF)

# The name, each font pixel drawn as 2 x 2.
x = 28
for letter in "kaisla":
    for row, bits in enumerate(GLYPHS[letter]):
        for column, bit in enumerate(bits):
            if bit == "#":
                fill(x + 2 * column, 18 + 2 * row, x + 2 * column + 2, 20 + 2 * row, TEXT)
    x += 12
# A rule under the name, like the water line the reeds stand in.
fill(28, 36, 98, 37, STALK)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in pixels)
png = (b"\x89PNG\r\n\x1a\n"
       + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(raw, 9))
       + chunk(b"IEND", b""))
with open(sys.argv[1] if len(sys.argv) > 1 else "packaging/kaisla.png", "wb") as out:
    out.write(png)
