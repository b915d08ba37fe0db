"""Tests of tools/write_gltf_skin.py --clip: the sample characters' clips over their skeleton."""

import contextlib
import io
import json
import os
import shutil
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import write_gltf_skin  # noqa: E402

WIDTHS = {"SCALAR": 1, "VEC3": 3, "VEC4": 4}


class CharacterClipTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.folder)

    def clip(self, name):
        """(document, accessor reader) of clip name."""
        path = os.path.join(self.folder, name + ".gltf")
        self.assertEqual(write_gltf_skin.main([path, "--clip", name]), 0)
        with open(path, encoding="utf-8") as handle:
            document = json.load(handle)
        with open(os.path.join(self.folder, name + ".bin"), "rb") as handle:
            data = handle.read()

        def read(index):
            accessor = document["accessors"][index]
            view = document["bufferViews"][accessor["bufferView"]]
            width = WIDTHS[accessor["type"]]
            values = struct.unpack_from("<%df" % (width * accessor["count"]), data,
                                        view["byteOffset"])
            return [values[i:i + width] for i in range(0, len(values), width)]
        return document, read

    def test_every_clip_keys_every_bone_under_its_own_name(self):
        for name in ("idle", "walk", "attack", "hit", "death", "spawn", "revive", "template"):
            with self.subTest(name):
                document, _ = self.clip(name)
                self.assertEqual(document["nodes"][0]["name"], "Bip01")
                animation, = document["animations"]
                self.assertEqual(animation["name"], name)
                targets = {(c["target"]["node"], c["target"]["path"])
                           for c in animation["channels"]}
                self.assertEqual(len(targets), 2 * len(write_gltf_skin.CHARACTER_BONES))

    def test_the_walk_moves_bip01_forward_at_an_even_pace(self):
        document, read = self.clip("walk")
        channel = next(c for c in document["animations"][0]["channels"]
                       if c["target"] == {"node": 0, "path": "translation"})
        sampler = document["animations"][0]["samplers"][channel["sampler"]]
        for (time,), (x, y, z) in zip(read(sampler["input"]), read(sampler["output"])):
            self.assertAlmostEqual(z, write_gltf_skin.WALK_STRIDE * time, places=5)
            self.assertEqual((x, y), (0.0, 0.0))
        self.assertAlmostEqual(read(sampler["input"])[-1][0], 1.0, places=5)

    def test_an_unknown_clip_is_refused(self):
        with contextlib.redirect_stderr(io.StringIO()), self.assertRaises(SystemExit):
            write_gltf_skin.main([os.path.join(self.folder, "x.gltf"), "--clip", "dance"])


if __name__ == "__main__":
    unittest.main()
