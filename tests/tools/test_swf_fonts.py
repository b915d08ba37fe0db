"""Tests of tools/swf_fonts.py: TrueType glyphs read with the standard library and written as
DefineFont2/3 bodies."""

import pathlib
import struct
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))

import swf_fonts  # noqa: E402
from swf_records import SwfError  # noqa: E402

LIBERATION = pathlib.Path("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")
ZENHEI = pathlib.Path("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc")


def pen_path(records):
    """The absolute points visited by the records, per contour."""
    contours, pen = [], None
    for record in records:
        if "style" in record:
            pen = tuple(record["style"]["move_to"])
            contours.append([pen])
        elif "line" in record:
            pen = (pen[0] + record["line"][0], pen[1] + record["line"][1])
            contours[-1].append(pen)
        else:
            cx, cy, ax, ay = record["curve"]
            pen = (pen[0] + cx + ax, pen[1] + cy + ay)
            contours[-1].append(pen)
    return contours


class TrueTypeFaceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.face = swf_fonts.TrueTypeFace(LIBERATION.read_bytes())

    def test_tables(self):
        self.assertEqual(self.face.units_per_em, 2048)
        glyph = self.face.glyph_index(ord("A"))
        self.assertGreater(glyph, 0)
        self.assertEqual(self.face.advances[glyph], 1366)
        self.assertEqual(self.face.glyph_index(0x10FFFF), 0)

    def test_contours_close_and_composites_gather_their_parts(self):
        for char, count in (("A", 2), ("o", 2), ("\u00c5", 4), (" ", 0)):
            with self.subTest(char):
                glyph = self.face.glyph_index(ord(char))
                records = swf_fonts.glyph_records(self.face, glyph, 0.5)
                contours = pen_path(records)
                self.assertEqual(len(contours), count)
                for contour in contours:
                    self.assertEqual(contour[0], contour[-1], "each contour closes")
                if records:
                    self.assertEqual(records[0]["style"].get("fill1"), 1)

    def test_collections_read_their_first_face(self):
        face = swf_fonts.TrueTypeFace(ZENHEI.read_bytes())
        self.assertGreater(face.glyph_index(0x4F60), 0)  # 你

    def test_segments(self):
        square = [(0, 0, True), (10, 0, True), (10, 10, True), (0, 10, True)]
        start, edges = swf_fonts._segments(square)
        self.assertEqual(start, (0, 0))
        self.assertEqual([e[0] for e in edges], ["line"] * 4)
        self.assertEqual(edges[-1][-1], (0, 0))
        # Two off-curve points in a row imply an on-curve point midway.
        start, edges = swf_fonts._segments([(0, 0, True), (10, 0, False), (10, 10, False)])
        self.assertEqual(edges[0], ("curve", (10, 0), (10.0, 5.0)))
        self.assertEqual(edges[-1], ("curve", (10, 10), (0, 0)))
        # A contour of off-curve points only starts midway between its last and first.
        start, edges = swf_fonts._segments([(0, 0, False), (10, 0, False), (10, 10, False)])
        self.assertEqual(start, (5.0, 5.0))
        self.assertEqual(edges[-1][-1], start)


class DefineFontTest(unittest.TestCase):
    def body(self, font3, characters="bA"):
        tag = {"id": 7, "name": "Sans", "bold": True, "face": str(LIBERATION),
               "characters": characters}
        return swf_fonts.define_font_body(tag, pathlib.Path("."), font3)

    def test_header_codes_and_layout(self):
        for font3, scale in ((False, 1), (True, 20)):
            with self.subTest(font3=font3):
                data = self.body(font3)
                font_id, flags, _, name_length = struct.unpack_from("<HBBB", data)
                self.assertEqual(font_id, 7)
                self.assertEqual(flags & 0x84, 0x84, "layout and wide codes")
                self.assertEqual(flags & 0x01, 1, "bold")
                at = 5 + name_length
                count = struct.unpack_from("<H", data, at)[0]
                self.assertEqual(count, 2)
                table = at + 2
                wide = flags & 0x08
                size = 4 if wide else 2
                offsets = struct.unpack_from(f"<{count + 1}{'I' if wide else 'H'}", data, table)
                self.assertEqual(offsets[0], size * (count + 1))
                codes = struct.unpack_from("<2H", data, table + offsets[-1])
                self.assertEqual(codes, (ord("A"), ord("b")), "codes ascend")
                layout = table + offsets[-1] + 4
                ascent, descent, leading, advance_a = struct.unpack_from("<HHhh", data, layout)
                self.assertEqual(ascent, round(1854 * scale / 2))
                self.assertEqual(descent, round(434 * scale / 2))
                self.assertEqual(advance_a, min(0x7FFF, 683 * scale))

    def test_refusals_and_the_bare_form(self):
        with self.assertRaises(SwfError):
            self.body(False, "\U0001F600")
        with self.assertRaises(SwfError):
            swf_fonts.TrueTypeFace(LIBERATION.read_bytes()[:12] + bytes(64))
        bare = swf_fonts.define_font_body({"id": 3, "name": "X", "italic": True},
                                          pathlib.Path("."), False)
        self.assertEqual(bare, bytes([3, 0, 0x02, 0, 1]) + b"X" + bytes(4))


if __name__ == "__main__":
    unittest.main()
