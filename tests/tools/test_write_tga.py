"""Tests of tools/write_tga.py."""

import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest

TOOLS = pathlib.Path(__file__).resolve().parents[2] / "tools"
TORCH = TOOLS.parent / "data" / "textures" / "torch_flame.ppm"


def run(*args):
    return subprocess.run([sys.executable, str(TOOLS / "write_tga.py"), *map(str, args)],
                          capture_output=True, text=True, check=False)


class WriteTgaTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = pathlib.Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def test_pixels_bottom_row_first_with_and_without_glow(self):
        # A 2 x 2 picture: top row red, black; bottom row dim blue, white.
        picture = self.dir / "p.ppm"
        picture.write_text("P3\n2 2\n255\n255 0 0  0 0 0\n0 0 64  255 255 255\n")
        for options, bits, pixels in (
                ([], 24, [(64, 0, 0), (255, 255, 255), (0, 0, 255), (0, 0, 0)]),
                (["--glow"], 32,
                 [(64, 0, 0, 64), (255, 255, 255, 255), (0, 0, 255, 255), (0, 0, 0, 0)])):
            with self.subTest(options=options):
                out = self.dir / "p.tga"
                self.assertEqual(run(picture, out, *options).returncode, 0)
                data = out.read_bytes()
                fields = struct.unpack_from("<BBBHHBHHHHBB", data)
                self.assertEqual(fields[2], 2)
                self.assertEqual(fields[8:11], (2, 2, bits))
                self.assertEqual(fields[11], 8 if bits == 32 else 0)
                size = bits // 8
                body = data[18:]
                self.assertEqual(len(body), 4 * size)
                self.assertEqual([tuple(body[i:i + size]) for i in range(0, len(body), size)],
                                 pixels)

    def test_the_torch_flame_is_clear_around_a_bright_core(self):
        out = self.dir / "torch.tga"
        self.assertEqual(run(TORCH, out, "--glow").returncode, 0)
        data = out.read_bytes()
        width, height = struct.unpack_from("<HH", data, 12)
        pixel = lambda x, y: data[18 + ((height - 1 - y) * width + x) * 4:][:4]
        self.assertEqual(pixel(0, 0)[3], 0)
        self.assertEqual(pixel(width // 2, height * 2 // 3), bytes((150, 236, 255, 255)))

    def test_an_unreadable_picture_is_refused_with_its_name(self):
        bad = self.dir / "bad.ppm"
        bad.write_text("P3\n4 4\n255\n1 2 3\n")
        result = run(bad, self.dir / "x.tga")
        self.assertEqual(result.returncode, 1)
        self.assertIn("bad.ppm", result.stderr)
        self.assertFalse((self.dir / "x.tga").exists())


if __name__ == "__main__":
    unittest.main()
