"""The character record reader on records laid out byte by byte and on damaged ones."""

import contextlib
import io
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import read_character_record  # noqa: E402


def vector(x, y, z):
    return b"".join(struct.pack("<f", v) for v in (x, y, z))


def sheet(values, count=224):
    """A sheet header and 224 values, the given {id: value} set and the rest 0."""
    return count.to_bytes(4, "little") + b"".join(
        values.get(i, 0).to_bytes(4, "little", signed=True) for i in range(224))


def record(player, sheets=(), state=5, dead=1):
    """A record written field by field, independently of the reader's layout."""
    data = bytes([1, 0]) + (100).to_bytes(4, "little", signed=True)
    data += state.to_bytes(4, "little")
    if not player:
        data += b"".join(sheets)
    return (data + vector(10, -20, 30.5) + vector(0, 0, 1.5) + bytes([dead]) + vector(1, 2, 3) +
            vector(-4, 5, -6))


class ReadCharacterRecordTest(unittest.TestCase):
    def run_reader(self, data, player):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "record.bin")
            with open(path, "wb") as f:
                f.write(data)
            out, err = io.StringIO(), io.StringIO()
            with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
                status = read_character_record.main((["--player"] if player else []) + [path])
            return status, out.getvalue(), err.getvalue()

    def test_fields_in_their_places(self):
        common = ("visible 1 enabled 0 state 5 dead 1\nposition 10 -20 30.5\nrotation 0 0 1.5\n"
                  "checkpoint 1 2 3\nrevive -4 5 -6\n")
        monster = record(False, (sheet({36: 2560, 223: -1}), sheet({0: 7})))
        for data, player, out in [
            (record(True), True, common),
            (monster, False, common + "added 36=2560 223=-1\nfinal 0=7\n"),
        ]:
            self.assertEqual(self.run_reader(data, player), (0, out, ""))

    def test_damaged_records_name_the_field(self):
        whole = record(False, (sheet({}), sheet({})))
        for data, player, field in [
            (whole[:5], True, "game object"),
            (record(True)[:-1], True, "revive position"),
            (record(False, (sheet({}, count=223), sheet({}))), False, "added sheet: value count"),
            (whole[:-49], False, "position"),
        ]:
            status, out, err = self.run_reader(data, player)
            self.assertEqual((status, out), (1, ""))
            self.assertIn(field, err)
            self.assertEqual(err.count("\n"), 1)


if __name__ == "__main__":
    unittest.main()
