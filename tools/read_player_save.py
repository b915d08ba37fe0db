#!/usr/bin/env python3
"""Reads a player save ("tr2_NNN.savegame", its checkpoints and ".bak" copies) section by section.

The file is a sectioned save (see read_savegame.py). Every player section is decoded into plain
values; all integers are little-endian, a text is a u32 length counting a terminating zero, the
characters and that zero. Design-data rows appear by their row names.

Output: one JSON object, a key per section tag found, keys in file order. A file that is not a
complete save, or a section that runs short or long, is refused with one line on stderr naming the
file and the section, and exit status 1.

  read_player_save.py SAVE_FILE
"""

import argparse
import json
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import read_savegame  # noqa: E402

DIFFICULTIES = 3
PROPERTY_COUNT = 224


class SectionError(Exception):
    """A section whose bytes do not hold what its tag says."""


class Reader:
    """Reads plain values off one section's bytes."""

    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise SectionError(f"{size} bytes wanted at offset {self.pos}, "
                               f"{len(self.data) - self.pos} left")
        values = struct.unpack_from("<" + fmt, self.data, self.pos)
        self.pos += size
        return values[0] if len(values) == 1 else values

    def u8(self):
        return self.take("B")

    def u16(self):
        return self.take("H")

    def u32(self):
        return self.take("I")

    def i32(self):
        return self.take("i")

    def text(self):
        length = self.u32()
        if length < 1 or self.pos + length > len(self.data):
            raise SectionError(f"text length {length} at offset {self.pos - 4}")
        raw = self.data[self.pos:self.pos + length]
        self.pos += length
        if raw[-1] != 0:
            raise SectionError(f"text at offset {self.pos - length} has no terminating zero")
        return raw[:-1].decode("latin-1")

    def count(self, smallest):
        """A u32 count of entries of at least smallest bytes each, bounded by the bytes left."""
        value = self.u32()
        if value * smallest > len(self.data) - self.pos:
            raise SectionError(f"count {value} cannot fit in {len(self.data) - self.pos} bytes")
        return value

    def done(self):
        return self.pos == len(self.data)


def per_difficulty(read):
    return [read() for _ in range(DIFFICULTIES)]


def read_state_tables(r):
    tables = []
    for _ in range(DIFFICULTIES):
        tables.append([[r.text(), r.i32()] for _ in range(r.count(9))])
    return tables


def read_skills(r):
    skills = [[r.text(), r.u16()] for _ in range(r.count(7))]
    slots = [[[r.i32(), r.u32()] for _ in range(r.count(8))] for _ in range(2)]
    return {"skills": skills, "slots": slots}


def read_faeries(r):
    result = []
    while not r.done() and len(result) < DIFFICULTIES:
        current = r.i32()
        faeries = [[r.u16(), r.u8()] for _ in range(r.count(3))]
        result.append({"current": current, "faeries": faeries})
    return result


def read_quests(r):
    """The three packed quest records. Their quests' data have no lengths of their own, but the
    three records share one quest table, so each is a third of the section: the quest count, the
    quests (kept as hex) and the current quest, current primary quest and act."""
    size = len(r.data)
    if size % DIFFICULTIES != 0 or size // DIFFICULTIES < 16:
        raise SectionError(f"{size} bytes are no three quest records")
    records = []
    for _ in range(DIFFICULTIES):
        count = r.u32()
        quests = r.data[r.pos:r.pos + size // DIFFICULTIES - 16]
        r.pos += len(quests)
        records.append({"count": count, "quests": quests.hex(), "current": r.i32(),
                        "primary": r.i32(), "act": r.i32()})
    return records


def read_properties(r):
    count = r.u32()
    if count != PROPERTY_COUNT:
        raise SectionError(f"property count {count}")
    values = [r.i32() for _ in range(count)]
    return {"values": values, "flag": r.u8()}


def read_gear(r):
    gold = r.i32()
    current_set = r.i32()
    stacks = []
    for _ in range(r.count(26)):
        stacks.append({"item": r.text(), "slots": [r.i32(), r.i32()], "quantity": r.i32(),
                       "value": r.i32(), "saved": r.u8(),
                       "powers": [r.text() for _ in range(r.count(5))]})
    return {"gold": gold, "set": current_set, "stacks": stacks}


def read_fast_travels(r):
    texts = per_difficulty(r.text)
    for text in texts:
        if len(text) != 64 or set(text) - {"0", "1"}:
            raise SectionError(f"fast-travel text {text!r}")
    return [int(text, 2) for text in texts]


def read_level_name(r):
    date = r.i32()
    levels = [{"level": r.i32(), "seed": r.u32(), "act": r.i32()} for _ in range(DIFFICULTIES)]
    return {"date": date, "levels": levels}


READERS = {
    "PNAM": lambda r: r.text(),
    "PLVL": lambda r: r.i32(),
    "PCLS": lambda r: None if r.done() else r.text(),
    "PDFL": lambda r: {"played": r.i32(), "unlocked": r.i32()},
    "LNAM": read_level_name,
    "LEPT": lambda r: per_difficulty(r.i32),
    "LUSP": lambda r: per_difficulty(r.u8),
    "LVLS": lambda r: {"levels": read_state_tables(r), "map": read_state_tables(r)},
    "SKIL": read_skills,
    "FAES": read_faeries,
    "CFEE": lambda r: [r.i32() for _ in range(len(r.data) // 4)],
    "QEST": read_quests,
    "PROP": read_properties,
    "GEAR": read_gear,
    "FTVL": read_fast_travels,
}


def decode(data):
    """The decoded sections of a player save's bytes, in file order."""
    result = {}
    for tag_bytes, payload in read_savegame.parse(data):
        tag = tag_bytes.decode("latin-1")
        reader = READERS.get(tag)
        if reader is None:
            result[tag] = payload.hex()
            continue
        r = Reader(payload)
        try:
            result[tag] = reader(r)
            if not r.done():
                raise SectionError(f"{len(payload) - r.pos} bytes left over")
        except SectionError as error:
            raise SectionError(f"section {tag}: {error}") from None
    return result


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("save_file")
    args = parser.parse_args(argv)
    try:
        with open(args.save_file, "rb") as file:
            sections = decode(file.read())
    except (OSError, read_savegame.SaveFileError, SectionError) as error:
        print(f'player save "{args.save_file}" refused: {error}', file=sys.stderr)
        return 1
    print(json.dumps(sections))
    return 0


if __name__ == "__main__":
    sys.exit(main())
