#!/usr/bin/env python3
"""Reads one game message of an online game as the messaging layer puts it into a packet.

Format, little-endian: u8 type id (0 to 12, the registration order of the thirteen game
messages), a 16-byte header (i32 serial, u32 destination mask, i32 sender member id, u8 type id,
3 zero bytes), then the message's data block:

  0 CMsgStartGame         i32 level, i32 entry, u8 flag a, u8 flag b, 2 pad, i32 option,
                          u32 seed, u32 seed2, i32 target
  1 CMsgControllerAction  u8 action, pad, i16 argument, u8 actor, 3 pad, 3 reserved u32
  2 CMsgAttackResult      i32 level, 10 u32 words, i16 attacker, i16 defender, u8 character, 3 pad
  3 CMsgRaisedEvent       i32 kind, object, value, raiser, second
  4 CMsgMenuReady         i32 player, u8 ready, 3 pad
  5 CMsgScriptCmd         i32 command, script, parameter
  6 CMsgInitialSetup      3 f32 position
  7 CMsgQuestsSync        i32 count n, i32 reserved, n record bytes
  8 CMsgDropLoot          u8 single, 3 pad, i32 item, dropper, second, parameter, n, n/4 i32 powers
  9 CMsgIsHost            i32 player
 10 CMsgSpawnObject       i32 object, template, spawner, 3 f32 position, u8 delete, 3 pad
 11 CMsgGlobalDeath       nothing
 12 CMsgAskResendAttributes  u8 reserved

Output: the line "NAME serial S sender M", then one "field value" line per field (byte buffers
in hexadecimal). A damaged message (unknown id, short data, a count beyond the bytes present,
trailing bytes) is refused with one line on stderr naming the file and the field, exit status 1.

  read_game_message.py MESSAGE_FILE
"""

import argparse
import struct
import sys

HEADER = struct.Struct("<iIiB3x")

# (name, struct format, field names) of the fixed blocks, in registration order.
FIXED = [
    ("CMsgStartGame", "<iiBB2xiIIi",
     ["level", "entry", "flag_a", "flag_b", "option", "seed", "seed2", "target"]),
    ("CMsgControllerAction", "<BxhB3x3I", ["action", "argument", "actor", "r0", "r1", "r2"]),
    ("CMsgAttackResult", "<i10Ihh B3x",
     ["level"] + [f"word{i}" for i in range(10)] + ["attacker", "defender", "character"]),
    ("CMsgRaisedEvent", "<5i", ["kind", "object", "value", "raiser", "second"]),
    ("CMsgMenuReady", "<iB3x", ["player", "ready"]),
    ("CMsgScriptCmd", "<3i", ["command", "script", "parameter"]),
    ("CMsgInitialSetup", "<3f", ["x", "y", "z"]),
    ("CMsgQuestsSync", None, None),
    ("CMsgDropLoot", None, None),
    ("CMsgIsHost", "<i", ["player"]),
    ("CMsgSpawnObject", "<3i3fB3x", ["object", "template", "spawner", "x", "y", "z", "delete"]),
    ("CMsgGlobalDeath", "<", []),
    ("CMsgAskResendAttributes", "<B", ["reserved"]),
]
LOOT = struct.Struct("<B3x5i")


class MessageError(Exception):
    """A message that is damaged; the text names the field."""


def take(data, at, size, field):
    if at + size > len(data):
        raise MessageError(f"{field}: {size} bytes needed at offset {at}, {len(data) - at} left")
    return data[at:at + size], at + size


def parse(data):
    """(name, serial, sender, [(field, value)]) of one message's bytes."""
    raw, at = take(data, 0, 1, "type id")
    type_id = raw[0]
    if type_id >= len(FIXED):
        raise MessageError(f"type id: {type_id}")
    raw, at = take(data, at, HEADER.size, "header")
    serial, _mask, sender, header_id = HEADER.unpack(raw)
    if header_id != type_id:
        raise MessageError(f"header type id: {header_id}")
    name, layout, names = FIXED[type_id]
    fields = []
    if name == "CMsgQuestsSync":
        raw, at = take(data, at, 8, "count")
        count, reserved = struct.unpack("<ii", raw)
        if count < 0:
            raise MessageError(f"count: {count}")
        record, at = take(data, at, count, "record")
        fields = [("count", count), ("reserved", reserved), ("record", record.hex())]
    elif name == "CMsgDropLoot":
        raw, at = take(data, at, LOOT.size, "block")
        single, item, dropper, second, parameter, count = LOOT.unpack(raw)
        if count < 0 or count % 4:
            raise MessageError(f"power bytes: {count}")
        raw, at = take(data, at, count, "powers")
        powers = struct.unpack(f"<{count // 4}i", raw)
        fields = [("single", single), ("item", item), ("dropper", dropper), ("second", second),
                  ("parameter", parameter), ("powers", " ".join(map(str, powers)))]
    else:
        block = struct.Struct(layout.replace(" ", ""))
        raw, at = take(data, at, block.size, "block")
        fields = list(zip(names, block.unpack(raw)))
    if at != len(data):
        raise MessageError(f"length: {len(data) - at} bytes after the data")
    return name, serial, sender, fields


def format_value(value):
    return f"{value:g}" if isinstance(value, float) else str(value)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("message")
    args = parser.parse_args(argv)
    try:
        with open(args.message, "rb") as f:
            name, serial, sender, fields = parse(f.read())
    except (OSError, MessageError) as error:
        print(f"{args.message}: {error}", file=sys.stderr)
        return 1
    print(f"{name} serial {serial} sender {sender}")
    for field, value in fields:
        print(f"{field} {format_value(value)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
