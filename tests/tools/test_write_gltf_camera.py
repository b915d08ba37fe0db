"""Tests of tools/write_gltf_camera.py: the arm looks at the followed point along its -z, the
camera's clips follow each other in the order of the camera's animation set, and the scene
compiles with write_bdae.py."""

import json
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import write_bdae  # noqa: E402
import write_gltf_camera  # noqa: E402
from tool_case import ToolCase  # noqa: E402


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def rotate(q, v):
    """v turned by the unit quaternion q (x, y, z, w): v + 2w(u x v) + 2u x (u x v)."""
    u, w = q[:3], q[3]
    t = cross(u, v)
    tt = cross(u, t)
    return tuple(v[i] + 2 * w * t[i] + 2 * tt[i] for i in range(3))


class WriteGltfCameraTest(ToolCase):
    def test_the_arm_looks_at_the_origin_and_the_clips_follow_each_other(self):
        for flags, clips in (([], ["cam_idle", "cam_shake", "cam_crit"]),
                             (["--minimap"], ["cam_minimap"])):
            with self.subTest(flags=flags):
                self.check_camera(flags, clips)

    def check_camera(self, flags, clips):
        gltf = self.root / "camera.gltf"
        self.assertEqual(self.run_main(write_gltf_camera.main, *flags, gltf)[0], 0)
        document = json.loads(gltf.read_text())
        nodes = {node["name"]: node for node in document["nodes"]}
        arm = nodes["camera_arm"]
        self.assertEqual(arm["extras"]["target"], "camera_target")
        minus_z = rotate(arm["rotation"], (0.0, 0.0, -1.0))
        length = math.sqrt(sum(c * c for c in arm["translation"]))
        for axis, position in zip(minus_z, arm["translation"]):
            self.assertAlmostEqual(axis, -position / length, places=5)
        self.assertIn("upvector", nodes)
        animations = document["animations"]
        self.assertEqual([a["name"] for a in animations], clips)
        ranges = [document["accessors"][a["samplers"][0]["input"]] for a in animations]
        for before, after in zip(ranges, ranges[1:]):
            self.assertLess(before["max"][0], after["min"][0])
        bdae = self.root / "camera.bdae"
        self.assertEqual(self.run_main(write_bdae.main, gltf, bdae)[0], 0)
        self.assertGreater(bdae.stat().st_size, 0)

    def test_an_unwritable_output_is_reported(self):
        status, errors = self.run_main(write_gltf_camera.main, self.root / "no" / "camera.gltf")
        self.assertEqual(status, 1)
        self.assertIn("camera.gltf", errors)


if __name__ == "__main__":
    unittest.main()
