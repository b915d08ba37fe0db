"""Tests of tools/write_splash_image.py."""

import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

TOOLS = pathlib.Path(__file__).resolve().parents[2] / "tools"
sys.path.insert(0, str(TOOLS))

import write_splash_image as splash  # noqa: E402
import write_tga  # noqa: E402


def decode_tga(data):
    """(width, height, rows of RGB tuples top first) of a 24-bit type 2 or 10 TGA file."""
    (id_length, colour_map, image_type, _, _, _, _, _, width, height, depth,
     descriptor) = struct.unpack_from("<BBBHHBHHHHBB", data)
    assert colour_map == 0 and depth == 24, (colour_map, depth)
    position = 18 + id_length
    pixels = []
    total = width * height
    if image_type == 2:
        raw = data[position:position + 3 * total]
        pixels = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
    else:
        assert image_type == 10, image_type
        while len(pixels) < total:
            packet = data[position]
            position += 1
            if packet & 0x80:
                pixels += [tuple(data[position:position + 3])] * ((packet & 0x7F) + 1)
                position += 3
            else:
                count = packet + 1
                chunk = data[position:position + 3 * count]
                pixels += [tuple(chunk[i:i + 3]) for i in range(0, len(chunk), 3)]
                position += 3 * count
    rows = [[(r, g, b) for b, g, r in pixels[y * width:(y + 1) * width]] for y in range(height)]
    if not descriptor & 0x20:
        rows.reverse()
    return width, height, rows


class WriteSplashImageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.picture = splash.draw_splash()
        cls.rle = splash.encode_tga(cls.picture)
        cls.raw = splash.encode_tga(cls.picture, rle=False)

    def test_files_carry_the_header_and_footer_the_loader_tests(self):
        for name, data in [("rle", self.rle), ("raw", self.raw)]:
            with self.subTest(name):
                self.assertEqual(data[2], 10 if name == "rle" else 2)
                self.assertEqual(struct.unpack_from("<HH", data, 12), (1024, 1024))
                self.assertEqual(data[16], 24)
                self.assertEqual(data[-26:-8], bytes(8) + b"TRUEVISION-XFILE."[:10])
                self.assertEqual(data[-18:], b"TRUEVISION-XFILE.\0")
        self.assertEqual(len(self.raw), 18 + 1024 * 1024 * 3 + 26)
        self.assertLess(len(self.rle), len(self.raw) // 10, "flat areas compress")

    def test_both_encodings_decode_to_the_picture(self):
        expected = [[tuple(row[i:i + 3]) for i in range(0, len(row), 3)]
                    for row in self.picture.rows]
        for data in [self.rle, self.raw]:
            width, height, rows = decode_tga(data)
            self.assertEqual((width, height), (1024, 1024))
            # Compared whole: a failing assertEqual would spend minutes listing the difference.
            self.assertTrue(rows == expected)

    def test_run_length_packets_stay_within_one_row(self):
        # A row of alternating pixels needs literal packets split at 128, and a flat row runs.
        row = bytes([1, 2, 3, 4, 5, 6] * 100)
        packets = write_tga.rle_row(row)
        self.assertEqual(packets[0], 127)
        self.assertEqual(packets[1 + 3 * 128], 71)
        self.assertEqual(len(packets), 2 + 3 * 200)
        self.assertEqual(write_tga.rle_row(bytes([9, 9, 9] * 300)),
                         bytes([0xFF, 9, 9, 9, 0xFF, 9, 9, 9, 0x80 | 43, 9, 9, 9]))

    def test_marks_and_spinner_cells_sit_where_the_game_reads_them(self):
        _, _, rows = decode_tga(self.rle)
        for name, (x0, y0, x1, y1) in splash.corner_mark_rects().items():
            with self.subTest(name):
                colour = splash.CORNER_MARKS[name]
                self.assertEqual(rows[y0][x0], colour)
                self.assertEqual(rows[y1 - 1][x1 - 1], colour)
        for cell in range(splash.SPINNER_CELLS):
            with self.subTest(cell=cell):
                x, y = splash.spinner_dot_centre(cell, cell)
                self.assertEqual(rows[y][x], splash.SPINNER_LIT)
                x, y = splash.spinner_dot_centre(cell, (cell + 1) % splash.SPINNER_CELLS)
                self.assertEqual(rows[y][x], splash.SPINNER_DOT)
        self.assertEqual(splash.spinner_cell_origin(5), (834, 834))

    def test_promo_palette_differs_from_the_splash(self):
        promo = splash.draw_splash("VELMARCH", "promo")
        self.assertNotEqual(promo.pixel(480, 20), self.picture.pixel(480, 20))
        self.assertEqual(promo.pixel(5, 5), splash.CORNER_MARKS["top_left"])

    @unittest.skipUnless(shutil.which("convert"), "ImageMagick is not installed")
    def test_image_magick_reads_the_file_alike(self):
        with tempfile.TemporaryDirectory() as folder:
            path = pathlib.Path(folder) / "data" / "splash_final.tga"
            result = subprocess.run([sys.executable, str(TOOLS / "write_splash_image.py"),
                                     str(path)], capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            points = [(10, 10), (950, 10), (10, 630), (950, 630)]
            query = " ".join("%%[pixel:p{%d,%d}]" % point for point in points)
            result = subprocess.run(["convert", str(path), "-auto-orient", "-format", query,
                                     "info:"], capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            expected = " ".join("srgb(%d,%d,%d)" % splash.CORNER_MARKS[name] for name in
                                ["top_left", "top_right", "bottom_left", "bottom_right"])
            self.assertEqual(result.stdout, expected)
            identify = subprocess.run(["identify", str(path)], capture_output=True, text=True)
            self.assertIn("TGA 1024x1024", identify.stdout)

    def test_cli_fails_on_an_unwritable_path(self):
        with tempfile.TemporaryDirectory() as folder:
            blocker = pathlib.Path(folder) / "file"
            blocker.write_bytes(b"")
            result = subprocess.run([sys.executable, str(TOOLS / "write_splash_image.py"),
                                     str(blocker / "out.tga")], capture_output=True, text=True)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("write_splash_image", result.stderr)


if __name__ == "__main__":
    unittest.main()
