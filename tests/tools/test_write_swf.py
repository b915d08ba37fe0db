"""Tests of tools/write_swf.py and its record modules."""

import json
import pathlib
import subprocess
import sys
import tempfile
import unittest
import zlib

TOOLS = pathlib.Path(__file__).resolve().parents[2] / "tools"
sys.path.insert(0, str(TOOLS))

import swf_records  # noqa: E402
import write_swf  # noqa: E402


def tags_of(body):
    """[(code, body bytes)] of the tags after a movie header's frame fields."""
    rect_bytes = (5 + 4 * (body[0] >> 3) + 7) // 8
    position, tags = rect_bytes + 4, []
    while position < len(body):
        header = int.from_bytes(body[position:position + 2], "little")
        position += 2
        length = header & 0x3F
        if length == 0x3F:
            length = int.from_bytes(body[position:position + 4], "little", signed=True)
            position += 4
        tags.append((header >> 6, body[position:position + length]))
        position += length
    return tags


def movie(tags, **fields):
    return write_swf.write_movie(dict(fields, tags=tags), pathlib.Path("."))


class RecordEncodingTest(unittest.TestCase):
    def test_known_encodings(self):
        cases = [
            ("stage rectangle", lambda w: swf_records.write_rect(w, [0, 11000, 0, 8000]),
             "7800055f00000fa000"),
            ("identity matrix", lambda w: swf_records.write_matrix(w, {}), "00"),
            ("translation", lambda w: swf_records.write_matrix(w, {"translate": [-20, 40]}),
             "0fb140"),
            ("scale 1", lambda w: swf_records.write_matrix(w, {"scale": [1, 1]}),
             "c90000400000"),
            ("multiply 1", lambda w: swf_records.write_cxform(w, {"mult": [1, 1, 1]}, False),
             "6900401000"),
            ("actions", lambda w: swf_records.write_actions(w, [[7], [0x81, "0200"]]),
             "078102000200" "00"),
            ("pushed text", lambda w: swf_records.write_actions(w, ["f2"]),
             "96040000663200" "00"),
        ]
        for name, write, expected in cases:
            with self.subTest(name):
                self.assertEqual(write(swf_records.BitWriter()).bytes().hex(), expected)

    def test_fields_refuse_values_they_cannot_hold(self):
        writer = swf_records.BitWriter()
        for write in (lambda: writer.ub(8, 3), lambda: writer.sb(4, 3), lambda: writer.u16(70000),
                      lambda: writer.string("a\0b")):
            with self.assertRaises(swf_records.SwfError):
                write()


