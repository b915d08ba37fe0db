#!/usr/bin/env python3
"""Writes a TGA texture from a readable netpbm picture (PPM P3/P6 or PAM P7, see write_pvr).

Output: an uncompressed TGA 2.0 true-colour file (image type 2): the 18-byte header, then the
pixels bottom row first, B8G8R8 (24 bits) for a picture without alpha, B8G8R8A8 (32 bits,
descriptor 8 alpha bits) for a picture with alpha or with --glow. --glow makes each pixel's alpha
its brightest channel, so that black is clear: a glowing sprite drawn with blending.

  write_tga.py IN OUT.tga [--glow]

encode_rows is the TGA writer of every tool: uncompressed (type 2) or run-length (type 10)
packets of B8G8R8 or B8G8R8A8 rows, with or without the TGA 2.0 footer.
"""

import argparse
import struct
import sys

import write_pvr


FOOTER = struct.pack("<II", 0, 0) + b"TRUEVISION-XFILE.\0"
# The most pixels one run-length or literal packet holds.
PACKET_PIXELS = 128


def rle_row(row, channels=3):
    """The run-length packets of one row of pixels of channels bytes each."""
    pixels = [row[i:i + channels] for i in range(0, len(row), channels)]
    out = bytearray()
    literal = []
    index = 0

    def flush_literal():
        while literal:
            chunk = literal[:PACKET_PIXELS]
            del literal[:PACKET_PIXELS]
            out.append(len(chunk) - 1)
            out.extend(b"".join(chunk))

    while index < len(pixels):
        run = 1
        while (index + run < len(pixels) and run < PACKET_PIXELS
               and pixels[index + run] == pixels[index]):
            run += 1
        if run > 1:
            flush_literal()
            out.append(0x80 | (run - 1))
            out.extend(pixels[index])
        else:
            literal.append(pixels[index])
        index += run
    flush_literal()
    return bytes(out)


def encode_rows(width, height, rows, channels=3, rle=False, footer=False):
    """The TGA file of rows of B,G,R(,A) bytes (channels 3 or 4), bottom row first."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10 if rle else 2, 0, 0, 0, 0, 0, width, height,
                         8 * channels, 8 if channels == 4 else 0)
    body = b"".join(rle_row(row, channels) if rle else bytes(row) for row in rows)
    return header + body + (FOOTER if footer else b"")


def encode(width, height, rows, alpha):
    """The TGA file of rows of (r, g, b, a) tuples, top row first."""
    rows = [bytes(v for r, g, b, a in row for v in ((b, g, r, a) if alpha else (b, g, r)))
            for row in reversed(rows)]
    return encode_rows(width, height, rows, 4 if alpha else 3)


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
