#!/usr/bin/env python3
"""Reads the game's sectioned save files (".savegame", ".checkpoint" and their ".bak" copies).

Format, all integers little-endian: a u32 section count (0xFFFFFFFF while the file is still
being written), then each section as a u32 data length, a four-byte tag and that many data bytes.
Nothing follows the last section and no tag appears twice.

Output: one line per section in file order: the tag, the data length and the data in hex.
A file that is incomplete or damaged is refused with one line on stderr naming the file and the
field, and exit status 1.

  read_savegame.py SAVE_FILE
"""

import argparse
import struct
import sys

INCOMPLETE_COUNT = 0xFFFFFFFF
WORD = struct.Struct("<I")
SECTION_HEADER_BYTES = 8


class SaveFileError(Exception):
    """A save file that is incomplete or damaged."""


def parse(data):
    """The sections of a save file's bytes as a list of (tag bytes, data bytes)."""
    if len(data) < WORD.size:
        raise SaveFileError(f"{len(data)} bytes hold no section count")
    (count,) = WORD.unpack_from(data, 0)
    if count == INCOMPLETE_COUNT:
        raise SaveFileError("section count 0xFFFFFFFF: written only in part")
    room = (len(data) - WORD.size) // SECTION_HEADER_BYTES
    if count > room:
        raise SaveFileError(f"section count {count} larger than the {room} section headers "
                            "the file can hold")
    sections = []
    tags = set()
    position = WORD.size
    for index in range(count):
        if len(data) - position < SECTION_HEADER_BYTES:
            raise SaveFileError(f"section {index} of {count} has no header")
        (length,) = WORD.unpack_from(data, position)
        tag = data[position + WORD.size:position + SECTION_HEADER_BYTES]
        position += SECTION_HEADER_BYTES
        if length > len(data) - position:
            raise SaveFileError(f"section {index} length {length} runs past the end "
                                f"({len(data) - position} bytes left)")
        if tag in tags:
            raise SaveFileError(f"section {index} repeats an earlier tag")
        tags.add(tag)
        sections.append((tag, data[position:position + length]))
        position += length
    if position != len(data):
        raise SaveFileError(f"{len(data) - position} bytes after the last of {count} sections")
    return sections


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("save_file")
    args = parser.parse_args(argv)
    try:
        with open(args.save_file, "rb") as file:
            data = file.read()
        sections = parse(data)
    except (OSError, SaveFileError) as error:
        print(f'save file "{args.save_file}" refused: {error}', file=sys.stderr)
        return 1
    for tag, payload in sections:
        print(f"{tag.decode('latin-1')} {len(payload)} {payload.hex()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
