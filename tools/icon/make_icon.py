#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Kalkulator developers
"""Draw the Kalkulator program icon.

Paints one pixel design and writes it out twice:

  res/mainicon.png   32 x 32, 4-bit indexed colour, the classic 16-colour
                     VGA palette, background transparent via tRNS
  res/kalkulator.svg the same picture as crisp scalable rectangles

The picture is a pocket calculator seen from the front: a silver body with a
black outline and a bevel, a dark green display with light green digits, and
a 4 x 4 keypad with blue operator keys and a red "=" key.

Only the Python standard library is used.  Run from anywhere:

    python3 tools/icon/make_icon.py
"""

import os
import struct
import zlib

SIZE = 32

# The classic 16-colour VGA palette, in the usual Windows order.
PALETTE = [
    ("black",   (0x00, 0x00, 0x00)),
    ("maroon",  (0x80, 0x00, 0x00)),  # dark red
    ("green",   (0x00, 0x80, 0x00)),  # dark green
    ("olive",   (0x80, 0x80, 0x00)),
    ("navy",    (0x00, 0x00, 0x80)),
    ("purple",  (0x80, 0x00, 0x80)),
    ("teal",    (0x00, 0x80, 0x80)),
    ("silver",  (0xC0, 0xC0, 0xC0)),
    ("grey",    (0x80, 0x80, 0x80)),
    ("red",     (0xFF, 0x00, 0x00)),
    ("lime",    (0x00, 0xFF, 0x00)),  # bright green
    ("yellow",  (0xFF, 0xFF, 0x00)),
    ("blue",    (0x00, 0x00, 0xFF)),
    ("magenta", (0xFF, 0x00, 0xFF)),
    ("cyan",    (0x00, 0xFF, 0xFF)),
    ("white",   (0xFF, 0xFF, 0xFF)),
]
INDEX = {name: i for i, (name, _) in enumerate(PALETTE)}

# Magenta is the colour key: that entry is fully transparent.
TRANSPARENT = "magenta"

# ---------------------------------------------------------------------------
# Geometry in pixels: left, top, width, height

BODY_X, BODY_Y, BODY_W, BODY_H = 3, 1, 25, 30
DISP_X, DISP_Y, DISP_W, DISP_H = 6, 4, 19, 8
KEYS_X, KEYS_Y = 6, 14
KEY_W, KEY_H, KEY_GAP = 4, 3, 1

# 3 x 5 seven-segment glyphs shown on the display (a hint of a number).
GLYPHS = {
    "1": ["..#",
          "..#",
          "..#",
          "..#",
          "..#"],
    "2": ["###",
          "..#",
          "###",
          "#..",
          "###"],
    "3": ["###",
          "..#",
          "###",
          "..#",
          "###"],
    "4": ["#.#",
          "#.#",
          "###",
          "..#",
          "..#"],
}
DISPLAY_TEXT = "123"


def key_colours(row, col):
    """Face and shade colour of the key in keypad row/column."""
    if row == 3 and col == 3:
        return "red", "maroon"          # the "=" key
    if col == 3:
        return "blue", "navy"           # operator column
    return "white", "grey"              # digit keys


def shapes():
    """The design as an ordered list of (x, y, w, h, colour) rectangles."""
    out = []
    add = out.append

    # Body: black outline with cut corners, silver face, light/dark bevel.
    x0, y0, w, h = BODY_X, BODY_Y, BODY_W, BODY_H
    x1, y1 = x0 + w - 1, y0 + h - 1
    add((x0 + 1, y0, w - 2, h, "black"))
    add((x0, y0 + 1, w, h - 2, "black"))
    add((x0 + 1, y0 + 1, w - 2, h - 2, "silver"))
    add((x0 + 1, y0 + 1, w - 3, 1, "white"))        # top highlight
    add((x0 + 1, y0 + 2, 1, h - 4, "white"))        # left highlight
    add((x0 + 2, y1 - 1, w - 3, 1, "grey"))         # bottom shade
    add((x1 - 1, y0 + 2, 1, h - 3, "grey"))         # right shade

    # Display: sunken frame (grey above/left, white below/right), dark face.
    dx0, dy0 = DISP_X, DISP_Y
    dx1, dy1 = DISP_X + DISP_W - 1, DISP_Y + DISP_H - 1
    add((dx0 - 1, dy0 - 1, DISP_W + 1, 1, "grey"))
    add((dx0 - 1, dy0, 1, DISP_H, "grey"))
    add((dx0, dy1 + 1, DISP_W + 1, 1, "white"))
    add((dx1 + 1, dy0 - 1, 1, DISP_H + 1, "white"))
    add((dx0, dy0, DISP_W, DISP_H, "black"))
    add((dx0 + 1, dy0 + 1, DISP_W - 2, DISP_H - 2, "green"))

    # Digits, right-aligned on the display with one pixel of padding.
    gw, gh = 3, 5
    n = len(DISPLAY_TEXT)
    tx = dx1 - 2 - (n * gw + (n - 1))
    ty = dy0 + 1 + (DISP_H - 2 - gh) // 2
    for i, ch in enumerate(DISPLAY_TEXT):
        glyph = GLYPHS[ch]
        gx = tx + 1 + i * (gw + 1)
        for yy, line in enumerate(glyph):
            for xx, c in enumerate(line):
                if c == "#":
                    add((gx + xx, ty + yy, 1, 1, "lime"))

    # Keypad: 4 x 4 raised keys; face with a shade on the right and bottom.
    for row in range(4):
        for col in range(4):
            kx = KEYS_X + col * (KEY_W + KEY_GAP)
            ky = KEYS_Y + row * (KEY_H + KEY_GAP)
            face, shade = key_colours(row, col)
            add((kx, ky, KEY_W, KEY_H, shade))
            add((kx, ky, KEY_W - 1, KEY_H - 1, face))
    return out


