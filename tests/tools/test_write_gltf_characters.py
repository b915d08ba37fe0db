"""Tests of tools/write_gltf_characters.py: the sample characters' skinned bodies."""

import json
import os
import pathlib
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import write_bdae  # noqa: E402
import write_gltf_characters  # noqa: E402
import write_gltf_skin  # noqa: E402
from tool_case import ToolCase  # noqa: E402

FORMATS = {5126: ("f", 4), 5121: ("B", 1), 5123: ("H", 2)}
WIDTHS = {"SCALAR": 1, "VEC3": 3, "VEC4": 4, "MAT4": 16}


def transform(matrix, point):
    """point taken through the column-major 4x4 matrix."""
    return tuple(sum(matrix[4 * c + r] * v for c, v in enumerate(point + (1.0,)))
                 for r in range(3))


class CharacterModelTest(ToolCase):
    def character(self, name):
        """(document, accessor reader) of the character name."""
        path = self.root / (name + ".gltf")
        status, errors = self.run_main(write_gltf_characters.main, name, path)
        self.assertEqual((status, errors), (0, ""))
        document = json.loads(path.read_text(encoding="utf-8"))
        data = (self.root / (name + ".bin")).read_bytes()

        def read(index):
            accessor = document["accessors"][index]
            view = document["bufferViews"][accessor["bufferView"]]
            code, _ = FORMATS[accessor["componentType"]]
            width = WIDTHS[accessor["type"]]
            values = struct.unpack_from("<%d%s" % (width * accessor["count"], code), data,
                                        view["byteOffset"])
            return [values[i:i + width] for i in range(0, len(values), width)]
        return document, read

    def test_the_skin_joints_are_the_clips_bones_by_name_and_order(self):
        document, _ = self.character("knight")
        skin, = document["skins"]
        names = [document["nodes"][j]["name"] for j in skin["joints"]]
        self.assertEqual(names, [name for name, _, _ in write_gltf_skin.CHARACTER_BONES])
        self.assertEqual(document["nodes"][skin["skeleton"]]["name"], "Bip01")

    def test_every_box_follows_its_own_bone_wholly(self):
        document, read = self.character("goblin")
        attributes = document["meshes"][0]["primitives"][0]["attributes"]
        joints, weights = read(attributes["JOINTS_0"]), read(attributes["WEIGHTS_0"])
        names = [name for name, _, _ in write_gltf_skin.CHARACTER_BONES]
        boxes = [names.index(bone) for bone, _, _ in write_gltf_characters.BODY]
        self.assertEqual([j[0] for j in joints[::24]], boxes)
        self.assertEqual({w for w in weights}, {(1.0, 0.0, 0.0, 0.0)})

    def test_every_triangle_faces_along_its_normal(self):
        document, read = self.character("goblin")
        primitive = document["meshes"][0]["primitives"][0]
        positions, normals = read(primitive["attributes"]["POSITION"]), \
            read(primitive["attributes"]["NORMAL"])
        indices = [i for (i,) in read(primitive["indices"])]
        for t in range(0, len(indices), 3):
            a, b, c = (positions[i] for i in indices[t:t + 3])
            u = [b[k] - a[k] for k in range(3)]
            v = [c[k] - a[k] for k in range(3)]
            cross = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                     u[0] * v[1] - u[1] * v[0])
            self.assertGreater(sum(n * c for n, c in zip(normals[indices[t]], cross)), 0)

    def test_the_body_stands_upright_on_its_origin_at_its_height(self):
        head = [name for name, _, _ in write_gltf_skin.CHARACTER_BONES].index("Bip01 Head")
        for name, (_, height) in write_gltf_characters.CHARACTERS.items():
            with self.subTest(name):
                document, read = self.character(name)
                self.assertEqual(document["nodes"][1]["name"], name)
                placed = []
                for mesh in document["meshes"]:
                    if mesh["name"].endswith("__naked"):
                        continue
                    attributes = mesh["primitives"][0]["attributes"]
                    placed += zip(read(attributes["POSITION"]), read(attributes["JOINTS_0"]))
                self.assertAlmostEqual(min(p[2] for p, _ in placed), 0.0, places=3)
                top, joints = max(placed, key=lambda entry: entry[0][2])
                self.assertAlmostEqual(top[2], height, places=3)
                self.assertEqual(joints[0], head, "the head is highest: the skeleton's Y went up")

    def test_the_knight_is_assembled_from_modules_of_the_equipment_slots_categories(self):
        document, read = self.character("knight")
        modular = document["nodes"][0]["extras"]["modular_skin"]
        self.assertEqual(document["skins"][modular["skin"]]["name"], "mesh")
        names = {c["name"]: [document["meshes"][m]["name"] for m in c["modules"]]
                 for c in modular["categories"]}
        self.assertEqual(names, {
            "MC_Torso": ["MC_Torso__placeholder", "MC_Torso__naked", "armor_leather"],
            "MC_Hands": ["MC_Hands__placeholder", "MC_Hands__naked", "gloves_leather"],
            "MC_Feet": ["MC_Feet__placeholder", "MC_Feet__naked", "boots_leather"],
            "MC_Head": ["MC_Head__placeholder", "MC_Head__naked", "helm_iron"]})
        # The knight's own clothes by default, in its colour, as a knight wearing nothing.
        self.assertEqual({c["default"] for c in modular["categories"]}, {1})
        steel = list(write_gltf_characters.CHARACTERS["knight"][0])
        for category in modular["categories"]:
            clothes = document["meshes"][category["modules"][1]]["primitives"][0]["material"]
            self.assertEqual(
                document["materials"][clothes]["pbrMetallicRoughness"]["baseColorFactor"], steel)
        # Each look covers every box once: 24 vertices a box.
        for look in (0, 1, 2):
            count = sum(document["accessors"][document["meshes"][c["modules"][look]]
                                              ["primitives"][0]["attributes"]["POSITION"]]
                        ["count"] for c in modular["categories"])
            self.assertEqual(count, 24 * len(write_gltf_characters.BODY))
        # The armour looks differ from the steel placeholder and from the bare skin.
        colours = [tuple(m["pbrMetallicRoughness"]["baseColorFactor"])
                   for m in document["materials"]]
        for category in modular["categories"]:
            looks = [colours[document["meshes"][m]["primitives"][0]["material"]]
                     for m in category["modules"]]
            self.assertEqual(len(set(looks)), 3, category["name"])

    def test_the_knights_armour_modules_are_the_sample_items_module_names(self):
        items = json.loads((pathlib.Path(__file__).resolve().parents[2] / "data" / "pydata" /
                            "loot_table.json").read_text(encoding="utf-8"))
        worn = {row["fields"].get("ModularModule")
                for row in items["tables"]["ItemTable"]}
        for _, _, module, _ in write_gltf_characters.MODULAR_CATEGORIES:
            self.assertIn(module, worn)

    def test_the_inverse_binds_take_the_upright_body_to_each_bones_frame(self):
        document, read = self.character("mage")
        binds = read(document["skins"][0]["inverseBindMatrices"])
        scale = write_gltf_characters.CHARACTERS["mage"][1] / write_gltf_characters.BODY_HEIGHT
        for bind, rest in zip(binds, write_gltf_characters.bone_rest_positions()):
            for offset in ((0.0, 0.0, 0.0), (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)):
                point = tuple(r + o for r, o in zip(rest, offset))
                local = transform(bind, write_gltf_characters.upright(point, scale))
                self.assertEqual([round(v, 4) for v in local], list(offset))
        self.assertEqual(write_gltf_characters.bone_rest_positions()[2], (0.0, 1.6, 0.0))

    def test_the_anchors_hang_from_their_bones(self):
        document, _ = self.character("knight")
        for anchor, (bone, _) in write_gltf_characters.ANCHORS.items():
            with self.subTest(anchor):
                index = next(i for i, n in enumerate(document["nodes"]) if n["name"] == anchor)
                parent = next(n for n in document["nodes"] if index in n.get("children", []))
                self.assertEqual(parent["name"], bone)

    def test_the_scene_compiler_takes_every_character(self):
        for name in list(write_gltf_characters.CHARACTERS) + list(write_gltf_characters.WEAPONS):
            with self.subTest(name):
                self.character(name)
                status, errors = self.run_main(write_bdae.main, self.root / (name + ".gltf"),
                                               self.root / (name + ".bdae"))
                self.assertEqual((status, errors), (0, ""))

    def test_an_unknown_character_is_refused(self):
        status, errors = self.run_main(write_gltf_characters.main, "dragon",
                                       self.root / "dragon.gltf")
        self.assertEqual(status, 1)
        self.assertIn("dragon: no such character or weapon", errors)
        self.assertFalse((self.root / "dragon.gltf").exists())
