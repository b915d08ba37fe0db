#!/usr/bin/env python3
"""Writes PVR version 2 texture files, plain or behind the BTEX prefix, from netpbm images.

Input: a PPM (P3 plain text or P6 binary, RGB) or PAM (P7, RGB or RGB_ALPHA, GRAYSCALE) image
with a maximum value of 255; six inputs make a cube map (faces +X, -X, +Y, -Y, +Z, -Z).

Output: the 52-byte little-endian PVR header (header size 52, height, width, mipmap count,
flags, data size of one face, bit count, red, green, blue and alpha masks, the tag "PVR!",
surface count), then for each face its mipmap chain from level 0 down, without padding. The
flags hold the pixel type in bits 0-7, 0x100 when mipmaps follow, 0x1000 for a cube map and
0x8000 for the alpha variant of PVRTC. A BTEX file is the 8 bytes "BTEXpvr" and a zero byte
followed by the PVR file.

Formats (pixel types): rgba8888 (18), rgb565 (19), rgba4444 (16), rgb888 (21), l8 (22), and
pvrtc4 (25): PVRTC at 4 bits per pixel, each 4 x 4 block one flat colour (the block's mean,
colour A and B both, modulation 0), blocks in twiddled order; at least 2 x 2 blocks are
written, so sides must be powers of two of 8 or more.

  write_pvr.py OUT IN [IN x5] [--format F] [--mipmaps] [--btex]
"""

import argparse
import pathlib
import struct
import sys

HEADER_SIZE = 52
BTEX_PREFIX = b"BTEXpvr\0"
FLAG_MIPMAPS = 0x100
FLAG_CUBE_MAP = 0x1000
FLAG_ALPHA = 0x8000

# name: (pixel type, bits per pixel, masks R G B A)
FORMATS = {
    "rgba8888": (18, 32, (0xFF, 0xFF00, 0xFF0000, 0xFF000000)),
    "rgb565": (19, 16, (0xF800, 0x7E0, 0x1F, 0)),
    "rgba4444": (16, 16, (0xF000, 0xF00, 0xF0, 0xF)),
    "rgb888": (21, 24, (0xFF, 0xFF00, 0xFF0000, 0)),
    "l8": (22, 8, (0xFF, 0, 0, 0)),
    "pvrtc4": (25, 4, (0, 0, 0, 0)),
}


class InputError(Exception):
    """A source image that cannot be read."""


def _tokens(data, count, position):
    """count whitespace-separated header tokens from position (comments skipped)."""
    values = []
    while len(values) < count:
        while position < len(data) and data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            while position < len(data) and data[position:position + 1] != b"\n":
                position += 1
            continue
        start = position
        while position < len(data) and not data[position:position + 1].isspace():
            position += 1
        if start == position:
            raise InputError("file ends early")
        values.append(data[start:position])
    return values, position


def _whole(token, what):
    """The whole number a header or sample token spells."""
    try:
        return int(token)
    except ValueError:
        raise InputError(f"{what} {token[:20]!r} is not a whole number") from None


def read_image(path):
    """(width, height, rows of (r, g, b, a) tuples, top row first) of a PPM or PAM file."""
    data = pathlib.Path(path).read_bytes()
    magic = data[:2]
    if magic in (b"P3", b"P6"):
        (width, height, maxval), position = _tokens(data, 3, 2)
        width, height = _whole(width, "width"), _whole(height, "height")
        maxval, depth = _whole(maxval, "maximum value"), 3
        if magic == b"P3":
            values, _ = _tokens(data, width * height * 3, position)
            samples = [_whole(v, "sample") for v in values]
            if any(not 0 <= v <= 255 for v in samples):
                raise InputError("a sample is past 255")
        else:
            samples = list(data[position + 1:position + 1 + width * height * 3])
    elif magic == b"P7":
        end = data.find(b"ENDHDR\n")
        if end < 0:
            raise InputError("PAM header has no ENDHDR")
        fields = {}
        try:
            header = data[3:end].decode("ascii")
        except UnicodeDecodeError:
            raise InputError("PAM header is not ASCII text") from None
        for line in header.splitlines():
            parts = line.split()
            if len(parts) >= 2 and not parts[0].startswith("#"):
                fields[parts[0]] = parts[1]
        missing = [name for name in ("WIDTH", "HEIGHT", "DEPTH", "MAXVAL") if name not in fields]
        if missing:
            raise InputError(f"PAM header field {missing[0]} missing")
        width, height = _whole(fields["WIDTH"], "WIDTH"), _whole(fields["HEIGHT"], "HEIGHT")
        depth, maxval = _whole(fields["DEPTH"], "DEPTH"), _whole(fields["MAXVAL"], "MAXVAL")
        samples = list(data[end + 7:end + 7 + width * height * depth])
    else:
        raise InputError("not a PPM or PAM file")
    if maxval != 255 or width <= 0 or height <= 0 or depth not in (1, 3, 4):
        raise InputError(f"unsupported image ({width} x {height}, depth {depth}, max {maxval})")
    if len(samples) != width * height * depth:
        raise InputError("pixel data ends early")
    pixels = []
    for i in range(0, len(samples), depth):
        s = samples[i:i + depth]
        if depth == 1:
            pixels.append((s[0], s[0], s[0], 255))
        else:
            pixels.append((s[0], s[1], s[2], s[3] if depth == 4 else 255))
    rows = [pixels[y * width:(y + 1) * width] for y in range(height)]
    return width, height, rows