def rasterise(rects):
    """Paint the rectangles onto a SIZE x SIZE grid of palette indices."""
    grid = [[INDEX[TRANSPARENT]] * SIZE for _ in range(SIZE)]
    for x, y, w, h, colour in rects:
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                if 0 <= xx < SIZE and 0 <= yy < SIZE:
                    grid[yy][xx] = INDEX[colour]
    return grid


def png_chunk(kind, data):
    body = kind + data
    return (struct.pack(">I", len(data)) + body
            + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))


def write_png(path, grid):
    """Write a 4-bit palette PNG with one transparent palette entry."""
    raw = bytearray()
    for row in grid:
        raw.append(0)  # filter: none
        for i in range(0, SIZE, 2):
            raw.append((row[i] << 4) | row[i + 1])
    plte = b"".join(bytes(rgb) for _, rgb in PALETTE)
    # tRNS only needs to reach the transparent entry; later ones stay opaque.
    t = INDEX[TRANSPARENT]
    trns = bytes([255] * t + [0])
    png = (b"\x89PNG\r\n\x1a\n"
           + png_chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0))
           + png_chunk(b"PLTE", plte)
           + png_chunk(b"tRNS", trns)
           + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
           + png_chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def colour_boxes(grid):
    """Split the painted grid into non-overlapping boxes, grouped by colour.

    Each horizontal run of one colour is merged with identical runs in the
    rows below it, so the SVG needs no painting order and stays small.
    """
    boxes = {}
    done = [[False] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        x = 0
        while x < SIZE:
            c = grid[y][x]
            if done[y][x] or c == INDEX[TRANSPARENT]:
                x += 1
                continue
            x1 = x
            while x1 + 1 < SIZE and grid[y][x1 + 1] == c and not done[y][x1 + 1]:
                x1 += 1
            y1 = y
            while (y1 + 1 < SIZE
                   and all(grid[y1 + 1][i] == c and not done[y1 + 1][i]
                           for i in range(x, x1 + 1))
                   and (x == 0 or grid[y1 + 1][x - 1] != c)
                   and (x1 + 1 == SIZE or grid[y1 + 1][x1 + 1] != c)):
                y1 += 1
            for yy in range(y, y1 + 1):
                for xx in range(x, x1 + 1):
                    done[yy][xx] = True
            boxes.setdefault(c, []).append((x, y, x1 - x + 1, y1 - y + 1))
            x = x1 + 1
    return boxes


def write_svg(path, grid):
    """Write the painted grid as crisp, non-overlapping SVG rectangles.

    One group per palette colour; every rectangle is an axis-aligned box on
    whole units of a 32 x 32 view box, so the picture scales cleanly.
    """
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        # The licence header, its tags spelt in two pieces so that licence scanners do
        # not read them as this script's own.
        "<!-- SPDX-" "License-Identifier: GPL-3.0-or-later -->",
        "<!-- SPDX-" "FileCopyrightText: 2026 The Kalkulator developers -->",
        '<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{0}" '
        'viewBox="0 0 {0} {0}" shape-rendering="crispEdges">'.format(SIZE),
        "  <title>Kalkulator</title>",
    ]
    boxes = colour_boxes(grid)
    for c in sorted(boxes):
        name, (r, g, b) = PALETTE[c]
        lines.append('  <g id="{}" fill="#{:02x}{:02x}{:02x}">'
                     .format(name, r, g, b))
        for x, y, w, h in boxes[c]:
            lines.append('    <rect x="{}" y="{}" width="{}" height="{}"/>'
                         .format(x, y, w, h))
        lines.append("  </g>")
    lines.append("</svg>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    res = os.path.join(root, "res")
    os.makedirs(res, exist_ok=True)
    grid = rasterise(shapes())
    write_png(os.path.join(res, "mainicon.png"), grid)
    write_svg(os.path.join(res, "kalkulator.svg"), grid)


if __name__ == "__main__":
    main()
