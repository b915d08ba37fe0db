"""Tests of tools/swf_text.py: edit-text, static-text and text-settings bodies."""

import pathlib
import struct
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))

import swf_text  # noqa: E402
from swf_records import SwfError  # noqa: E402


class EditTextTest(unittest.TestCase):
    def test_flags_and_fields_follow_the_description(self):
        body = swf_text.edit_text_body({
            "id": 3, "bounds": [0, 2000, 0, 400], "variable": "score", "text": "Hi",
            "font": 1, "height": 240, "color": [255, 0, 0, 255], "max_length": 5,
            "layout": {"align": 2, "left": 40, "right": 60, "indent": -20, "leading": 10},
            "multiline": True, "border": True, "html": True})
        self.assertEqual(struct.unpack_from("<H", body)[0], 3)
        rect_bits = body[2] >> 3
        rect_bytes = (5 + 4 * rect_bits + 7) // 8
        flags = struct.unpack_from(">H", body, 2 + rect_bytes)[0]
        named = {name: bool(flags & (0x8000 >> i))
                 for i, name in enumerate(swf_text.EDIT_TEXT_FLAGS)}
        for name in ("has_text", "multiline", "has_color", "has_max_length", "has_font",
                     "has_layout", "border", "html"):
            self.assertTrue(named[name], name)
        for name in ("word_wrap", "password", "readonly", "auto_size", "was_static"):
            self.assertFalse(named[name], name)
        rest = body[4 + rect_bytes:]
        self.assertEqual(struct.unpack_from("<HH4BH", rest), (1, 240, 255, 0, 0, 255, 5))
        self.assertEqual(struct.unpack_from("<BHHhh", rest, 10), (2, 40, 60, -20, 10))
        self.assertEqual(rest[19:], b"score\0Hi\0")

    def test_minimal_field_has_only_the_variable_terminator(self):
        body = swf_text.edit_text_body({"id": 1, "bounds": [0, 0, 0, 0]})
        self.assertEqual(body[-3:], b"\0\0\0")  # no flags, empty variable name


class StaticTextTest(unittest.TestCase):
    def test_records_carry_style_bits_and_packed_glyphs(self):
        body = swf_text.text_body({
            "id": 4, "bounds": [0, 100, 0, 100],
            "records": [{"font": 2, "height": 480, "color": [1, 2, 3], "x": 10, "y": 300,
                         "glyphs": [[1, 100], [3, -2]]}]}, with_alpha=False)
        self.assertEqual(body[-1], 0)  # the end of the records
        # glyph bits 2, advance bits 8 (100 needs 8 signed bits)
        at = body.index(bytes([2, 8]))
        self.assertEqual(body[at + 2], 0x8F)
        self.assertEqual(struct.unpack_from("<H3BhhHB", body, at + 3),
                         (2, 1, 2, 3, 10, 300, 480, 2))

    def test_an_empty_record_is_refused(self):
        with self.assertRaises(SwfError):
            swf_text.text_body({"id": 1, "bounds": [0, 1, 0, 1], "records": [{"glyphs": []}]},
                               with_alpha=True)

    def test_text_settings(self):
        body = swf_text.csm_text_settings_body({"id": 4, "flash_type": True, "grid_fit": 2,
                                                "thickness": 1.5})
        self.assertEqual(body[:3], bytes([4, 0, 0x50]))
        self.assertEqual(struct.unpack_from("<I", body, 3)[0], 0x18000)


if __name__ == "__main__":
    unittest.main()
