"""Tests of tools/write_effects.py: the built-in effects file as the engine reads it (effect
library, profile sections, passes with code and render states, binds) and refused input."""

import io
import json
import os
import shutil
import struct
import sys
import tempfile
import unittest
from contextlib import redirect_stderr

TOOLS = os.path.join(os.path.dirname(__file__), "..", "..", "tools")
sys.path.insert(0, TOOLS)

import write_effects  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
DESCRIPTION = os.path.join(ROOT, "data", "effects", "DefaultEffects.json")
SHADERS = os.path.join(ROOT, "lib", "ferrix", "shaders")
TYPE_NAMES = [
    "Unlit Non Textured", "Unlit Non Textured Blend", "Unlit Non Textured Blend Material Color",
    "Unlit Non Textured No Depth", "Unlit Non Textured Blend No Depth", "Unlit Textured Blend",
    "Unlit Textured Blend No Depth", "Unlit Textured Additive Blend No Depth No Culling",
    "Unlit Textured Blend Texture Alpha No Culling",
    "Unlit Textured Blend Texture Alpha No Culling No Depth", "Unlit Textured No Depth",
    "Unlit Cube Map No Depth", "Unlit Textured Blend Color Filter", "Unlit Multi Textured Blend",
    "Unlit Two Texture Lerp No Matrices", "Force Commit Texture"]


class StoredFile:
    """Reads records of a written main file (address base 0: a word is a file offset)."""

    def __init__(self, data):
        self.data = data

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def string(self, offset):
        target = self.u32(offset)
        return self.data[target:self.data.index(b"\0", target)].decode() if target else None

    def effects(self):
        root = self.u32(0x20)
        count, first = self.u32(root + 0x54), self.u32(root + 0x58)
        return {self.string(first + 116 * i): first + 116 * i for i in range(count)}


