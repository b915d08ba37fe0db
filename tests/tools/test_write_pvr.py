"""Tests of tools/write_pvr.py."""

import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest

TOOLS = pathlib.Path(__file__).resolve().parents[2] / "tools"
TILE = TOOLS.parent / "data" / "textures" / "sample_tile.ppm"
sys.path.insert(0, str(TOOLS))

import write_pvr  # noqa: E402


def run(*args):
    return subprocess.run([sys.executable, str(TOOLS / "write_pvr.py"), *map(str, args)],
                          capture_output=True, text=True, check=False)


def header(data):
    """The header fields by name of a PVR file (after a BTEX prefix when there is one)."""
    if data.startswith(b"BTEXpvr\0"):
        data = data[8:]
    names = ("size", "height", "width", "mipmaps", "flags", "data_size", "bits", "red", "green",
             "blue", "alpha", "tag", "surfaces")
    return dict(zip(names, struct.unpack_from("<11I4sI", data)))


class WritePvrTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = pathlib.Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def test_headers_and_level_sizes_per_format(self):
        # name, options, pixel type, bytes of the 16 x 16 tile's data
        cases = [
            ("rgba8888", [], 18, 1024),
            ("rgb565", ["--mipmaps"], 19 | 0x100, 512 + 128 + 32 + 8 + 2),
            ("rgb888", [], 21, 768),
            ("l8", ["--mipmaps"], 22 | 0x100, 256 + 64 + 16 + 4 + 1),
            ("pvrtc4", [], 25, 128),
        ]
        for name, options, flags, size in cases:
            with self.subTest(name=name):
                out = self.dir / f"{name}.pvr"
                self.assertEqual(0, run(out, TILE, "--format", name, *options).returncode)
                data = out.read_bytes()
                fields = header(data)
                self.assertEqual((52, 16, 16, b"PVR!", 1),
                                 (fields["size"], fields["height"], fields["width"],
                                  fields["tag"], fields["surfaces"]))
                self.assertEqual(flags, fields["flags"])
                self.assertEqual(4 if options else 0, fields["mipmaps"])
                self.assertEqual(size, fields["data_size"])
                self.assertEqual(52 + size, len(data))

    def test_btex_prefix_and_cube_faces(self):
        plain, prefixed = self.dir / "a.pvr", self.dir / "a.btex"
        self.assertEqual(0, run(plain, TILE).returncode)
        self.assertEqual(0, run(prefixed, TILE, "--btex").returncode)
        self.assertEqual(b"BTEXpvr\0" + plain.read_bytes(), prefixed.read_bytes())
        cube = self.dir / "cube.pvr"
        self.assertEqual(0, run(cube, *[TILE] * 6, "--format", "rgb565").returncode)
        fields = header(cube.read_bytes())
        self.assertEqual((19 | 0x1000, 6, 512), (fields["flags"], fields["surfaces"],
                                                 fields["data_size"]))
        self.assertEqual(52 + 6 * 512, len(cube.read_bytes()))

    def test_pixels_and_pvrtc_blocks(self):
        _, _, rows = write_pvr.read_image(TILE)
        # Top left red, bottom right white.
        self.assertEqual(b"\x00\xf8", write_pvr.encode_level(rows, "rgb565")[:2])
        self.assertEqual(b"\xff\xff\xff\xff", write_pvr.encode_level(rows, "rgba8888")[-4:])
        blocks = write_pvr.encode_pvrtc4(rows)
        # Block (0, 0) is first; in twiddled order the row takes the low bit of each pair, so
        # block (0, 1) is second and (1, 0) third.
        modulation, colours = struct.unpack_from("<II", blocks, 0)
        self.assertEqual(0, modulation)
        self.assertEqual((0x8000 | 31 << 10) << 16 | 0x8000 | 31 << 10, colours)
        self.assertEqual(3, write_pvr._twiddle(1, 1, 2, 2))
        self.assertEqual(1, write_pvr._twiddle(0, 1, 2, 2))
        self.assertEqual(2, write_pvr._twiddle(1, 0, 2, 2))

    def test_bad_inputs_fail_with_a_message(self):
        bad = self.dir / "bad.ppm"
        bad.write_bytes(b"P3\n2 2\n255\n1 2 3\n")
        small = self.dir / "small.ppm"
        small.write_bytes(b"P3\n4 4\n255\n" + b"0 0 0\n" * 16)
        cases = [
            ([self.dir / "o.pvr", bad], "ends early"),
            ([self.dir / "o.pvr", self.dir / "missing.ppm"], "missing.ppm"),
            ([self.dir / "o.pvr", small, "--format", "pvrtc4"], "power-of-two"),
            ([self.dir / "o.pvr", TILE, TILE], "six cube-map faces"),
        ]
        for args, message in cases:
            with self.subTest(message=message):
                result = run(*args)
                self.assertNotEqual(0, result.returncode)
                self.assertIn(message, result.stderr)


if __name__ == "__main__":
    unittest.main()
