"""Tests of tools/write_text_sheet.py."""

import json
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "write_text_sheet.py"
sys.path.insert(0, str(TOOL.parent))

import write_text_sheet  # noqa: E402


class EncodeSheetTest(unittest.TestCase):
    def test_layout_is_count_then_length_prefixed_utf8(self):
        data = write_text_sheet.encode_sheet(["Ab", "", "é"])
        self.assertEqual(data, b"\x03\x00" b"\x02\x00Ab" b"\x00\x00" b"\x02\x00\xc3\xa9")

    def test_round_trip_ignores_trailing_bytes(self):
        strings = ["^1Gold^r: ^d", "日本語", "a|b\u0011"]
        data = write_text_sheet.encode_sheet(strings) + b"junk"
        self.assertEqual(write_text_sheet.decode_sheet(data), strings)

    def test_limits_and_bad_entries_are_refused(self):
        cases = [
            ["x" * 0x10000],  # one byte above the u16 length
            [""] * 0x10000,  # one string above the u16 count
            [7],  # not a text
        ]
        for strings in cases:
            with self.subTest(size=len(strings)):
                with self.assertRaises(ValueError):
                    write_text_sheet.encode_sheet(strings)

    def test_longest_string_fits(self):
        data = write_text_sheet.encode_sheet(["x" * 0xFFFF])
        self.assertEqual(data[2:4], b"\xff\xff")

    def test_short_sheets_do_not_decode(self):
        for data in (b"", b"\x01\x00", b"\x01\x00\x05\x00abc"):
            with self.subTest(data=data):
                with self.assertRaises(ValueError):
                    write_text_sheet.decode_sheet(data)


class KeyedSheetTest(unittest.TestCase):
    SYMBOLS = {"symbols/menus.txt": ["MENUS_PLAY", "MENUS_QUIT"]}

    def texts(self, sheet, symbols=SYMBOLS):
        source = {"sheets": {"fr/menus.txt": sheet}}
        return write_text_sheet.pack_texts(source, symbols)["fr/menus.txt"]

    def test_symbols_give_the_indices_whatever_the_key_order(self):
        cases = [
            ("in order", {"MENUS_PLAY": "Jouer", "MENUS_QUIT": "Quitter"}, ["Jouer", "Quitter"]),
            ("reversed", {"MENUS_QUIT": "Quitter", "MENUS_PLAY": "Jouer"}, ["Jouer", "Quitter"]),
            ("unnamed texts follow", {"#3": "c", "MENUS_QUIT": "b", "#2": "x", "MENUS_PLAY": "a"},
             ["a", "b", "x", "c"]),
            ("a positional sheet stands", ["Jouer"], ["Jouer"]),
        ]
        for label, sheet, expected in cases:
            with self.subTest(label):
                self.assertEqual(self.texts(sheet), expected)

    def test_a_sheet_out_of_step_with_its_symbols_is_refused(self):
        cases = [
            ("a symbol without text", {"MENUS_PLAY": "Jouer"}, "MENUS_QUIT"),
            ("a misspelt symbol", {"MENUS_PLAY": "a", "MENUS_QUTI": "b", "MENUS_QUIT": "c"},
             "MENUS_QUTI"),
            ("an index a symbol names", {"MENUS_PLAY": "a", "MENUS_QUIT": "b", "#1": "c"}, "#1"),
            ("a gap in the unnamed texts", {"MENUS_PLAY": "a", "MENUS_QUIT": "b", "#3": "c"},
             "#3"),
            ("another sheet's symbols", {"MENUS_PLAY": "a"}, "MENUS_PLAY",
             {"symbols/hud.txt": ["MENUS_PLAY"]}),
            ("no symbol pack", {"MENUS_PLAY": "a"}, "--symbols", None),
            ("neither list nor object", "Jouer", "a list of texts"),
        ]
        for label, sheet, named, *symbols in cases:
            with self.subTest(label):
                with self.assertRaisesRegex(ValueError, "fr/menus.txt: .*" + re.escape(named)):
                    self.texts(sheet, *(symbols or [self.SYMBOLS]))


class CommandLineTest(unittest.TestCase):
    def run_tool(self, source_text):
        with tempfile.TemporaryDirectory() as folder:
            source = pathlib.Path(folder) / "source.json"
            source.write_text(source_text, encoding="utf-8")
            out_dir = pathlib.Path(folder) / "out"
            result = subprocess.run([sys.executable, str(TOOL), str(source), str(out_dir)],
                                    capture_output=True, text=True)
            files = {str(p.relative_to(out_dir)): p.read_bytes()
                     for p in out_dir.rglob("*") if p.is_file()} if out_dir.exists() else {}
            return result, files

    def test_writes_one_file_per_sheet_in_folders(self):
        source = {"sheets": {"en/menus.bin": ["Play"], "fr/menus.bin": ["Jouer", "Quitter"]}}
        result, files = self.run_tool(json.dumps(source))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(write_text_sheet.decode_sheet(files["fr/menus.bin"]), ["Jouer", "Quitter"])
        self.assertEqual(sorted(files), ["en/menus.bin", "fr/menus.bin"])

    def test_errors_exit_non_zero_with_a_message(self):
        cases = {
            "not json": "{",
            "no sheets": "{}",
            "escaping name": '{"sheets": {"../x.bin": []}}',
            "not a list": '{"sheets": {"a.bin": "text"}}',
        }
        for label, text in cases.items():
            with self.subTest(label):
                result, files = self.run_tool(text)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("write_text_sheet", result.stderr)
                self.assertEqual(files, {})


if __name__ == "__main__":
    unittest.main()
