"""Tests of tools/write_file_map.py, including its constants against the engine's."""

import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOLS = ROOT / "tools"
sys.path.insert(0, str(TOOLS))

import write_file_map  # noqa: E402

ENGINE_HEADER = ROOT / "lib" / "ferrix" / "src" / "io" / "FileNameScrambler.h"


def engine_constant(text, name):
    match = re.search(r"\b%s(?:\[\d*\])?\s*=\s*([^;]+);" % name, text)
    if match is None:
        raise AssertionError("engine constant %s not found" % name)
    value = match.group(1).strip()
    if value.startswith('"'):
        return value.strip('"')
    if value.startswith("{"):
        return [int(part, 0) for part in value.strip("{}").split(",")]
    return int(value, 0)


class WriteFileMapTest(unittest.TestCase):
    def setUp(self):
        self.constants = write_file_map.load_constants()

    def test_constants_match_the_engine(self):
        text = ENGINE_HEADER.read_text(encoding="utf-8")
        pairs = [("FIRST_BYTE_OFFSETS", "first_byte_offsets"),
                 ("HISTORY_START", "history_start"), ("MEAN_FACTOR", "mean_factor"),
                 ("TERM_FACTOR", "term_factor"), ("CHECK_TEXT", "check_text"),
                 ("GAME_KEY_BYTE", "game_key_byte")]
        for engine_name, tool_name in pairs:
            with self.subTest(constant=engine_name):
                self.assertEqual(engine_constant(text, engine_name), self.constants[tool_name])

    def test_scramble_round_trips_for_every_key(self):
        plain = write_file_map.build_map_text([("f000.dat", "sounds/a.ogg")], self.constants)
        for key in (0, 1, 93, 255):
            with self.subTest(key=key):
                scrambled = write_file_map.scramble_map(plain, key, self.constants)
                self.assertNotEqual(scrambled, plain)
                self.assertEqual(write_file_map.unscramble_map(scrambled, key, self.constants),
                                 plain)

    def test_map_text_layout_and_refusals(self):
        text = write_file_map.build_map_text([("a", "x/y"), ("b", "z")], self.constants)
        self.assertEqual(text, b"a:x/y\nb:z\nFXMAP!")
        for pair in [("", "x"), ("a:b", "x"), ("a", "x\ny")]:
            with self.subTest(pair=pair), self.assertRaises(ValueError):
                write_file_map.build_map_text([pair], self.constants)

    def test_first_bytes(self):
        offsets = self.constants["first_byte_offsets"]
        data = bytes([1, 2, 3, 4, 5, 6])
        scrambled = write_file_map.scramble_first_bytes(data, self.constants)
        self.assertEqual(list(scrambled[:4]), [(b + o) & 0xFF for b, o in zip(data, offsets)])
        self.assertEqual(scrambled[4:], data[4:])
        self.assertEqual(write_file_map.scramble_first_bytes(b"abc", self.constants), b"abc")

    def test_cli(self):
        with tempfile.TemporaryDirectory() as folder:
            out = pathlib.Path(folder) / "map.dat"
            tool = str(TOOLS / "write_file_map.py")
            ok = subprocess.run([sys.executable, tool, "map", str(out), "--entry", "s.bin:l.txt",
                                 "--key", "7"])
            self.assertEqual(ok.returncode, 0)
            self.assertEqual(write_file_map.unscramble_map(out.read_bytes(), 7, self.constants),
                             b"s.bin:l.txt\nFXMAP!")
            for bad in (["--entry", "nocolon"], ["--entry", "a:b", "--key", "300"], []):
                with self.subTest(arguments=bad):
                    result = subprocess.run([sys.executable, tool, "map", str(out)] + bad,
                                            capture_output=True)
                    self.assertNotEqual(result.returncode, 0)


if __name__ == "__main__":
    unittest.main()
