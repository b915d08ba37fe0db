"""Tests of tools/read_player_save.py."""

import json
import pathlib
import struct
import sys
import unittest
from contextlib import redirect_stdout
from io import StringIO

from tool_case import ToolCase

TOOLS = pathlib.Path(__file__).resolve().parents[2] / "tools"
sys.path.insert(0, str(TOOLS))

import read_player_save  # noqa: E402


def save(sections):
    body = b"".join(struct.pack("<I", len(data)) + tag + data for tag, data in sections)
    return struct.pack("<I", len(sections)) + body


def text(value):
    raw = value.encode() + b"\0"
    return struct.pack("<I", len(raw)) + raw


def words(*values):
    return struct.pack(f"<{len(values)}i", *values)


class ReadPlayerSaveTest(ToolCase):
    def test_sections_decode_into_their_values(self):
        travel = text("0" * 63 + "1")
        data = save([
            (b"FTVL", travel + text("0" * 64) + text("1" + "0" * 63)),
            (b"GEAR", words(50, 1, 1) + text("Sword") + words(1, -1, 1, 7) + b"\x01" +
             words(1) + text("Keen")),
            (b"LUSP", b"\x01\x00\x01"),
            (b"PCLS", b""),
            (b"PNAM", text("Abcdefghij")),
            (b"QEST", (words(1) + b"\x07\x00" + words(4, 5, 2)) * 3),
            (b"SKIL", words(1) + text("Slash") + struct.pack("<H", 3) + words(1, 2, 0, 0)),
        ])
        decoded = read_player_save.decode(data)
        self.assertEqual(list(decoded), ["FTVL", "GEAR", "LUSP", "PCLS", "PNAM", "QEST", "SKIL"])
        self.assertEqual(decoded["FTVL"], [1, 0, 1 << 63])
        self.assertEqual(decoded["GEAR"], {"gold": 50, "set": 1, "stacks": [
            {"item": "Sword", "slots": [1, -1], "quantity": 1, "value": 7, "saved": 1,
             "powers": ["Keen"]}]})
        self.assertEqual(decoded["LUSP"], [1, 0, 1])
        self.assertIsNone(decoded["PCLS"])
        self.assertEqual(decoded["PNAM"], "Abcdefghij")
        self.assertEqual(decoded["QEST"][2],
                         {"count": 1, "quests": "0700", "current": 4, "primary": 5, "act": 2})
        self.assertEqual(decoded["SKIL"], {"skills": [["Slash", 3]], "slots": [[[2, 0]], []]})

    def test_a_section_that_runs_short_or_long_is_refused_naming_it(self):
        cases = {
            "text past the end": ((b"PNAM", struct.pack("<I", 0xFFFFFFF0) + b"ab"), "PNAM"),
            "count past the end": ((b"LVLS", struct.pack("<I", 0x7FFFFFFF)), "LVLS"),
            "left over": ((b"PLVL", words(1, 2)), "PLVL: 4 bytes left over"),
            "property count": ((b"PROP", words(3)), "PROP: property count 3"),
            "fast-travel letters": ((b"FTVL", text("ab") * 3), "FTVL"),
        }
        for what, (section, reason) in cases.items():
            with self.subTest(what):
                with self.assertRaisesRegex(read_player_save.SectionError, reason):
                    read_player_save.decode(save([section]))

    def test_the_command_prints_json_or_refuses_with_one_line(self):
        good = self.root / "tr2_001.savegame"
        good.write_bytes(save([(b"PLVL", words(7))]))
        out = StringIO()
        with redirect_stdout(out):
            status, errors = self.run_main(read_player_save.main, good)
        self.assertEqual((status, errors), (0, ""))
        self.assertEqual(json.loads(out.getvalue()), {"PLVL": 7})

        bad = self.root / "tr2_002.savegame"
        bad.write_bytes(save([(b"PLVL", b"\x01")]))
        status, errors = self.run_main(read_player_save.main, bad)
        self.assertEqual(status, 1)
        self.assertEqual(errors.count("\n"), 1)
        self.assertIn(str(bad), errors)


if __name__ == "__main__":
    unittest.main()
