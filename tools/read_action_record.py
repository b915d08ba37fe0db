#!/usr/bin/env python3
"""Reads the action record of the game message "CMsgControllerAction": the command of a player
that the other devices of an online game replay.

Format, 20 bytes, little-endian: u8 action type (0 attack, 1 begin skill, 2 end skill, 3 begin
spell, 4 end spell, 5 use object), one padding byte, u16 parameter (the target's network id for
an attack or a use, the skill for a skill), u8 low byte of the sender character's network id,
three padding bytes, then a point of three 32-bit floats.

Output: one line "type T parameter P sender S point X Y Z". A record of another length or of an
unknown type is refused with one line on stderr naming the file and the field, and exit status 1.

  read_action_record.py RECORD_FILE
"""

import argparse
import struct
import sys

RECORD = struct.Struct("<BxHB3x3f")
ACTION_TYPES = 6


class RecordError(Exception):
    """An action record that is damaged."""


def parse(data):
    """The fields of a record's bytes: (type, parameter, sender, (x, y, z))."""
    if len(data) != RECORD.size:
        raise RecordError(f"length: {len(data)} bytes, not {RECORD.size}")
    action, parameter, sender, x, y, z = RECORD.unpack(data)
    if action >= ACTION_TYPES:
        raise RecordError(f"type: {action}")
    return action, parameter, sender, (x, y, z)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("record")
    args = parser.parse_args(argv)
    try:
        with open(args.record, "rb") as f:
            action, parameter, sender, point = parse(f.read(RECORD.size + 1))
    except (OSError, RecordError) as error:
        print(f"{args.record}: {error}", file=sys.stderr)
        return 1
    print(f"type {action} parameter {parameter} sender {sender} "
          f"point {point[0]:g} {point[1]:g} {point[2]:g}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
