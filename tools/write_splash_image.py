#!/usr/bin/env python3
"""Draws the start-up images (splash screen and cross-promotion image) and writes them as TGA.

Each image is 1024 x 1024 pixels. The part (0, 0)-(960, 640) is the screen picture: a banded
sky, a mountain ridge, a title in block letters, and four flat corner marks of distinct colours
(red top left, green top right, blue bottom left, yellow bottom right) that show how a picture
of it is turned. Below it, from (770, 770), are thirteen 64 x 64 loading-spinner cells in rows
of four, cell c highlighting dot c of a ring of thirteen.

The file is a TGA 2.0 file: an 18-byte header, 24-bit B8G8R8 pixels (image type 2, or type 10
run-length packets, one row at a time), rows bottom-up, then the 26-byte footer ending in
"TRUEVISION-XFILE." and a zero byte.

  write_splash_image.py OUT.tga [--title TEXT] [--palette splash|promo] [--raw]
"""

import argparse
import math
import pathlib
import sys

import write_tga

SIZE = 1024
SCREEN_WIDTH = 960
SCREEN_HEIGHT = 640
MARK_SIZE = 80
SPINNER_ORIGIN = 770
SPINNER_CELL = 64
SPINNER_CELLS = 13
SPINNER_DOT_RADIUS = 5
SPINNER_RING_RADIUS = 20

BLANK = (16, 16, 24)
CORNER_MARKS = {
    "top_left": (220, 40, 40),
    "top_right": (40, 200, 80),
    "bottom_left": (40, 90, 230),
    "bottom_right": (240, 210, 40),
}
SPINNER_DOT = (90, 90, 100)
SPINNER_LIT = (250, 250, 250)
PALETTES = {
    # sky top, sky bottom, ridge, ground, title
    "splash": ((18, 24, 64), (92, 48, 110), (40, 36, 48), (30, 26, 22), (236, 186, 60)),
    "promo": ((14, 52, 40), (70, 120, 60), (28, 44, 30), (40, 32, 20), (230, 230, 210)),
}
SKY_BANDS = 10
GROUND_TOP = 560
# The ridge: (x, y) points from the left screen edge to the right one.
RIDGE = [(0, 430), (120, 360), (210, 400), (330, 260), (420, 330), (520, 280), (610, 380),
         (720, 300), (830, 390), (960, 340)]