class WriteEffectsTest(unittest.TestCase):
    def setUp(self):
        with open(DESCRIPTION, encoding="utf-8") as handle:
            self.description = json.load(handle)
        self.stored = StoredFile(write_effects.compile_effects(self.description, SHADERS))

    def first_pass(self, effect, section, size):
        technique = self.stored.u32(effect + section + 4)
        self.assertEqual(self.stored.u32(technique + 4), 1)
        return self.stored.u32(technique + 8)

    def test_every_built_in_type_has_its_effect(self):
        self.assertEqual(sorted(self.stored.effects()), sorted(TYPE_NAMES))

    def test_passes_carry_code_render_states_and_binds(self):
        effect = self.stored.effects()["Unlit Textured Additive Blend No Depth No Culling"]
        gles2 = self.first_pass(effect, 32, 116)
        self.assertEqual(self.stored.string(gles2 + 4), "TexturedVS.glsl")
        with open(os.path.join(SHADERS, "TexturedFS.glsl"), encoding="utf-8") as handle:
            self.assertEqual(self.stored.string(gles2 + 24),
                             "precision mediump float;\n" + handle.read())
        for block in (gles2 + 28, self.first_pass(effect, 8, 160) + 76):
            # Source alpha, destination one; blending on, culling and depth off.
            self.assertEqual(self.stored.data[block], 4 | (1 << 4))
            word_b = self.stored.u32(block + 12)
            self.assertEqual((word_b >> 19) & 0x1F, 0b00001)
            self.assertEqual((word_b >> 12) & 7, 3)
        binds, first = self.stored.u32(gles2 + 108), self.stored.u32(gles2 + 112)
        self.assertEqual(binds, 1)
        self.assertEqual(self.stored.string(first), "texture0")
        self.assertEqual(self.stored.u32(first + 8), 0)
        # The parameter the bind names, a 2D sampler of one element.
        params = self.stored.u32(effect + 44)
        self.assertEqual(self.stored.string(params), "texture")
        self.assertEqual(self.stored.u32(params + 4), 11)
        self.assertEqual(self.stored.u32(self.stored.u32(params + 16)), 1)

    def test_a_pass_without_code_has_no_shader(self):
        effect = self.stored.effects()["Force Commit Texture"]
        technique = self.stored.u32(effect + 36) + 12
        self.assertEqual(self.stored.string(technique), "3D")
        first_pass = self.stored.u32(technique + 8)
        self.assertIsNone(self.stored.string(first_pass + 4))
        self.assertEqual((self.stored.u32(first_pass + 28 + 12) >> 15) & 0xF, 0b0101)

    def test_fixed_function_passes_carry_pipeline_states_and_binds(self):
        effects = self.stored.effects()
        lerp = self.first_pass(effects["Unlit Two Texture Lerp No Matrices"], 8, 160)
        # Smooth shading, no lights; two units: replace, then interpolate by the vertex alpha.
        self.assertEqual(self.stored.u32(lerp + 4), 1 << 2)
        envs = [struct.unpack_from("<IIff", self.stored.data, lerp + 8 + 16 * unit)
                for unit in range(4)]
        self.assertEqual(envs[0], (1, 0x5862A000, 1.0, 1.0))
        # Interpolate (texture, previous, primary alpha) on RGB, replace (previous) on alpha:
        # the unit reads its texture, not the constant colour.
        self.assertEqual(envs[1][:2], (5, 0x5AE2A80C))
        self.assertEqual(envs[2], (0, 0x5862A000, 1.0, 1.0))
        self.assertEqual((self.stored.u32(lerp + 8 + 64) >> 4) & 7, 2)
        # Semantic, effect parameter, stage 0, occurrence, parameter: the two textures as
        # described, then what the states read beside them, each from a parameter of its own.
        binds, first = self.stored.u32(lerp + 152), self.stored.u32(lerp + 156)
        self.assertEqual([struct.unpack_from("<HBBHHI", self.stored.data, first + 12 * i)
                          for i in range(binds)],
                         [(2, 0, 0, 0, 0, 0), (2, 0, 0, 1, 0, 1), (6, 0, 0, 0, 0, 2),
                          (3, 0, 0, 0, 0, 3), (3, 0, 0, 1, 0, 4)])
        params = self.params(effects["Unlit Two Texture Lerp No Matrices"], 8)
        self.assertEqual([name for name, _, _ in params],
                         ["texture0", "texture1", "Diffuse Color", "Texture Matrix0",
                          "Texture Matrix1"])
        # A 2D sampler without image, then white and the identity as the pipeline starts.
        self.assertEqual(params[1][1:], (11, struct.pack("<i", -1)))
        self.assertEqual(params[2][1:], (7, struct.pack("<4f", 1, 1, 1, 1)))
        self.assertEqual(params[3][1:], (10, struct.pack("<16f", *[float(i % 5 == 0)
                                                                    for i in range(16)])))
        # Only the techniques with fixed-function states are in that profile.
        self.assertEqual(self.stored.u32(effects["Unlit Cube Map No Depth"] + 8), 0)
        force = effects["Force Commit Texture"]
        self.assertEqual(self.stored.u32(force + 8), 1)
        self.assertEqual(self.stored.string(self.stored.u32(force + 12)), "2D")
        # The cube map sampler no fixed-function pass reads is left out of that profile.
        self.assertEqual([name for name, _, _ in self.params(force, 8)],
                         ["texture2D", "Diffuse Color", "Texture Matrix0"])
        self.assertEqual(len(self.params(force, 32)), 2)

    def params(self, effect, section):
        """(name, value type, value bytes) of each parameter of an effect's profile section."""
        count, first = self.stored.u32(effect + section + 8), self.stored.u32(effect + section + 12)
        sizes = {7: 16, 10: 64}
        return [(self.stored.string(entry), self.stored.u32(entry + 4),
                 self.stored.data[self.stored.u32(entry + 20):][:sizes.get(
                     self.stored.u32(entry + 4), 4)])
                for entry in (first + 24 * i for i in range(count))]

    def test_shadow_volume_passes_carry_stencil_states(self):
        with open(os.path.join(ROOT, "data", "effects", "ShadowVolume.json"),
                  encoding="utf-8") as handle:
            stored = StoredFile(write_effects.compile_effects(json.load(handle), SHADERS))
        effect = stored.effects()["ShadowVolume"]
        count, first = stored.u32(effect + 32), stored.u32(effect + 36)
        techniques = {stored.string(first + 12 * i): stored.u32(first + 12 * i + 8)
                      for i in range(count)}
        # Depth-fail second pass: back faces culled, decrement-wrap where the depth test fails,
        # depth test on without writes, stencil test on.
        block = techniques["DepthFailSecondPass"] + 28
        word_a, word_b, word_c = struct.unpack_from("<III", stored.data, block + 8)
        self.assertEqual((word_a >> 18) & 7, 7)
        self.assertEqual([(word_a >> shift) & 7 for shift in (21, 24, 27)], [0, 6, 0])
        self.assertEqual(word_a >> 30, 0)
        self.assertEqual((word_b >> 22) & 3, 0b01)
        self.assertEqual(word_c & 1, 1)
        # The shadowed zone: where the stencil is not 0, reference 0 and mask 255.
        block = techniques["DrawShadowZone"] + 28
        self.assertEqual(stored.data[block + 2:block + 4], bytes([0, 255]))
        self.assertEqual((stored.u32(block + 8) >> 18) & 7, 5)

    def test_refused_descriptions(self):
        cases = [
            ({"effects": []}, "no effects"),
            ({"effects": [{"id": "e", "params": [{"name": "p", "type": "float9"}]}]},
             "known type"),
            ({"effects": [{"id": "e", "techniques": [{"name": "t", "passes": [
                {"blend": ["SRC_ALPHA", "NOPE"]}]}]}]}, "blend factors"),
            ({"effects": [{"id": "e", "techniques": [{"name": "t", "passes": [
                {"vertex": "TexturedVS.glsl", "fragment": "TexturedFS.glsl",
                 "binds": [{"symbol": "texture0", "param": 0}]}]}]}]}, "parameter index"),
            ({"effects": [{"id": "e", "techniques": [{"name": "t", "passes": [
                {"fixed": {"units": 1, "texenv": [{"mode": "GLOW"}]}}]}]}]},
             "texture environment"),
            ({"effects": [{"id": "e", "techniques": [{"name": "t", "passes": [
                {"fixed": {"units": 5}}]}]}]}, "0-4 units"),
            ({"effects": [{"id": "e", "techniques": [{"name": "t", "passes": [
                {"stencil": {"zpass": "BOUNCE"}}]}]}]}, "stencil operation"),
            ({"effects": [{"id": "e", "techniques": [{"name": "t", "passes": [
                {"stencil": {"ref": 300}}]}]}]}, "0-255"),
            ({"effects": [{"id": "e", "params": [
                {"name": "tint", "type": "float4", "value": [1, 0, 0]}]}]}, "4 numbers"),
            ({"effects": [{"id": "e", "params": [{"name": "tint", "type": "float4"}],
                           "techniques": [{"name": "t", "passes": [{"fixed": {
                               "lights": 1,
                               "binds": [{"semantic": "Light Position", "param": 0}]}}]}]}]},
             "light parameter"),
            ({"effects": [{"id": "e", "techniques": [{"name": "t", "passes": [
                {"fog": "THICK"}]}]}]}, "unknown fog"),
        ]
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        for description, message in cases:
            with self.subTest(message=message):
                source = os.path.join(folder, "effects.json")
                with open(source, "w", encoding="utf-8") as handle:
                    json.dump(description, handle)
                errors = io.StringIO()
                with redirect_stderr(errors):
                    code = write_effects.main([source, os.path.join(folder, "out.bdae"),
                                               "--shader-dir", SHADERS])
                self.assertEqual(code, 1)
                self.assertIn(message, errors.getvalue())
                self.assertIn("effects.json", errors.getvalue())


if __name__ == "__main__":
    unittest.main()
