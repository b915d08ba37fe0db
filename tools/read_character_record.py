#!/usr/bin/env python3
"""Reads a character's record in the game's level save.

Format, every field little-endian: the game object's part (u8 visible, u8 enabled, i32 rolled
spawn chance), u32 state id, then for a character that is not a player two property sheets
(added, final), each a u32 value count of 224 and 224 i32 values in 24.8 fixed point; then three
f32 of position, three f32 of rotation, u8 dead flag, three f32 of checkpoint position and three
f32 of revive position.

Output: "visible V enabled E state S dead D", then "position X Y Z", "rotation X Y Z",
"checkpoint X Y Z", "revive X Y Z" and, for a non-player, "added ID=VALUE ..." and
"final ID=VALUE ..." listing the values that are not 0. A record too short for its fields or with
a damaged sheet count is refused with one line on stderr naming the file and the field, and exit
status 1.

  read_character_record.py [--player] RECORD_FILE
"""

import argparse
import struct
import sys

OBJECT = struct.Struct("<BBi")
STATE = struct.Struct("<I")
VECTOR = struct.Struct("<3f")
DEAD = struct.Struct("<B")
PROPERTY_COUNT = 224
SHEET = struct.Struct(f"<I{PROPERTY_COUNT}i")


class RecordError(Exception):
    """A character record that is damaged."""


class Reader:
    """Reads the fields of a record in order; a field past the end raises RecordError."""

    def __init__(self, data):
        self.data = data
        self.offset = 0

    def take(self, layout, field):
        if self.offset + layout.size > len(self.data):
            raise RecordError(f"{field}: needs {layout.size} bytes at offset {self.offset}, "
                              f"{len(self.data) - self.offset} left")
        values = layout.unpack_from(self.data, self.offset)
        self.offset += layout.size
        return values


def read_sheet(reader, field):
    count, *values = reader.take(SHEET, field)
    if count != PROPERTY_COUNT:
        raise RecordError(f"{field}: value count {count}, not {PROPERTY_COUNT}")
    return values


def parse(data, player):
    """The record's fields as a dict."""
    reader = Reader(data)
    record = {}
    record["visible"], record["enabled"], _ = reader.take(OBJECT, "game object")
    (record["state"],) = reader.take(STATE, "state")
    if not player:
        record["added"] = read_sheet(reader, "added sheet")
        record["final"] = read_sheet(reader, "final sheet")
    record["position"] = reader.take(VECTOR, "position")
    record["rotation"] = reader.take(VECTOR, "rotation")
    (record["dead"],) = reader.take(DEAD, "dead")
    record["checkpoint"] = reader.take(VECTOR, "checkpoint position")
    record["revive"] = reader.take(VECTOR, "revive position")
    return record


def vector_text(vector):
    return " ".join(f"{value:g}" for value in vector)


def lines(record):
    """The output lines of a parsed record."""
    out = [f"visible {record['visible']} enabled {record['enabled']} state {record['state']} "
           f"dead {record['dead']}"]
    for field in ("position", "rotation", "checkpoint", "revive"):
        out.append(f"{field} {vector_text(record[field])}")
    for sheet in ("added", "final"):
        if sheet in record:
            values = " ".join(f"{i}={v}" for i, v in enumerate(record[sheet]) if v != 0)
            out.append(f"{sheet} {values}".rstrip())
    return out


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--player", action="store_true",
                        help="the record of a player character (no property sheets)")
    parser.add_argument("record")
    args = parser.parse_args(argv)
    try:
        with open(args.record, "rb") as f:
            record = parse(f.read(), args.player)
    except (OSError, RecordError) as error:
        print(f"{args.record}: {error}", file=sys.stderr)
        return 1
    print("\n".join(lines(record)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
