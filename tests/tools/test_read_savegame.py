"""Tests of tools/read_savegame.py."""

import pathlib
import struct
import sys
import unittest
from contextlib import redirect_stdout
from io import StringIO

from tool_case import ToolCase

TOOLS = pathlib.Path(__file__).resolve().parents[2] / "tools"
sys.path.insert(0, str(TOOLS))

import read_savegame  # noqa: E402


def save(sections, count=None):
    """The bytes of a save file holding (tag, data) sections, with count as its count word."""
    body = b"".join(struct.pack("<I", len(data)) + tag + data for tag, data in sections)
    return struct.pack("<I", len(sections) if count is None else count) + body


class ReadSavegameTest(ToolCase):
    def test_sections_come_back_in_file_order(self):
        sections = [(b"INFO", b"level 7"), (b"EMPT", b""), (b"OBJS", bytes(range(256)) * 20)]
        self.assertEqual(read_savegame.parse(save(sections)), sections)
        self.assertEqual(read_savegame.parse(save([])), [])

    def test_incomplete_and_damaged_files_are_refused_naming_the_field(self):
        whole = save([(b"INFO", b"abcd"), (b"OBJS", b"xy")])
        cases = {
            "no count": (whole[:3], "hold no section count"),
            "being written": (save([(b"INFO", b"abcd")], 0xFFFFFFFF), "written only in part"),
            "count overflow": (save([(b"INFO", b"abcd")], 0x7FFFFFFF), "section count 2147483647"),
            "count past the sections": (save([(b"INFO", b"12345678")], 2), "1 of 2 has no header"),
            "length past the end": (whole[:-1], "section 1 length 2 runs past the end"),
            "huge length": (struct.pack("<II", 1, 0xFFFFFFF0) + b"INFO", "length 4294967280"),
            "trailing bytes": (whole + b"!", "1 bytes after the last of 2 sections"),
            "repeated tag": (save([(b"INFO", b""), (b"INFO", b"")]), "repeats an earlier tag"),
        }
        for what, (data, reason) in cases.items():
            with self.subTest(what):
                with self.assertRaisesRegex(read_savegame.SaveFileError, reason):
                    read_savegame.parse(data)

    def test_the_command_lists_sections_or_refuses_with_one_line(self):
        good = self.root / "tr2_001.savegame"
        good.write_bytes(save([(b"INFO", b"\x01\x02"), (b"XTRA", b"")]))
        out = StringIO()
        with redirect_stdout(out):
            status, errors = self.run_main(read_savegame.main, good)
        self.assertEqual((status, errors), (0, ""))
        self.assertEqual(out.getvalue(), "INFO 2 0102\nXTRA 0 \n")

        bad = self.root / "tr2_002.savegame"
        bad.write_bytes(save([(b"INFO", b"abcd")])[:-2])
        status, errors = self.run_main(read_savegame.main, bad)
        self.assertEqual(status, 1)
        self.assertEqual(errors.count("\n"), 1)
        self.assertIn(str(bad), errors)


if __name__ == "__main__":
    unittest.main()
