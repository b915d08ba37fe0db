#!/usr/bin/env python3
"""Writes a TGA texture from a readable netpbm picture (PPM P3/P6 or PAM P7, see write_pvr).

Output: an uncompressed TGA 2.0 true-colour file (image type 2): the 18-byte header, then the
pixels bottom row first, B8G8R8 (24 bits) for a picture without alpha, B8G8R8A8 (32 bits,
descriptor 8 alpha bits) for a picture with alpha or with --glow. --glow makes each pixel's alpha
its brightest channel, so that black is clear: a glowing sprite drawn with blending.

  write_tga.py IN OUT.tga [--glow]
"""

import argparse
import struct
import sys

import write_pvr


def encode(width, height, rows, alpha):
    """The TGA file of rows of (r, g, b, a) tuples, top row first."""
    bits = 32 if alpha else 24
    data = bytearray(struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, bits,
                                 8 if alpha else 0))
    for row in reversed(rows):
        for r, g, b, a in row:
            data += bytes((b, g, r, a) if alpha else (b, g, r))
    return bytes(data)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("input")
    parser.add_argument("output")
    parser.add_argument("--glow", action="store_true",
                        help="alpha from the brightest channel (black is clear)")
    args = parser.parse_args(argv)
    try:
        width, height, rows = write_pvr.read_image(args.input)
    except (OSError, write_pvr.InputError) as error:
        print(f"write_tga.py: {args.input}: {error}", file=sys.stderr)
        return 1
    if args.glow:
        rows = [[(r, g, b, max(r, g, b)) for r, g, b, _ in row] for row in rows]
    alpha = args.glow or any(p[3] != 255 for row in rows for p in row)
    with open(args.output, "wb") as handle:
        handle.write(encode(width, height, rows, alpha))
    return 0


if __name__ == "__main__":
    sys.exit(main())
