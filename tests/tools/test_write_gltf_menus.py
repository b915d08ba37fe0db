"""Tests of tools/write_gltf_menus.py: the class-selection stage has the dummies, the decor node,
the camera on its rig and the seven camera clips one after another, each moving the rig between
the stage positions it names, compiled into one record on the rig; the swamp's ground top is
where the hero stands; the swamp's box faces are cut into the fewest equal quads of at most its
quad edge, the stage's into 16 x 16; both scenes compile with write_bdae.py; an unknown scene is
refused."""

import math

import json
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import write_bdae  # noqa: E402
import write_gltf_menus  # noqa: E402
from tool_case import ToolCase  # noqa: E402


class WriteGltfMenusTest(ToolCase):
    def write(self, scene):
        gltf = self.root / (scene + ".gltf")
        self.assertEqual(self.run_main(write_gltf_menus.main, scene, gltf)[0], 0)
        bdae = self.root / (scene + ".bdae")
        self.assertEqual(self.run_main(write_bdae.main, gltf, bdae)[0], 0)
        return json.loads(gltf.read_text())

    def test_the_stage_holds_its_dummies_camera_and_clips(self):
        document = self.write("class_selection")
        nodes = {node["name"]: node for node in document["nodes"]}
        xs = [nodes[name]["translation"][0]
              for name in ("dummy_Warrior", "dummy_Rogue", "dummy_Mage")]
        self.assertEqual(xs, sorted(xs), "positions 1 to 3 from left to right")
        self.assertIn("dummy_gameobject_itemdrops_01", nodes)
        self.assertEqual(nodes["stage_camera"]["extras"]["target"], "stage_target")
        rig = document["nodes"].index(nodes["camera_rig"])
        accessors = document["accessors"]
        clips = {}
        previous_end = -1.0
        for animation in document["animations"]:
            sampler = animation["samplers"][0]
            times = accessors[sampler["input"]]
            self.assertGreater(times["min"][0], previous_end, animation["name"])
            previous_end = times["max"][0]
            self.assertEqual(animation["channels"][0]["target"]["node"], rig)
            clips[animation["name"]] = sampler["output"]
        self.assertEqual(sorted(clips), sorted(["lol_1_idle", "lol_2_idle", "lol_3_idle",
                                                "lol_1_to_2", "lol_2_to_1", "lol_2_to_3",
                                                "lol_3_to_2"]))
        buffer = (self.root / "class_selection.bin").read_bytes()
        self.assert_one_rig_record(len(clips))
        for name in clips:
            first, last = name[4], name[-1] if "_to_" in name else name[4]
            keys = self.vectors(document, buffer, clips[name])
            self.assertEqual(keys[0][0], xs[int(first) - 1], name)
            self.assertEqual(keys[-1][0], xs[int(last) - 1], name)

    def assert_one_rig_record(self, clip_count):
        """The compiled stage moves the rig through one record holding the keys of every clip
        (the file's clips are ranges of one time line, all records evaluated at every time)."""
        data = (self.root / "class_selection.bdae").read_bytes()
        root = struct.unpack_from("<I", data, 0x20)[0]
        count, first = struct.unpack_from("<2I", data, root + 0x24)
        targets = []
        for i in range(count):
            record = struct.unpack_from("<8I", data, first + 32 * i)
            channel_target = struct.unpack_from("<I", data, record[4] + 4)[0]
            targets.append(data[channel_target:data.index(b"\0", channel_target)].decode())
        self.assertEqual(targets, ["camera_rig"])
        holder = struct.unpack_from("<I", data, root + 0x30)[0]
        segment = struct.unpack_from("<I", data, holder + 4)[0]
        block = struct.unpack_from("<I", data, segment + 20)[0]
        self.assertEqual(struct.unpack_from("<I", data, block + 4)[0], 2 * clip_count, "key times")

    def vectors(self, document, buffer, accessor_index):
        accessor = document["accessors"][accessor_index]
        view = document["bufferViews"][accessor["bufferView"]]
        count = accessor["count"]
        flat = struct.unpack_from("<%df" % (3 * count), buffer, view["byteOffset"])
        return [flat[i:i + 3] for i in range(0, len(flat), 3)]

    def test_the_swamp_ground_is_where_the_hero_stands(self):
        document = self.write("main_menu")
        nodes = {node["name"]: node for node in document["nodes"]}
        ground = nodes["swamp_ground"]
        top = ground["translation"][2] + 25.0
        self.assertEqual(top, -20.0)

    def test_the_box_faces_are_cut_for_the_lights(self):
        """Along each axis a box's vertices lie on the lines of its cut: the fewest equal parts
        of at most the swamp's quad edge for the swamp, 16 for the stage."""
        cases = [("main_menu", write_gltf_menus.SWAMP,
                  lambda edge: math.ceil(edge / write_gltf_menus.SWAMP_QUAD_EDGE)),
                 ("class_selection", write_gltf_menus.STAGE,
                  lambda edge: write_gltf_menus.STAGE_DIVISIONS)]
        for scene, parts, expected_parts in cases:
            document = self.write(scene)
            buffer = (self.root / (scene + ".bin")).read_bytes()
            meshes = {mesh["name"]: mesh for mesh in document["meshes"]}
            for name, _, size, _ in parts:
                with self.subTest(box=name):
                    positions = self.vectors(
                        document, buffer, meshes[name]["primitives"][0]["attributes"]["POSITION"])
                    for axis, edge in enumerate(size):
                        lines = sorted({round(p[axis], 3) for p in positions})
                        self.assertEqual(len(lines) - 1, expected_parts(edge), (axis, lines))
                        gaps = {round(b - a, 2) for a, b in zip(lines, lines[1:])}
                        self.assertEqual(gaps, {round(edge / (len(lines) - 1), 2)}, axis)

    def test_an_unknown_scene_is_refused(self):
        status, errors = self.run_main(write_gltf_menus.main, "lobby", self.root / "x.gltf")
        self.assertEqual(status, 1)
        self.assertIn("lobby", errors)


if __name__ == "__main__":
    unittest.main()
