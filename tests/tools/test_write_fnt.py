"""Tests of tools/write_fnt.py: header, offset table, run-length packets and refused input."""

import json
import struct
import sys
import pathlib
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))

import write_fnt  # noqa: E402
from tool_case import ToolCase  # noqa: E402

CLEAR = [0, 0, 0, 0]
INK = [255, 255, 255, 255]


def decode(packets, count):
    """The pixels of count 4-byte pixels encoded in packets (the reader's algorithm)."""
    pixels, at = [], 0
    while len(pixels) < count:
        header = packets[at]
        at += 1
        n = (header & 0x7F) + 1
        if header & 0x80:
            pixels.extend([packets[at:at + 4]] * n)
            at += 4
        else:
            pixels.extend(packets[at + 4 * i:at + 4 * i + 4] for i in range(n))
            at += 4 * n
    return pixels[:count], at


def font(**fields):
    description = {"cell": [3, 2], "line_height": 5, "spacing": 1, "first_code": 65,
                   "y_offset": 4, "palette": {".": CLEAR, "#": INK},
                   "glyphs": {"65": [".#.", "##."], "U+0043": ["..#", "..#"]}}
    description.update(fields)
    return description


class WriteFntTest(ToolCase):
    def test_header_offsets_and_records(self):
        data = write_fnt.write_font(font())
        count, width, height, y_offset, line, spacing, first = struct.unpack(">7I", data[12:40])
        self.assertEqual((count, width, height, y_offset, line, spacing, first),
                         (3, 3, 2, 4, 5, 1, 65))
        offsets = struct.unpack(">4I", data[40:56])
        self.assertEqual(offsets[0], 56)
        self.assertEqual(offsets[-1], len(data))
        # "B" (66) has no glyph: an empty record between "A" and "C".
        self.assertEqual(offsets[1], offsets[2])
        record = data[offsets[0]:offsets[1]]
        self.assertEqual(struct.unpack(">HH", record[:4]), (0, 1))
        pixels, used = decode(record[4:], 6)
        self.assertEqual(used, len(record) - 4)
        self.assertEqual([list(p) for p in pixels], [CLEAR, INK, CLEAR, INK, INK, CLEAR])
        self.assertEqual(struct.unpack(">HH", data[offsets[2]:offsets[2] + 4]), (2, 2))

    def test_packets(self):
        a, b = bytes([1, 2, 3, 4]), bytes([9, 9, 9, 9])
        cases = [
            ("one literal pixel", [a], bytes([0]) + a),
            ("a run of 128 is one packet", [a] * 128, bytes([0xFF]) + a),
            ("a run of 129 is two", [a] * 129, bytes([0xFF]) + a + bytes([0x00]) + a),
            ("literals then a run", [a, b, b], bytes([0]) + a + bytes([0x81]) + b),
        ]
        for name, pixels, expected in cases:
            with self.subTest(name):
                encoded = write_fnt.encode_pixels(pixels)
                self.assertEqual(encoded, expected)
                self.assertEqual(decode(encoded, len(pixels))[0], pixels)
        long_literal = [bytes([i, 0, 0, 255]) for i in range(200)]
        encoded = write_fnt.encode_pixels(long_literal)
        self.assertEqual(encoded[0], 127)
        self.assertEqual(decode(encoded, 200)[0], long_literal)

    def test_refused_descriptions(self):
        cases = [
            ("zero line height", font(line_height=0)),
            ("row of the wrong width", font(glyphs={"65": ["..", "##."]})),
            ("character not in the palette", font(glyphs={"65": ["x..", "..."]})),
            ("glyph below the first code", font(glyphs={"60": ["...", "..."]})),
        ]
        for name, description in cases:
            with self.subTest(name):
                source = self.root / "font.json"
                source.write_text(json.dumps(description))
                status, errors = self.run_main(write_fnt.main, source, self.root / "out.fnt")
                self.assertEqual(status, 1)
                self.assertIn("write_fnt.py", errors)
                self.assertFalse((self.root / "out.fnt").exists())


if __name__ == "__main__":
    unittest.main()
