#!/usr/bin/env python3
"""Writes bitmap fonts (".fnt") from a readable glyph description.

The ".fnt" format: a header of 32-bit unsigned big-endian values, 12 bytes not read, then glyph
count N, cell width, cell height (pixels), vertical offset of the glyphs, line height (never 0),
letter spacing and first character code; an offset table of N + 1 big-endian offsets from the
file's start (glyph i runs from offset i to offset i + 1; an empty record marks a code without
a glyph); then the glyph records: left and right ink columns (16-bit big-endian) and the cell's
pixels row by row, run-length encoded in packets. A packet header h with bit 7 set is followed
by one 4-byte pixel (R, G, B, A) repeated (h & 127) + 1 times; with bit 7 clear, by
(h & 127) + 1 literal pixels.

The description (JSON):
  {"cell": [width, height], "y_offset": n, "line_height": n, "spacing": n, "first_code": n,
   "palette": {"char": [r, g, b, a], ...},
   "glyphs": {"code (decimal or U+XXXX)": ["row", ...], ...}}
Each glyph is cell-height rows of cell-width palette characters; codes between the first code
and the last glyph that have no glyph get empty records. Left and right are the first and last
columns holding a pixel of non-zero alpha (0 and 0 for a glyph without ink).

  write_fnt.py FONT.json OUT.fnt
"""

import argparse
import json
import pathlib
import struct
import sys

from json_fields import field, whole

HEADER_RESERVED = b"FNT\x00" + bytes(8)
MAX_RUN = 128
# The largest cell side, character code and header value a description may give.
MAX_CELL = 1024
MAX_CODE = 0x10FFFF
MAX_WORD = 0xFFFFFFFF


class FntError(Exception):
    """A description that cannot be written as a bitmap font."""


def encode_pixels(pixels):
    """The run-length packets of a list of 4-byte pixels."""
    out = bytearray()
    i = 0
    literal = []

    def flush_literal():
        while literal:
            chunk = literal[:MAX_RUN]
            del literal[:MAX_RUN]
            out.append(len(chunk) - 1)
            for pixel in chunk:
                out.extend(pixel)

    while i < len(pixels):
        run = 1
        while i + run < len(pixels) and run < MAX_RUN and pixels[i + run] == pixels[i]:
            run += 1
        if run >= 2:
            flush_literal()
            out.append(0x80 | (run - 1))
            out.extend(pixels[i])
        else:
            literal.append(pixels[i])
        i += run
    flush_literal()
    return bytes(out)


def _code(text):
    """The character code a glyph key names (decimal or U+XXXX)."""
    try:
        code = int(text[2:], 16) if text.upper().startswith("U+") else int(text)
    except ValueError:
        raise FntError(f"glyph {text!r}: not a character code") from None
    if not 0 <= code <= MAX_CODE:
        raise FntError(f"glyph {text!r}: code past {MAX_CODE:#x}")
    return code


def glyph_record(rows, palette, width, height):
    """One glyph's record: ink columns and encoded cell."""
    if len(rows) != height or any(not isinstance(row, str) or len(row) != width for row in rows):
        raise FntError(f"a glyph is not {width} x {height}")
    pixels = []
    inked = []
    for row in rows:
        for x, char in enumerate(row):
            if char not in palette:
                raise FntError(f"palette has no {char!r}")
            colour = bytes(palette[char])
            pixels.append(colour)
            if colour[3] != 0:
                inked.append(x)
    left, right = (min(inked), max(inked)) if inked else (0, 0)
    return struct.pack(">HH", left, right) + encode_pixels(pixels)


def write_font(description):
    """The bytes of the ".fnt" file the description gives."""
    if not isinstance(description, dict):
        raise FntError("the description is not an object")
    cell = field(description, "cell", list, None, "the font")
    if len(cell) != 2 or any(isinstance(v, bool) or not isinstance(v, int) for v in cell):
        raise FntError(f"the font: cell {cell!r:.40} is not two whole numbers")
    width, height = cell
    if not 0 < width <= MAX_CELL or not 0 < height <= MAX_CELL:
        raise FntError(f"the cell must be from 1 x 1 to {MAX_CELL} x {MAX_CELL}")
    line_height = whole(description, "line_height", height, "the font", 1, MAX_WORD)
    y_offset = whole(description, "y_offset", 0, "the font", 0, MAX_WORD)
    spacing = whole(description, "spacing", 0, "the font", 0, MAX_WORD)
    palette = field(description, "palette", dict, None, "the font")
    for key, colour in palette.items():
        if (len(key) != 1 or not isinstance(colour, list) or len(colour) != 4
                or any(isinstance(v, bool) or not isinstance(v, int) or not 0 <= v <= 255
                       for v in colour)):
            raise FntError(f"palette entry {key!r} is not one character and four bytes")
    glyphs = {}
    for code, rows in field(description, "glyphs", dict, None, "the font").items():
        if not isinstance(rows, list):
            raise FntError(f"glyph {code!r}: not a list of rows")
        glyphs[_code(code)] = rows
    first = whole(description, "first_code", min(glyphs) if glyphs else 0, "the font", 0,
                  MAX_CODE)
    if any(code < first for code in glyphs):
        raise FntError("a glyph lies below the first code")
    count = (max(glyphs) - first + 1) if glyphs else 0
    records = [glyph_record(glyphs[first + i], palette, width, height)
               if first + i in glyphs else b"" for i in range(count)]
    header = HEADER_RESERVED + struct.pack(">7I", count, width, height, y_offset, line_height,
                                           spacing, first)
    offset = len(header) + 4 * (count + 1)
    offsets = []
    for record in records:
        offsets.append(offset)
        offset += len(record)
    offsets.append(offset)
    return header + struct.pack(f">{count + 1}I", *offsets) + b"".join(records)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source", type=pathlib.Path, help="the font description (JSON)")
    parser.add_argument("output", type=pathlib.Path, help="the .fnt file to write")
    args = parser.parse_args(argv)
    try:
        data = write_font(json.loads(args.source.read_text(encoding="utf-8")))
    except (OSError, ValueError, KeyError, TypeError, FntError) as error:
        print(f"write_fnt.py: {args.source}: {error}", file=sys.stderr)
        return 1
    args.output.parent.mkdir(parents=True, exist_ok=True)
    args.output.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