# Block letters, 5 x 7, '#' lit.
GLYPHS = {
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "C": [" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"],
    "D": ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "E": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    "F": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    "H": ["#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "I": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"],
    "K": ["#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "M": ["#   #", "## ##", "# # #", "#   #", "#   #", "#   #", "#   #"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "P": ["#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "S": [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "V": ["#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "],
    "2": [" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"],
    " ": ["     "] * 7,
}
UNKNOWN_GLYPH = ["#####"] * 7
TITLE_PIXEL = 10
TITLE_TOP = 110


class Picture:
    """An RGB picture as rows of bytes, top row first."""

    def __init__(self, width, height, colour):
        self.width = width
        self.height = height
        self.rows = [bytearray(bytes(colour) * width) for _ in range(height)]

    def fill(self, x0, y0, x1, y1, colour):
        """Fills [x0, x1) x [y0, y1), clipped to the picture."""
        x0, x1 = max(0, x0), min(self.width, x1)
        y0, y1 = max(0, y0), min(self.height, y1)
        if x0 >= x1:
            return
        span = bytes(colour) * (x1 - x0)
        for y in range(y0, y1):
            self.rows[y][3 * x0:3 * x1] = span

    def pixel(self, x, y):
        return tuple(self.rows[y][3 * x:3 * x + 3])


def _mix(a, b, t):
    return tuple(round(p + (q - p) * t) for p, q in zip(a, b))


def _ridge_height(x):
    for (xa, ya), (xb, yb) in zip(RIDGE, RIDGE[1:]):
        if xa <= x <= xb:
            return round(ya + (yb - ya) * (x - xa) / (xb - xa))
    return RIDGE[-1][1]


def _draw_title(picture, text, colour):
    width = len(text) * 6 * TITLE_PIXEL - TITLE_PIXEL
    left = (SCREEN_WIDTH - width) // 2
    for index, char in enumerate(text):
        glyph = GLYPHS.get(char.upper(), UNKNOWN_GLYPH)
        for row, line in enumerate(glyph):
            for column, lit in enumerate(line):
                if lit == "#":
                    x = left + (6 * index + column) * TITLE_PIXEL
                    y = TITLE_TOP + row * TITLE_PIXEL
                    picture.fill(x, y, x + TITLE_PIXEL, y + TITLE_PIXEL, colour)


def spinner_cell_origin(cell):
    """Upper left corner of spinner cell `cell` in the image."""
    return (SPINNER_ORIGIN + SPINNER_CELL * (cell % 4), SPINNER_ORIGIN + SPINNER_CELL * (cell // 4))


def spinner_dot_centre(cell, dot):
    """Centre of dot `dot` of the ring in spinner cell `cell`, in the image."""
    x, y = spinner_cell_origin(cell)
    angle = 2.0 * math.pi * dot / SPINNER_CELLS - math.pi / 2.0
    return (x + SPINNER_CELL // 2 + round(SPINNER_RING_RADIUS * math.cos(angle)),
            y + SPINNER_CELL // 2 + round(SPINNER_RING_RADIUS * math.sin(angle)))


def _draw_spinner(picture):
    for cell in range(SPINNER_CELLS):
        for dot in range(SPINNER_CELLS):
            cx, cy = spinner_dot_centre(cell, dot)
            colour = SPINNER_LIT if dot == cell else SPINNER_DOT
            r = SPINNER_DOT_RADIUS
            for dy in range(-r, r + 1):
                half = int(math.sqrt(r * r - dy * dy))
                picture.fill(cx - half, cy + dy, cx + half + 1, cy + dy + 1, colour)


def corner_mark_rects():
    """The corner marks as name -> (x0, y0, x1, y1) in the image."""
    right, bottom = SCREEN_WIDTH - MARK_SIZE, SCREEN_HEIGHT - MARK_SIZE
    return {
        "top_left": (0, 0, MARK_SIZE, MARK_SIZE),
        "top_right": (right, 0, SCREEN_WIDTH, MARK_SIZE),
        "bottom_left": (0, bottom, MARK_SIZE, SCREEN_HEIGHT),
        "bottom_right": (right, bottom, SCREEN_WIDTH, SCREEN_HEIGHT),
    }


def draw_splash(title="THORNREACH 2", palette="splash"):
    """The 1024 x 1024 start-up picture; KeyError for an unknown palette."""
    sky_top, sky_bottom, ridge, ground, title_colour = PALETTES[palette]
    picture = Picture(SIZE, SIZE, BLANK)
    band = SCREEN_HEIGHT // SKY_BANDS
    for index in range(SKY_BANDS):
        picture.fill(0, index * band, SCREEN_WIDTH, (index + 1) * band,
                     _mix(sky_top, sky_bottom, index / (SKY_BANDS - 1)))
    for x in range(SCREEN_WIDTH):
        picture.fill(x, _ridge_height(x), x + 1, GROUND_TOP, ridge)
    picture.fill(0, GROUND_TOP, SCREEN_WIDTH, SCREEN_HEIGHT, ground)
    _draw_title(picture, title, title_colour)
    for name, (x0, y0, x1, y1) in corner_mark_rects().items():
        picture.fill(x0, y0, x1, y1, CORNER_MARKS[name])
    _draw_spinner(picture)
    return picture


def _bgr_row(row):
    out = bytearray(len(row))
    out[0::3], out[1::3], out[2::3] = row[2::3], row[1::3], row[0::3]
    return bytes(out)


def encode_tga(picture, rle=True):
    """The TGA 2.0 file of the picture: 24 bits, rows bottom-up, RLE unless rle is false."""
    rows = [_bgr_row(row) for row in reversed(picture.rows)]
    return write_tga.encode_rows(picture.width, picture.height, rows, 3, rle=rle, footer=True)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--title", default="THORNREACH 2", help="the title's block letters")
    parser.add_argument("--palette", default="splash", choices=sorted(PALETTES))
    parser.add_argument("--raw", action="store_true", help="uncompressed pixels (image type 2)")
    args = parser.parse_args(argv)
    try:
        data = encode_tga(draw_splash(args.title, args.palette), rle=not args.raw)
        output = pathlib.Path(args.output)
        output.parent.mkdir(parents=True, exist_ok=True)
        output.write_bytes(data)
    except OSError as error:
        print("write_splash_image: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
