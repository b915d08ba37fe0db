"""Tests of write_fontbmp.py, read back through ImageMagick."""

import collections
import pathlib
import subprocess
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import write_fontbmp  # noqa: E402
from tool_case import ToolCase  # noqa: E402

SOURCE = ROOT / "data" / "fonts" / "builtin_font.txt"


class WriteFontBmpTest(ToolCase):
    def run_tool(self, *args):
        return self.run_main(write_fontbmp.main, *args)

    def test_builtin_font_is_a_4bit_bmp_with_one_marker_pair_per_glyph(self):
        bmp = self.root / "font.bmp"
        cpp = self.root / "font.cpp"
        self.assertEqual(self.run_tool(SOURCE, "--bmp", bmp, "--cpp", cpp), (0, ""))
        self.assertEqual(bmp.stat().st_size, 8266)
        self.assertIn("BuiltInFontData[]", cpp.read_text())
        described = subprocess.run(["identify", "-format", "%w %h %z", str(bmp)],
                                   capture_output=True, text=True, check=True).stdout
        self.assertEqual(described.split(), ["128", "128", "4"])
        pixels = subprocess.run(["convert", str(bmp), "-depth", "8", "txt:-"],
                                capture_output=True, text=True, check=True).stdout
        colours = collections.Counter()
        first_row = {}
        for line in pixels.splitlines()[1:]:
            position, _, rest = line.partition(":")
            x, y = (int(v) for v in position.split(","))
            colour = next(word for word in rest.split() if word.startswith("#"))
            colours[colour] += 1
            if y == 0 and x < 3:
                first_row[x] = colour
        self.assertEqual(first_row, {0: "#FFFF00", 1: "#FF0000", 2: "#18FF00"})
        # 247 glyphs: as many upper-left markers, and one more red pixel in the top row.
        self.assertEqual(colours["#FFFF00"], 247)
        self.assertEqual(colours["#FF0000"], 248)

    def test_bad_sources_fail_with_the_line(self):
        cases = {
            "glyph U+0041\n##\n###\n": "line 3",
            "##\n": "line 1",
            "glyph U+0041\n": "no rows",
            "".join(f"glyph U+{c:04X}\n{'#' * 30}\n" for c in range(60)): "do not fit",
        }
        for text, message in cases.items():
            source = self.root / "glyphs.txt"
            source.write_text(text)
            status, errors = self.run_tool(source, "--bmp", self.root / "out.bmp")
            self.assertEqual(status, 1, text)
            self.assertIn(message, errors)


if __name__ == "__main__":
    unittest.main()
