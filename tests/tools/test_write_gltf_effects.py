"""Tests of tools/write_gltf_effects.py: each effect is one unlit node with its one clip "play"
of the effect's length, drawn by a box or by the particles its node places, and compiles with
write_bdae.py."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import write_bdae  # noqa: E402
import write_gltf_effects  # noqa: E402
from tool_case import ToolCase  # noqa: E402


class WriteGltfEffectsTest(ToolCase):
    def test_each_effect_has_one_unlit_node_and_one_clip_of_its_length(self):
        for effect, (colour, _size, seconds, _motion) in write_gltf_effects.EFFECTS.items():
            gltf = self.root / (effect + ".gltf")
            self.assertEqual(self.run_main(write_gltf_effects.main, effect, gltf)[0], 0)
            document = json.loads(gltf.read_text())
            # The effect's node, then its sub-objects as its children.
            subs = write_gltf_effects.SUB_OBJECTS.get(effect, [])
            self.assertEqual([n["name"] for n in document["nodes"]], [effect] + subs)
            self.assertEqual(document["nodes"][0].get("children", []),
                             list(range(1, len(subs) + 1)))
            material = document["materials"][0]
            self.assertIn("KHR_materials_unlit", material["extensions"])
            self.assertEqual(material["pbrMetallicRoughness"]["baseColorFactor"], list(colour))
            self.assertEqual([a["name"] for a in document["animations"]], ["play"])
            times = document["accessors"][document["animations"][0]["samplers"][0]["input"]]
            self.assertEqual((times["min"][0], times["max"][0]), (0.0, seconds), effect)
            placed = document["nodes"][0].get("extras", {})
            emitters = document.get("extras", {}).get("particles", {})
            if _size is None:
                self.assertNotIn("mesh", document["nodes"][0])
                (key, instance), = placed.items()
                self.assertEqual(instance, {"id": effect, "materials": [0]})
                library = "emitters" if key == "emitter" else "fnps_emitters"
                self.assertEqual([e["id"] for e in emitters[library]], [effect])
            else:
                self.assertEqual((placed, emitters), ({}, {}))
            bdae = self.root / (effect + ".bdae")
            self.assertEqual(self.run_main(write_bdae.main, gltf, bdae)[0], 0, effect)
            self.assertGreater(bdae.stat().st_size, 0)

    def test_an_unknown_effect_is_refused(self):
        status, errors = self.run_main(write_gltf_effects.main, "fog", self.root / "x.gltf")
        self.assertEqual(status, 1)
        self.assertIn("fog", errors)
        self.assertFalse((self.root / "x.gltf").exists())


if __name__ == "__main__":
    unittest.main()
