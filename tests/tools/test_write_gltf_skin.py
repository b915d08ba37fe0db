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

    def test_each_step_of_the_walk_puts_down_the_foot_swung_furthest_forward(self):
        document, read = self.clip("walk")
        animation = document["animations"][0]
        names = [n["name"] for n in document["nodes"]]

        def foot_forward(leg, time):
            """How far forward (+z) the leg's foot, 1 below its bone, is at time."""
            channel = next(c for c in animation["channels"]
                           if c["target"] == {"node": names.index(leg), "path": "rotation"})
            sampler = animation["samplers"][channel["sampler"]]
            times = [t for (t,) in read(sampler["input"])]
            x, _, _, w = read(sampler["output"])[times.index(time)]
            return -2.0 * x * w  # (0, -1, 0) turned about x: z = -sin(angle)

        events = animation["extras"]["events"]
        self.assertEqual(len(events), 2, "one step of each foot a loop")
        for event in events:
            side = {"ev_step_left": "L", "ev_step_right": "R"}[event["names"][0]]
            other = "R" if side == "L" else "L"
            with self.subTest(event["names"][0]):
                self.assertGreater(foot_forward("Bip01 %s Leg" % side, event["time"]),
                                   foot_forward("Bip01 %s Leg" % other, event["time"]))

    def test_a_stance_clip_holds_its_arm_and_keeps_its_base_clips_length_and_events(self):
        def rotations(document, read, bone):
            animation = document["animations"][0]
            names = [n["name"] for n in document["nodes"]]
            channel = next(c for c in animation["channels"]
                           if c["target"] == {"node": names.index(bone), "path": "rotation"})
            sampler = animation["samplers"][channel["sampler"]]
            return read(sampler["input"]), read(sampler["output"])

        for clip, base, bone in (("idle_staff", "idle", "Bip01 R Arm"),
                                 ("walk_bow", "walk", "Bip01 L Arm"),
                                 ("attack_two_hander", "attack", "Bip01 L Arm"),
                                 ("attack_dual", "attack", "Bip01 R Arm")):
            with self.subTest(clip):
                held_document, held_read = self.clip(clip)
                base_document, base_read = self.clip(base)
                held_times, held = rotations(held_document, held_read, bone)
                base_times, plain = rotations(base_document, base_read, bone)
                self.assertEqual(held_times, base_times)
                self.assertTrue(all(max(abs(p - q) for p, q in zip(a, b)) > 0.05
                                    for a, b in zip(held, plain)),
                                "the held arm is turned at every key")
                self.assertEqual(held_document["animations"][0].get("extras"),
                                 base_document["animations"][0].get("extras"))
                _, head = rotations(held_document, held_read, "Bip01 Head")
                _, base_head = rotations(base_document, base_read, "Bip01 Head")
                self.assertEqual(head, base_head, "the rest of the body moves as in the base")

    def test_an_unknown_clip_is_refused(self):
        with contextlib.redirect_stderr(io.StringIO()), self.assertRaises(SystemExit):
            write_gltf_skin.main([os.path.join(self.folder, "x.gltf"), "--clip", "dance"])


if __name__ == "__main__":
    unittest.main()
