"""Tests of tools/read_level_scripts.py: the compiled sample sets read back into sources that
compile to the same bytes, and damaged sets refused with the file and field named."""

import pathlib
import struct
import sys
import unittest
from contextlib import redirect_stdout
from io import StringIO

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import pydata_schema  # noqa: E402
import read_level_scripts  # noqa: E402
import write_level_scripts  # noqa: E402
from tool_case import ToolCase  # noqa: E402

SCHEMA = ROOT / "sources" / "Data" / "PyData" / "schema" / "records.json"
SOURCES = sorted((ROOT / "data" / "scripts" / "commands").glob("*.pyscript")) + sorted(
    (ROOT / "tests" / "sources" / "Game" / "Scripts" / "fixtures").glob("*.pyscript"))


def u32(*values):
    return b"".join(struct.pack("<I", v & 0xFFFFFFFF) for v in values)


def text(value):
    data = value.encode("utf-8")
    return u32(len(data)) + data


class ReadLevelScriptsTest(ToolCase):
    @classmethod
    def setUpClass(cls):
        schema = pydata_schema.read_schema(SCHEMA)
        cls.assembler = write_level_scripts.Assembler(schema)
        cls.reader = read_level_scripts.Reader(schema)

    def write_set(self, scripts, names, base="set"):
        path = self.root / base
        (self.root / (base + "_pyscripts.bin")).write_bytes(scripts)
        (self.root / (base + "_pyscriptnames.bin")).write_bytes(names)
        return path

    def test_every_sample_set_reads_back_into_the_same_bytes(self):
        self.assertGreaterEqual(len(SOURCES), 4)
        for source in SOURCES:
            with self.subTest(source=source.name):
                scripts, names = write_level_scripts.assemble(
                    self.assembler, source.read_text(encoding="utf-8"), source.name)
                script_set = read_level_scripts.read_set(self.reader,
                                                         self.write_set(scripts, names))
                again = write_level_scripts.assemble(
                    self.assembler, read_level_scripts.readable(script_set), "again")
                self.assertEqual(again, (scripts, names))

    def test_the_summary_lists_names_and_command_ids(self):
        scripts, names = write_level_scripts.assemble(
            self.assembler, "script A\n  Wait 5\n  NilCmd\nscript B\n", "s")
        printed = StringIO()
        with redirect_stdout(printed):
            status, errors = self.run_main(read_level_scripts.main, SCHEMA,
                                           self.write_set(scripts, names), "--summary")
        self.assertEqual((status, errors), (0, ""))
        self.assertEqual(printed.getvalue(), "0 A: 26 9\n1 B: \n")

    def test_damaged_sets_are_refused_naming_the_file_and_field(self):
        one_name = u32(1) + text("S")
        cases = [
            ("a script count past the end", u32(3, 0), one_name, "_pyscripts.bin",
             "script count 3"),
            ("a command count past the end", u32(1, 2, 9), one_name, "_pyscripts.bin",
             "script 0 command count 2"),
            ("a command id of 80", u32(1, 1, 80), one_name, "_pyscripts.bin",
             "unknown command id 80"),
            ("a string length past the end", u32(1, 1, 24, 1000) + b"Hero", one_name,
             "_pyscripts.bin", "Target length 1000"),
            ("a cut record", u32(1, 1, 26) + b"\x01", one_name, "_pyscripts.bin",
             "Wait.Time"),
            ("bytes after the last script", u32(1, 0, 7), one_name, "_pyscripts.bin",
             "4 bytes after the last script"),
            ("a name count unlike the script count", u32(1, 0), u32(2) + text("A") + text("B"),
             "_pyscriptnames.bin", "2 names for 1 scripts"),
            ("a name length past the end", u32(1, 0), u32(1, 50) + b"S", "_pyscriptnames.bin",
             "name 0 length 50"),
        ]
        for what, scripts, names, file_name, message in cases:
            with self.subTest(what):
                base = self.write_set(scripts, names)
                status, errors = self.run_main(read_level_scripts.main, SCHEMA, base)
                self.assertEqual(status, 1)
                self.assertIn("set" + file_name, errors)
                self.assertIn(message, errors)
                self.assertEqual(len(errors.splitlines()), 1)

    def test_a_missing_input_is_named_in_one_line(self):
        scripts, names = write_level_scripts.assemble(self.assembler, "script A\n", "s")
        present = self.write_set(scripts, names)
        for what, schema, base in (("no schema", self.root / "none.json", present),
                                   ("no set", SCHEMA, self.root / "none")):
            with self.subTest(what):
                status, errors = self.run_main(read_level_scripts.main, schema, base)
                self.assertEqual(status, 1)
                self.assertIn("none", errors)
                self.assertEqual(len(errors.splitlines()), 1, errors)


if __name__ == "__main__":
    unittest.main()
