"""The game message reader on messages laid out byte by byte and on damaged ones."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import read_game_message  # noqa: E402


def message(type_id, data, serial=7, sender=17):
    """A message written field by field, independently of the reader's tables."""
    return (bytes([type_id]) + serial.to_bytes(4, "little") + (0).to_bytes(4, "little") +
            sender.to_bytes(4, "little", signed=True) + bytes([type_id, 0, 0, 0]) + data)


def i32(*values):
    return b"".join(v.to_bytes(4, "little", signed=True) for v in values)


class ReadGameMessageTest(unittest.TestCase):
    def test_fields_in_their_places(self):
        start = i32(3, 1) + bytes([1, 0, 0, 0]) + i32(9) + i32(1234, 1234, -1)
        loot = bytes([1, 0, 0, 0]) + i32(40, 5, 0, 0, 8) + i32(11, -2)
        for data, name, fields in [
            (message(0, start), "CMsgStartGame",
             [("level", 3), ("entry", 1), ("flag_a", 1), ("flag_b", 0), ("option", 9),
              ("seed", 1234), ("seed2", 1234), ("target", -1)]),
            (message(7, i32(3, 0) + b"\x01\x02\x03"), "CMsgQuestsSync",
             [("count", 3), ("reserved", 0), ("record", "010203")]),
            (message(8, loot), "CMsgDropLoot",
             [("single", 1), ("item", 40), ("dropper", 5), ("second", 0), ("parameter", 0),
              ("powers", "11 -2")]),
            (message(10, i32(4, 2, 3) + struct.pack("<3f", 1.5, 0, -2) + bytes([1, 0, 0, 0])),
             "CMsgSpawnObject",
             [("object", 4), ("template", 2), ("spawner", 3), ("x", 1.5), ("y", 0.0),
              ("z", -2.0), ("delete", 1)]),
            (message(11, b""), "CMsgGlobalDeath", []),
        ]:
            self.assertEqual(read_game_message.parse(data), (name, 7, 17, fields))

    def test_damaged_messages_name_their_field(self):
        for data, field in [
            (b"", "type id"),
            (message(13, b""), "type id"),
            (message(9, b"\x01\x02"), "block"),
            (message(7, i32(50, 0) + b"\x01"), "record"),
            (message(7, i32(-4, 0)), "count"),
            (message(8, bytes(4) + i32(0, 0, 0, 0, 6) + bytes(6)), "power bytes"),
            (message(11, b"\x00"), "length"),
        ]:
            with self.assertRaises(read_game_message.MessageError) as caught:
                read_game_message.parse(data)
            self.assertTrue(str(caught.exception).startswith(field), str(caught.exception))


if __name__ == "__main__":
    unittest.main()
