"""Tests of tools/write_pak.py."""

import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest

TOOLS = pathlib.Path(__file__).resolve().parents[2] / "tools"
sys.path.insert(0, str(TOOLS))

import write_pak  # noqa: E402


def parse(data):
    tag, offset, length = data[:4], *struct.unpack_from("<II", data, 4)
    members = {}
    for index in range(length // 64):
        entry = data[offset + 64 * index: offset + 64 * (index + 1)]
        name = entry[:56].split(b"\0")[0].decode()
        start, size = struct.unpack_from("<II", entry, 56)
        members[name] = data[start:start + size]
    return tag, members


class WritePakTest(unittest.TestCase):
    def test_members_read_back(self):
        members = [("a.txt", b"alpha"), ("dir/B.bin", bytes(range(256))), ("empty", b""),
                   ("n" * 56, b"full-width name")]
        tag, read = parse(write_pak.build_pak(members))
        self.assertEqual(tag, b"PACK")
        self.assertEqual(read, dict(members))

    def test_refuses_names_the_format_cannot_hold(self):
        for name in ["", "x" * 57, "a\0b"]:
            with self.subTest(name=name), self.assertRaises(ValueError):
                write_pak.build_pak([(name, b"data")])

    def test_cli_names_members_relative_to_base(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "data").mkdir()
            (root / "data" / "x.txt").write_bytes(b"xx")
            out = root / "out.pak"
            result = subprocess.run(
                [sys.executable, str(TOOLS / "write_pak.py"), str(out), "--base", str(root),
                 str(root / "data" / "x.txt"), "alias=" + str(root / "data" / "x.txt")])
            self.assertEqual(result.returncode, 0)
            self.assertEqual(parse(out.read_bytes())[1], {"data/x.txt": b"xx", "alias": b"xx"})

    def test_cli_fails_on_missing_input(self):
        with tempfile.TemporaryDirectory() as folder:
            result = subprocess.run(
                [sys.executable, str(TOOLS / "write_pak.py"), folder + "/o.pak",
                 folder + "/missing"], capture_output=True)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn(b"write_pak:", result.stderr)


if __name__ == "__main__":
    unittest.main()
