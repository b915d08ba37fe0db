"""Tests of tools/write_gltf_itemdrops.py: every model a named node of its own, resting on the
ground, and the scene compiled by write_bdae.py."""

import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import write_bdae  # noqa: E402
import write_gltf_itemdrops  # noqa: E402
from tool_case import ToolCase  # noqa: E402


class WriteGltfItemdropsTest(ToolCase):
    def test_every_model_is_a_node_on_the_ground_and_compiles(self):
        gltf = self.root / "itemdrops.gltf"
        self.assertEqual(self.run_main(write_gltf_itemdrops.main, gltf)[0], 0)
        document = json.loads(gltf.read_text())
        nodes = document["nodes"]
        self.assertEqual([n["name"] for n in nodes],
                         [model + "-node" for model in write_gltf_itemdrops.MODELS])
        self.assertIn("dummy_itemdrop_bag-node", [n["name"] for n in nodes])
        for node in nodes:
            position = document["accessors"][
                document["meshes"][node["mesh"]]["primitives"][0]["attributes"]["POSITION"]]
            self.assertAlmostEqual(position["min"][2] + node["translation"][2], 0.0,
                                   msg=node["name"])
        bdae = self.root / "itemdrops.bdae"
        self.assertEqual(self.run_main(write_bdae.main, gltf, bdae)[0], 0)
        self.assertGreater(bdae.stat().st_size, 0)


if __name__ == "__main__":
    unittest.main()
