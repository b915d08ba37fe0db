"""Tests of tools/bdae_materials.py through write_bdae.py: the effect and material records a
glTF material compiles to, and refused texture references."""

import json
import os
import shutil
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import write_bdae  # noqa: E402
import write_gltf_scene  # noqa: E402
from test_write_effects import StoredFile  # noqa: E402

ROOT_EFFECTS, ROOT_MATERIALS = 0x54, 0x5C
BLEND_BIT, CULL_BIT = 1 << 19, 1 << 20


class Stored(StoredFile):
    """Reads records of a compiled main file, libraries as lists of record offsets."""

    def library(self, offset, size):
        return [self.u32(offset + 4) + size * i for i in range(self.u32(offset))]


class BdaeMaterialsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.gltf = os.path.join(self.folder, "scene.gltf")
        self.assertEqual(write_gltf_scene.main([self.gltf]), 0)
        with open(self.gltf, encoding="utf-8") as handle:
            self.document = json.load(handle)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def compile(self, materials):
        self.document["materials"] = materials
        self.document["meshes"][0]["primitives"][0]["material"] = 0
        with open(self.gltf, "w", encoding="utf-8") as handle:
            json.dump(self.document, handle)
        return write_bdae.compile_scene(self.gltf)

    def test_each_kind_of_material_gets_its_program_states_and_values(self):
        texture = {"baseColorTexture": {"index": 0}}
        cases = [  # material, vertex, fragment, blend, cull, colour, image
            ({"name": "a", "pbrMetallicRoughness": dict(texture)}, "LitVS.glsl",
             "TexturedFS.glsl", False, True, (1.0,) * 4, 0),
            ({"name": "b", "pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.25, 1.0, 1.0]}},
             "LitVS.glsl", "VertexColorFS.glsl", False, True, (0.5, 0.25, 1.0, 1.0), None),
            ({"name": "c", "pbrMetallicRoughness": dict(texture), "alphaMode": "BLEND",
              "doubleSided": True, "extensions": {"KHR_materials_unlit": {}}},
             "LitVS.glsl", "TexturedFS.glsl", True, False, (1.0,) * 4, 0),
            ({"name": "d", "extensions": {"KHR_materials_unlit": {}}}, "LitVS.glsl",
             "VertexColorFS.glsl", False, True, (1.0,) * 4, None),
            # An emitter's particles are drawn with this one.
            ({"name": "e", "extensions": {"KHR_materials_unlit": {}}}, "LitVS.glsl",
             "VertexColorFS.glsl", False, True, (1.0,) * 4, None),
        ]
        self.document["nodes"].append(
            {"name": "motes", "extras": {"fnps_emitter": {"id": "motes", "materials": [4]}}})
        self.document["scenes"][0]["nodes"].append(len(self.document["nodes"]) - 1)
        self.document["extras"] = {"particles": {"fnps_emitters": [
            {"id": "motes", "render": "sprites"}]}}
        stored = Stored(self.compile([case[0] for case in cases]))
        root = stored.u32(0x20)
        effects = stored.library(root + ROOT_EFFECTS, 116)
        materials = stored.library(root + ROOT_MATERIALS, 36)
        for (material, vertex, fragment, blend, cull, colour, image), effect, record in zip(
                cases, effects, materials):
            with self.subTest(material["name"]):
                lit = "KHR_materials_unlit" not in material.get("extensions", {})
                # Each value under the one name both pipelines bind it by.
                values = {"DiffuseColor": colour}
                if image is not None:
                    values["texture0"] = image
                self.assertEqual(stored.string(effect), material["name"] + "-fx")
                self.assertEqual(stored.string(record + 0x0C), "#" + material["name"] + "-fx")
                technique = stored.library(effect + 32, 12)[0]
                passes = stored.library(technique + 4, 116)
                self.assertEqual(len(passes), 1)
                self.assertEqual(stored.string(passes[0] + 4), vertex)
                self.assertEqual(stored.string(passes[0] + 16), fragment)
                defines = "".join("#define %s\n" % name for name in (
                    ["UNLIT"] if "KHR_materials_unlit" in material.get("extensions", {}) else [])
                    + (["TEXTURED"] if "texture0" in values else [])
                    + (["VERTEX_COLOR"] if material["name"] == "e" else []))
                # Exactly these defines lead each code text.
                for code, prefix in ((stored.string(passes[0] + 12), defines),
                                     (stored.string(passes[0] + 24),
                                      "precision mediump float;\n" + defines)):
                    self.assertTrue(code.startswith(prefix), code[:60])
                    self.assertFalse(code[len(prefix):].startswith("#"), code[:60])
                states = stored.u32(passes[0] + 28 + 12)
                self.assertEqual((bool(states & BLEND_BIT), bool(states & CULL_BIT)), (blend, cull))
                # The fixed-function pass: one light when lit, one texture unit when textured,
                # and the same render states.
                fixed_technique = stored.library(effect + 8, 12)[0]
                fixed_pass = stored.library(fixed_technique + 4, 160)[0]
                self.assertEqual(stored.u32(fixed_pass + 4) >> 4 & 0xF, int(lit))
                self.assertEqual(stored.u32(fixed_pass + 8 + 64) >> 4, int(image is not None))
                self.assertEqual(stored.u32(fixed_pass + 76 + 12), states)
                # The programmable pass binds each value to its uniform; the fixed-function
                # pass the colour to its diffuse and, lit, its ambient colour, the image to its
                # texture.
                binds = [(stored.string(bind), stored.u32(bind + 8))
                         for bind in stored.library(passes[0] + 108, 12)]
                self.assertEqual(binds, [(name, i) for i, name in enumerate(values)])
                fixed_names = [stored.string(param)
                               for param in stored.library(effect + 8 + 8, 24)]
                fixed_binds = [(semantic, fixed_names[param]) for semantic, param in (
                    struct.unpack_from("<H6xH", stored.data, bind)
                    for bind in stored.library(fixed_pass + 152, 12))]
                self.assertEqual([bind for bind in fixed_binds if bind[1] in values],
                                 [(6, "DiffuseColor")] + ([(5, "DiffuseColor")] if lit else [])
                                 + ([(2, "texture0")] if image is not None else []))
                found = {}
                for param in stored.library(record + 0x10, 24):
                    kind, values_at = stored.u32(param + 8), stored.u32(param + 20)
                    self.assertEqual(stored.u32(stored.u32(param + 16)), 1)
                    found[stored.string(param)] = (
                        struct.unpack_from("<4f", stored.data, values_at) if kind == 7
                        else struct.unpack_from("<i", stored.data, values_at)[0])
                self.assertEqual(found, values)

    def test_a_material_light_becomes_a_light_parameter_default_and_value(self):
        stored = Stored(self.compile([{"name": "lit", "extras": {"light": "#lamp-light"},
                                       "pbrMetallicRoughness": {
                                           "baseColorTexture": {"index": 0},
                                           "baseColorFactor": [0.5, 0.25, 1.0, 1.0]}}]))
        root = stored.u32(0x20)
        effect = stored.library(root + ROOT_EFFECTS, 116)[0]
        lamp, colour, texture = stored.library(effect + 32 + 8, 24)
        # Light value type and whole-light semantic.
        self.assertEqual((stored.string(lamp), stored.u32(lamp + 4), stored.u32(lamp + 8)),
                         ("lamp", 17, 17))
        self.assertEqual(stored.string(stored.u32(lamp + 20)), "#lamp-light")
        # The pass's other values are declared too, the colour with the base colour as default.
        self.assertEqual((stored.string(colour), stored.u32(colour + 4)), ("DiffuseColor", 7))
        self.assertEqual(struct.unpack_from("<4f", stored.data, stored.u32(colour + 20)),
                         (0.5, 0.25, 1.0, 1.0))
        self.assertEqual((stored.string(texture), stored.u32(texture + 4)), ("texture0", 11))
        technique = stored.library(effect + 32, 12)[0]
        first_pass = stored.library(technique + 4, 116)[0]
        binds = [(stored.string(bind), stored.u32(bind + 8))
                 for bind in stored.library(first_pass + 108, 12)]
        self.assertEqual(binds, [("Light0Position", 0), ("Light0DiffuseColor", 0),
                                 ("DiffuseColor", 1), ("texture0", 2)])
        # The fixed-function pass takes every part of its light from the same parameter and
        # declares what else its states read beside it.
        fixed_params = stored.library(effect + 8 + 8, 24)
        self.assertEqual([(stored.string(param), stored.u32(param + 4))
                          for param in fixed_params[:3]],
                         [("lamp", 17), ("DiffuseColor", 7), ("texture0", 11)])
        fixed_technique = stored.library(effect + 8, 12)[0]
        fixed_pass = stored.library(fixed_technique + 4, 160)[0]
        fixed_binds = [struct.unpack_from("<HBBHHI", stored.data, bind)
                       for bind in stored.library(fixed_pass + 152, 12)]
        self.assertEqual([bind for bind in fixed_binds if bind[5] == 0],
                         [(semantic, 0, 0, 0, 0, 0) for semantic in range(18, 26)])
        material = stored.library(root + ROOT_MATERIALS, 36)[0]
        values = {stored.string(p): p for p in stored.library(material + 0x10, 24)}
        self.assertEqual(stored.u32(values["lamp"] + 8), 17)
        self.assertEqual(stored.string(stored.u32(values["lamp"] + 20)), "#lamp-light")
        with self.assertRaises(ValueError):
            self.compile([{"name": "bad", "extras": {"light": "lamp-light"}}])

    def test_a_colour_effect_material_names_the_games_effect_and_starts_unchanged(self):
        stored = Stored(self.compile([{"name": "CE_Glow_box",
                                       "extras": {"effect": "HV_ColorEffects"},
                                       "pbrMetallicRoughness": {
                                           "baseColorTexture": {"index": 0}}}]))
        root = stored.u32(0x20)
        effect = stored.library(root + ROOT_EFFECTS, 116)[0]
        material = stored.library(root + ROOT_MATERIALS, 36)[0]
        self.assertEqual(stored.string(effect), "HV_ColorEffects")
        self.assertEqual(stored.string(material + 0x0C), "#HV_ColorEffects")
        technique = stored.library(effect + 32, 12)[0]
        first_pass = stored.library(technique + 4, 116)[0]
        self.assertEqual(stored.string(first_pass + 16), "ColorEffectsFS.glsl")
        self.assertIn("Object_Saturation", stored.string(first_pass + 24))
        values = {}
        for param in stored.library(material + 0x10, 24):
            kind, at = stored.u32(param + 8), stored.u32(param + 20)
            count = {4: 1, 6: 3}.get(kind)
            if count is not None:
                values[stored.string(param)] = struct.unpack_from("<%df" % count, stored.data, at)
        self.assertEqual(values, {"Object_Color": (1.0, 1.0, 1.0), "Object_Saturation": (1.0,),
                                  "Object_Alpha": (1.0,)})
        for extras in ({"effect": "HV_Xray"}, {"effect": "HV_ColorEffects", "light": "#l"}):
            with self.subTest(extras=extras), self.assertRaises(ValueError):
                self.compile([{"name": "bad", "extras": extras}])

    def test_a_fogged_material_reads_the_fog_in_both_profiles(self):
        cases = [  # fog, defines after the material's own, fixed-function fog mode
            (None, "", 0),
            ("linear", "#define FOG\n", 1),
            ("exp", "#define FOG\n#define FOG_EXP\n", 2),
        ]
        for fog, defines, mode in cases:
            with self.subTest(fog=fog):
                material = {"name": "m", "extensions": {"KHR_materials_unlit": {}}}
                if fog is not None:
                    material["extras"] = {"fog": fog}
                stored = Stored(self.compile([material]))
                effect = stored.library(stored.u32(0x20) + ROOT_EFFECTS, 116)[0]
                technique = stored.library(effect + 32, 12)[0]
                first_pass = stored.library(technique + 4, 116)[0]
                # Exactly these defines lead each code text.
                for code, prefix in ((stored.string(first_pass + 12), ""),
                                     (stored.string(first_pass + 24),
                                      "precision mediump float;\n")):
                    prefix += "#define UNLIT\n" + defines
                    self.assertTrue(code.startswith(prefix), code[:60])
                    self.assertFalse(code[len(prefix):].startswith("#"), code[:60])
                fixed_technique = stored.library(effect + 8, 12)[0]
                fixed_pass = stored.library(fixed_technique + 4, 160)[0]
                self.assertEqual(stored.u32(fixed_pass + 4) >> 12 & 3, mode)
        for extras in ({"fog": "thick"}, {"fog": "linear", "effect": "HV_ColorEffects"}):
            with self.subTest(extras=extras), self.assertRaises(ValueError):
                self.compile([{"name": "bad", "extras": extras}])

    def test_a_missing_texture_or_image_is_refused(self):
        for reference, textures in (({"index": 3}, [{"source": 0}]), ({"index": 0},
                                                                       [{"source": 5}])):
            with self.subTest(reference=reference, textures=textures):
                self.document["textures"] = textures
                with self.assertRaises(ValueError):
                    self.compile([{"pbrMetallicRoughness": {"baseColorTexture": reference}}])


if __name__ == "__main__":
    unittest.main()
