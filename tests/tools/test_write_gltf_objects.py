"""Tests of tools/write_gltf_objects.py: each model's clips in order on one timeline, each event
inside its clip, and the models compiled by write_bdae.py."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import write_bdae  # noqa: E402
import write_gltf_objects  # noqa: E402
from tool_case import ToolCase  # noqa: E402


class WriteGltfObjectsTest(ToolCase):
    def test_clips_follow_each_other_with_their_events_inside(self):
        for model, clips in write_gltf_objects.MODELS.items():
            gltf = self.root / (model + ".gltf")
            self.assertEqual(self.run_main(write_gltf_objects.main, model, gltf)[0], 0)
            document = json.loads(gltf.read_text())
            animations = document["animations"]
            self.assertEqual([a["name"] for a in animations], [c[0] for c in clips])
            ranges = [document["accessors"][a["samplers"][0]["input"]] for a in animations]
            for before, after in zip(ranges, ranges[1:]):
                self.assertLess(before["max"][0], after["min"][0], model)
            for animation, times in zip(animations, ranges):
                for event in animation.get("extras", {}).get("events", []):
                    self.assertTrue(times["min"][0] < event["time"] < times["max"][0],
                                    (model, animation["name"]))
            bdae = self.root / (model + ".bdae")
            self.assertEqual(self.run_main(write_bdae.main, gltf, bdae)[0], 0, model)
            self.assertGreater(bdae.stat().st_size, 0)

    def test_an_unknown_model_is_refused(self):
        status, errors = self.run_main(write_gltf_objects.main, "statue", self.root / "x.gltf")
        self.assertEqual(status, 1)
        self.assertIn("statue", errors)
        self.assertFalse((self.root / "x.gltf").exists())


if __name__ == "__main__":
    unittest.main()