def halve(rows):
    """The next mipmap level: each side halved (not below 1), 2 x 2 means truncated."""
    height, width = len(rows), len(rows[0])
    out_w, out_h = max(width // 2, 1), max(height // 2, 1)
    out = []
    for y in range(out_h):
        row = []
        for x in range(out_w):
            group = [rows[min(2 * y + dy, height - 1)][min(2 * x + dx, width - 1)]
                     for dy in (0, 1) for dx in (0, 1)]
            row.append(tuple(sum(p[c] for p in group) // 4 for c in range(4)))
        out.append(row)
    return out


def _twiddle(x, y, bits_x, bits_y):
    """Index of block (x, y): bits interleaved, y in the lower bit of each pair."""
    common = min(bits_x, bits_y)
    index = 0
    for bit in range(common):
        index |= ((y >> bit) & 1) << (2 * bit)
        index |= ((x >> bit) & 1) << (2 * bit + 1)
    rest = (x if bits_x > bits_y else y) >> common
    return index | rest << (2 * common)


def encode_pvrtc4(rows):
    """Flat-colour PVRTC 4 bpp blocks of one level."""
    height, width = len(rows), len(rows[0])
    blocks_x, blocks_y = max(width // 4, 2), max(height // 4, 2)
    bits_x, bits_y = (blocks_x - 1).bit_length(), (blocks_y - 1).bit_length()
    out = bytearray(8 * blocks_x * blocks_y)
    for by in range(blocks_y):
        for bx in range(blocks_x):
            group = [rows[min(4 * by + dy, height - 1)][min(4 * bx + dx, width - 1)]
                     for dy in range(4) for dx in range(4)]
            r, g, b = (sum(p[c] for p in group) // 16 for c in range(3))
            r5, g5, b5, b4 = r >> 3, g >> 3, b >> 3, b >> 4
            colour_b = 0x8000 | r5 << 10 | g5 << 5 | b5
            colour_a = 0x8000 | r5 << 10 | g5 << 5 | b4 << 1
            index = _twiddle(bx, by, bits_x, bits_y)
            struct.pack_into("<II", out, 8 * index, 0, colour_b << 16 | colour_a)
    return bytes(out)


def encode_level(rows, name):
    """The bytes of one level in format name."""
    if name == "pvrtc4":
        return encode_pvrtc4(rows)
    out = bytearray()
    for row in rows:
        for r, g, b, a in row:
            if name == "rgba8888":
                out += bytes((r, g, b, a))
            elif name == "rgb888":
                out += bytes((r, g, b))
            elif name == "l8":
                out.append((r * 30 + g * 59 + b * 11) // 100)
            elif name == "rgb565":
                out += struct.pack("<H", (r >> 3) << 11 | (g >> 2) << 5 | b >> 3)
            else:
                out += struct.pack("<H", (r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | a >> 4)
    return bytes(out)


def build(faces, name, mipmaps, btex):
    """The file bytes of faces (each rows of one image, all of one size)."""
    height, width = len(faces[0]), len(faces[0][0])
    if any(len(f) != height or len(f[0]) != width for f in faces):
        raise InputError("cube faces differ in size")
    if name == "pvrtc4" and (width < 8 or height < 8 or width & (width - 1)
                             or height & (height - 1)):
        raise InputError("PVRTC needs power-of-two sides of 8 or more")
    pixel_type, bits, masks = FORMATS[name]
    levels = max(width, height).bit_length() if mipmaps else 1
    data = []
    for rows in faces:
        chain = bytearray()
        for _ in range(levels):
            chain += encode_level(rows, name)
            rows = halve(rows)
        data.append(bytes(chain))
    flags = pixel_type | (FLAG_MIPMAPS if mipmaps else 0) | (FLAG_CUBE_MAP if len(faces) == 6 else 0)
    header = struct.pack("<11I4sI", HEADER_SIZE, height, width, levels - 1, flags, len(data[0]),
                         bits, *masks, b"PVR!", len(faces))
    return (BTEX_PREFIX if btex else b"") + header + b"".join(data)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the .pvr or .btex file to write")
    parser.add_argument("inputs", nargs="+", help="one image, or six cube-map faces")
    parser.add_argument("--format", choices=sorted(FORMATS), default="rgba8888")
    parser.add_argument("--mipmaps", action="store_true", help="write the full mipmap chain")
    parser.add_argument("--btex", action="store_true", help="write the BTEX prefix")
    args = parser.parse_args(argv)
    if len(args.inputs) not in (1, 6):
        parser.error("give one image or six cube-map faces")
    try:
        faces = []
        size = None
        for path in args.inputs:
            try:
                width, height, rows = read_image(path)
            except InputError as error:
                raise InputError(f"{path}: {error}") from error
            if size not in (None, (width, height)):
                raise InputError("cube faces differ in size")
            size = (width, height)
            faces.append(rows)
        data = build(faces, args.format, args.mipmaps, args.btex)
    except (OSError, InputError) as error:
        print(f"write_pvr: {error}", file=sys.stderr)
        return 1
    output = pathlib.Path(args.output)
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
