"""Tests of tools/write_gltf_floors.py: each level's floors as named nodes with the triangles of
their cells, floor types in the nodes' user properties, the visible ground made of them, and
the floors compiled by write_bdae.py."""

import json
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import write_bdae  # noqa: E402
import write_gltf_floors  # noqa: E402
from tool_case import ToolCase  # noqa: E402


class WriteGltfFloorsTest(ToolCase):
    def test_each_floor_is_a_named_node_of_two_triangles_a_cell(self):
        # (level, {floor: (triangles, user properties)})
        expected = {
            "crypt": {"floor_corridor": (2 * (4 + 3), "floortypes=stone"),
                      "floor_pool": (2, "floortypes=water"),
                      "floor_hall": (2 * 14, "floortypes=stone"),
                      "floor_wall": (4, "floortypes=wall"),
                      "floor_door": (2, "floortypes=stone"),
                      "floor_throne": (2 * 12, "floortypes=stone")},
            "hub": {"floor_square": (2 * 8 * 7, "floortypes=dirt")},
        }
        for level, floors in expected.items():
            gltf = self.root / (level + ".gltf")
            self.assertEqual(self.run_main(write_gltf_floors.main, level, gltf)[0], 0)
            document = json.loads(gltf.read_text())
            nodes = document["nodes"]
            self.assertEqual([n["name"] for n in nodes], list(floors))
            for node in nodes:
                triangles, properties = floors[node["name"]]
                primitive = document["meshes"][node["mesh"]]["primitives"][0]
                indices = document["accessors"][primitive["indices"]]
                self.assertEqual(indices["count"], 3 * triangles, node["name"])
                positions = document["accessors"][primitive["attributes"]["POSITION"]]
                self.assertEqual(positions["min"][2], positions["max"][2], "flat")
                self.assertEqual(node.get("extras", {}).get("user_properties"), properties)
            bdae = self.root / (level + ".bdae")
            self.assertEqual(self.run_main(write_bdae.main, gltf, bdae)[0], 0, level)
            data = bdae.read_bytes()
            for _, _, properties in write_gltf_floors.LEVELS[level]:
                if properties:
                    self.assertIn(properties.encode(), data)

    def test_the_ground_is_the_floors_coloured_by_kind_under_names_no_floor_search_takes(self):
        gltf = self.root / "ground.gltf"
        self.assertEqual(self.run_main(write_gltf_floors.main, "--ground", "crypt", gltf)[0], 0)
        document = json.loads(gltf.read_text())
        names = [n["name"] for n in document["nodes"]]
        self.assertEqual(names[0], "ground_corridor")
        self.assertFalse([n for n in names if "floor" in n], "the navigation world takes these")
        self.assertFalse([n for n in document["nodes"] if "extras" in n], "no floor types")
        kinds = {n["name"]: document["materials"][document["meshes"][n["mesh"]]["primitives"][0]
                                                  ["material"]]["name"]
                 for n in document["nodes"]}
        # Materials of their own (a scene's effects are shared by name, and the floors' are
        # unlit), lit, over normals facing up, in the finer cells.
        self.assertEqual((kinds["ground_hall"], kinds["ground_pool"], kinds["ground_wall"]),
                         ("ground_ground", "ground_water", "ground_wall"),
                         "stone is plain ground")
        self.assertFalse([m for m in document["materials"] if "extensions" in m], "lit")
        self.assertEqual({m["extras"]["fog"] for m in document["materials"]}, {"linear"},
                         "in the level's fog")
        self.assertNotIn("extensionsUsed", document)
        pool = document["meshes"][names.index("ground_pool")]["primitives"][0]
        self.assertEqual(document["accessors"][pool["indices"]]["count"], 3 * 2 * 4 * 4)
        normals = document["accessors"][pool["attributes"]["NORMAL"]]
        self.assertEqual(normals["count"],
                         document["accessors"][pool["attributes"]["POSITION"]]["count"])
        self.assertEqual(self.run_main(write_bdae.main, gltf, self.root / "ground.bdae")[0], 0)

    def test_a_blocks_model_holds_its_floors_and_their_ground_each_in_its_materials(self):
        gltf = self.root / "block.gltf"
        self.assertEqual(self.run_main(write_gltf_floors.main, "--with-ground", "rnd_cell",
                                       gltf)[0], 0)
        document = json.loads(gltf.read_text())
        materials = {n["name"]: document["materials"][document["meshes"][n["mesh"]]
                                                      ["primitives"][0]["material"]]["name"]
                     for n in document["nodes"]}
        self.assertEqual(materials, {"floor_cell": "floor_ground", "ground_cell": "ground_ground"})
        self.assertEqual(document["extensionsUsed"], ["KHR_materials_unlit"])
        self.assertEqual(self.run_main(write_bdae.main, gltf, self.root / "block.bdae")[0], 0)

    def test_a_rooms_ground_is_its_floors_around_the_point_where_its_block_stands(self):
        # (room, [(node, (min x, min y), (max x, max y))]): the level's rectangles less the point.
        expected = {
            "crypt_entry": [("ground_corridor", (-100, -400), (700, 400)),
                            ("ground_pool", (700, -400), (900, -200))],
            "crypt_hall": [("ground_hall", (-400, -400), (400, 400)),
                           ("ground_wall", (-200, 0), (200, 200))],
            "crypt_throne": [("ground_door", (-100, -400), (100, -200)),
                             ("ground_throne", (-400, -200), (400, 400))],
        }
        for room, nodes in expected.items():
            gltf = self.root / (room + ".gltf")
            self.assertEqual(
                self.run_main(write_gltf_floors.main, "--ground", "--room", room, "crypt",
                              gltf)[0], 0)
            document = json.loads(gltf.read_text())
            seen = []
            for node in document["nodes"]:
                primitive = document["meshes"][node["mesh"]]["primitives"][0]
                positions = document["accessors"][primitive["attributes"]["POSITION"]]
                seen.append((node["name"], tuple(positions["min"][:2]),
                             tuple(positions["max"][:2])))
            self.assertEqual(seen, nodes, room)

    def test_a_room_of_another_level_or_none_is_refused(self):
        for level, room in (("hub", "crypt_hall"), ("crypt", "crypt_cellar")):
            status, errors = self.run_main(write_gltf_floors.main, "--room", room, level,
                                           self.root / "x.gltf")
            self.assertEqual(status, 1, room)
            self.assertIn(room, errors)

    def test_a_cell_that_does_not_divide_its_rectangle_is_refused(self):
        with self.assertRaises(ValueError):
            write_gltf_floors.floor_triangles([(0, 0, 300, 200, 0, 200)])

    def test_an_unknown_level_is_refused(self):
        status, errors = self.run_main(write_gltf_floors.main, "moon", self.root / "x.gltf")
        self.assertEqual(status, 1)
        self.assertIn("moon", errors)


if __name__ == "__main__":
    unittest.main()