class MovieTest(unittest.TestCase):
    def test_header_and_tag_forms(self):
        data = movie([{"tag": "ShowFrame"}, {"tag": "ShowFrame", "long": True},
                      {"tag": "DefineSprite", "id": 1, "tags": [{"tag": "ShowFrame"}]},
                      {"tag": "Raw", "code": 1000, "hex": "00" * 70}, {"tag": "End"}],
                     version=7, frame_rate=12.5)
        self.assertEqual(data[:4], b"FWS\x07")
        self.assertEqual(int.from_bytes(data[4:8], "little"), len(data))
        body = data[8:]
        self.assertEqual(body[9:13].hex(), "800c0200")  # 12.5 fps, two frames (not the sprite's)
        self.assertEqual(body[13:21].hex(), "40007f0000000000")
        self.assertEqual([(code, len(b)) for code, b in tags_of(body)],
                         [(1, 0), (1, 0), (39, 8), (1000, 70), (0, 0)])
        # The sprite: id, frames, its ShowFrame and the End closing its tag list.
        self.assertEqual(tags_of(body)[2][1].hex(), "0100" "0100" "4000" "0000")

    def test_compressed_body_is_the_plain_body(self):
        tags = [{"tag": "SetBackgroundColor", "color": [1, 2, 3]}, {"tag": "ShowFrame"}]
        plain = movie(tags)
        packed = movie(tags, compressed=True)
        self.assertEqual(packed[:3], b"CWS")
        self.assertEqual(packed[4:8], plain[4:8])
        self.assertEqual(zlib.decompress(packed[8:]), plain[8:])

    def test_bitmaps_and_native_image(self):
        data = movie([
            {"tag": "DefineBitsLossless2", "id": 1, "width": 1, "height": 1, "format": 5,
             "pixels": [[64, 0, 128, 128]]},
            {"tag": "DefineBitsLossless", "id": 2, "width": 3, "height": 1, "format": 3,
             "palette": [[9, 8, 7]], "indices": [0, 0, 0]},
            {"tag": "NativeImage", "id": 3, "width": 2, "height": 2, "hex": "abcdef"},
            {"tag": "DefineBitsLossless2", "id": 4, "width": 1, "height": 1, "format": 5,
             "premultiplied": True, "pixels": [[200, 10, 255, 100]]},
        ])
        lossless2, lossless, native, raw = (body for _, body in tags_of(data[8:]))
        self.assertEqual(zlib.decompress(raw[7:]).hex(), "64c80aff")
        self.assertEqual(zlib.decompress(lossless2[7:]).hex(), "80200040")
        self.assertEqual(lossless[7], 0)
        self.assertEqual(zlib.decompress(lossless[8:]).hex(), "09080700000000")
        self.assertEqual(native.hex(), "0300020002000003000000abcdef")

    def test_filled_stored_and_cut_bitmap_data(self):
        data = movie([
            {"tag": "DefineBitsLossless2", "id": 1, "width": 3, "height": 2, "format": 5,
             "fill": [255, 0, 0, 255]},
            {"tag": "DefineBitsLossless", "id": 2, "width": 2, "height": 1, "format": 5,
             "pixels": [[1, 2, 3], [4, 5, 6]], "level": 0, "cut": 9},
        ])
        filled, cut = (body for _, body in tags_of(data[8:]))
        self.assertEqual(zlib.decompress(filled[7:]), bytes((255, 255, 0, 0)) * 6)
        # A stored block: the zlib header, the block header, then the pixels as they are.
        self.assertEqual(cut[7:].hex(), "7801010800f7ff0001")

    def test_import_font_sound_and_byte_code_tags(self):
        data = movie([
            {"tag": "ImportAssets", "url": "a.swf", "assets": [[5, "F"]]},
            {"tag": "DefineFont2", "id": 3, "name": "Ab", "italic": True},
            {"tag": "DefineFontName", "id": 3, "name": "C"},
            {"tag": "DefineSound", "id": 4, "format": 3, "rate": 1, "stereo": True,
             "samples": 1, "hex": "0102"},
            {"tag": "StartSound", "id": 4},
            {"tag": "DoABC", "name": "m", "hex": "10002e00"},
            {"tag": "DoInitAction", "sprite": 9, "actions": ["i"]},
        ])
        self.assertEqual([(code, body.hex()) for code, body in tags_of(data[8:])], [
            (57, "612e73776600" "0100" "0500" "4600"),
            (48, "0300" "02" "00" "02" "4162" "0000" "0000"),
            (88, "0300" "4300" "00"),
            (14, "0400" "37" "01000000" "0102"),
            (15, "0400" "00"),
            (82, "01000000" "6d00" "10002e00"),
            (59, "0900" "9603000069" "00" "00"),
        ])

    def test_place_object_clip_events_by_version(self):
        place = {"tag": "PlaceObject2", "depth": 3, "events": [{"flags": 1, "actions": []}]}
        # Flags, depth, a reserved u16, every event's flags, one event (flags, length 1, the end
        # action) and the closing flags: 16-bit flags before version 6, 32-bit from it.
        for version, expected in ((5, "80" "0300" "0000" "0100" "0100" "01000000" "00" "0000"),
                                  (6, "80" "0300" "0000" "01000000" "01000000" "01000000" "00"
                                      "00000000")):
            with self.subTest(version=version):
                body = tags_of(movie([place], version=version)[8:])[0][1]
                self.assertEqual(body.hex(), expected)


class CommandLineTest(unittest.TestCase):
    def run_tool(self, description, *options):
        with tempfile.TemporaryDirectory() as folder:
            source = pathlib.Path(folder) / "movie.json"
            source.write_text(json.dumps(description))
            output = pathlib.Path(folder) / "out" / "movie.swf"
            result = subprocess.run([sys.executable, str(TOOLS / "write_swf.py"), str(source),
                                     str(output), *options], capture_output=True, text=True)
            return result, output.read_bytes() if output.exists() else None

    def test_writes_and_refuses(self):
        result, data = self.run_tool({"tags": [{"tag": "ShowFrame"}]}, "--compressed")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(data[:3], b"CWS")
        cases = [
            ({"tags": [{"tag": "Nope"}]}, "Nope"),
            ({"tags": [{"tag": "RemoveObject2", "depth": 70000}]}, "70000"),
            ({"tags": [{"tag": "NativeImage", "id": 1, "width": 1, "height": 1,
                        "file": "missing.png"}]}, "missing.png"),
            ({"tags": [{"tag": "DefineShape", "id": 1, "bounds": [0, 1, 0, 1],
                        "fills": [{"linear": []}]}]}, "stops"),
        ]
        for description, message in cases:
            with self.subTest(message):
                result, data = self.run_tool(description)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertIsNone(data)

    def test_writes_several_movies_in_one_run(self):
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for name, compressed in (("a", False), ("b", True)):
                source = pathlib.Path(folder) / f"{name}.json"
                source.write_text(json.dumps({"compressed": compressed, "tags": []}))
                paths += [str(source), str(pathlib.Path(folder) / f"{name}.swf")]
            result = subprocess.run([sys.executable, str(TOOLS / "write_swf.py"), *paths],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(pathlib.Path(paths[1]).read_bytes()[:3], b"FWS")
            self.assertEqual(pathlib.Path(paths[3]).read_bytes()[:3], b"CWS")
            result = subprocess.run([sys.executable, str(TOOLS / "write_swf.py"), paths[0]],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 2)
            self.assertIn("pairs", result.stderr)


if __name__ == "__main__":
    unittest.main()
