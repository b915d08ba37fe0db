#!/usr/bin/env python3
"""Compiles a JSON description of effects into an effects-only binary scene file (.bdae).

The description names, per effect, its parameters and its techniques of passes; each pass
names its GLSL vertex and fragment code files (read from --shader-dir and stored by name and
text in the OpenGL ES 2.0 profile), its render states and its binds. The fixed-function
profile gets the same techniques and render states with no parameters, so that its builder
binds the fixed-function parameters on its own. A pass without code files gets none (the
engine draws it with the pink wireframe). Materials name an effect of the same file by id, or
an effect of another scene file by file name and URL ("#" and the effect id).

    {"fragment_prefix": "...",
     "effects": [{"id": "...", "params": [{"name": "texture0", "type": "sampler2D"}],
                  "techniques": [{"name": "default", "passes": [
                      {"vertex": "TexturedVS.glsl", "fragment": "TexturedFS.glsl",
                       "blend": ["SRC_ALPHA", "ONE_MINUS_SRC_ALPHA"], "depth": false,
                       "cull": false, "binds": [{"symbol": "texture0", "param": 0}]}]}]}],
     "materials": [{"id": "m", "effect": "..."},
                   {"id": "n", "effect_file": "other.bdae", "effect_url": "#fx"}]}
"""

import argparse
import json
import os
import struct
import sys

from write_bdae import ROOT_SIZE, VERSION, ImageWriter, Ref

EFFECT_SIZE = 116
TECHNIQUE_SIZE = 12
PASS_GLES_SIZE = 160
PASS_GLES2_SIZE = 116
NEWPARAM_SIZE = 24
BIND_SIZE = 12
# Offsets in the root record and in an effect's two profile sections.
ROOT_EFFECTS = 0x54
ROOT_MATERIALS = 0x5C
MATERIAL_SIZE = 36
GLES_SECTION = 8
GLES2_SECTION = 32
# Offsets of the render-state block in the two pass records.
GLES_STATES = 76
GLES2_STATES = 28
GLES_BINDS = 152
GLES2_BINDS = 108

PARAM_TYPES = ["int", "int2", "int3", "int4", "float", "float2", "float3", "float4",
               "float2x2", "float3x3", "float4x4", "sampler2D", "sampler3D", "samplerCube",
               "samplerRect", "color", "colorf", "light", "surface", "url", "technique"]
BLEND_FACTORS = ["ZERO", "ONE", "SRC_COLOR", "ONE_MINUS_SRC_COLOR", "SRC_ALPHA",
                 "ONE_MINUS_SRC_ALPHA", "DST_COLOR", "ONE_MINUS_DST_COLOR", "DST_ALPHA",
                 "ONE_MINUS_DST_ALPHA", "CONSTANT_COLOR", "ONE_MINUS_CONSTANT_COLOR",
                 "CONSTANT_ALPHA", "ONE_MINUS_CONSTANT_ALPHA", "SRC_ALPHA_SATURATE"]
UNKNOWN_SEMANTIC = 255
COMPARE_LESS_OR_EQUAL = 3
COMPARE_ALWAYS = 7
POLYGON_LINE = 1


class EffectError(Exception):
    """A description the compiler cannot write."""


def render_states(description, where):
    """The 60-byte render-state block of a pass description."""
    blend = description.get("blend")
    try:
        source, destination = ((BLEND_FACTORS.index(blend[0]), BLEND_FACTORS.index(blend[1]))
                               if blend else (1, 0))
    except (ValueError, IndexError, TypeError):
        raise EffectError("%s: unknown blend factors %r" % (where, blend))
    depth = description.get("depth", True)
    line = description.get("wireframe", False)
    word_a = COMPARE_ALWAYS << 18
    word_b = COMPARE_LESS_OR_EQUAL << 12
    if line:
        word_b |= (POLYGON_LINE << 15) | (POLYGON_LINE << 17)
    word_b |= (1 << 19) if blend else 0
    word_b |= (1 << 20) if description.get("cull", True) else 0
    word_b |= ((1 << 22) | (1 << 23)) if depth else 0
    block = bytearray(60)
    struct.pack_into("<BBBB", block, 0, source | (destination << 4), 0, 0, 0xFF)
    struct.pack_into("<III", block, 8, word_a, word_b, 0)
    struct.pack_into("<5f", block, 40, 1.0, 1.0, 0.0, 0.0, 1.0)
    return bytes(block)


class EffectCompiler:
    """Writes the effect library of a description through an ImageWriter."""

    def __init__(self, description, shader_dir, writer):
        self.description, self.shader_dir, self.w = description, shader_dir, writer
        self.prefix = description.get("fragment_prefix", "")

    def code(self, name, prefix=""):
        path = os.path.join(self.shader_dir, name)
        with open(path, encoding="utf-8") as handle:
            return prefix + handle.read()

    def compile(self):
        w = self.w
        root = w.alloc(ROOT_SIZE)
        w.string_pointer(root, VERSION)
        effects = self.description.get("effects", [])
        materials = self.description.get("materials", [])
        if not isinstance(effects, list) or not isinstance(materials, list) or not (
                effects or materials):
            raise EffectError("the description has no effects")
        first = w.library(root + ROOT_EFFECTS, effects, EFFECT_SIZE)
        for i, effect in enumerate(effects):
            self.effect(first + EFFECT_SIZE * i, effect)
        ids = [effect.get("id") for effect in effects]
        first = w.library(root + ROOT_MATERIALS, materials, MATERIAL_SIZE)
        for i, material in enumerate(materials):
            self.material(first + MATERIAL_SIZE * i, material, ids)
        return Ref("main", root)

    def material(self, record, material, ids):
        w = self.w
        if not material.get("id"):
            raise EffectError("a material has no id")
        w.string_pointer(record, material["id"])
        if "effect_file" in material:
            w.string_pointer(record + 8, material["effect_file"])
            w.string_pointer(record + 12, material.get("effect_url", ""))
            w.s32(record + 24, -1)
            return
        if material.get("effect") not in ids:
            raise EffectError("material %s names no effect of this file" % material["id"])
        w.string_pointer(record + 12, "#" + material["effect"])
        w.s32(record + 24, ids.index(material["effect"]))

    def effect(self, record, effect):
        w = self.w
        effect_id = effect.get("id")
        if not effect_id:
            raise EffectError("an effect has no id")
        w.string_pointer(record, effect_id)
        params = effect.get("params", [])
        techniques = effect.get("techniques", [])
        self.params(record + GLES2_SECTION + 8, params, effect_id)
        for section, programmable in ((GLES_SECTION, False), (GLES2_SECTION, True)):
            first = w.library(record + section, techniques, TECHNIQUE_SIZE)
            for i, technique in enumerate(techniques):
                self.technique(first + TECHNIQUE_SIZE * i, technique, programmable,
                               "%s/%s" % (effect_id, technique.get("name")), len(params))

    def params(self, offset, params, where):
        w = self.w
        first = w.library(offset, params, NEWPARAM_SIZE)
        for i, param in enumerate(params):
            record = first + NEWPARAM_SIZE * i
            if param.get("type") not in PARAM_TYPES or not param.get("name"):
                raise EffectError("%s: parameter %r needs a name and a known type" % (where, param))
            w.string_pointer(record, param["name"])
            w.u32(record + 4, PARAM_TYPES.index(param["type"]), param.get("semantic",
                                                                          UNKNOWN_SEMANTIC))
            dimensions = w.alloc(4)
            w.u32(dimensions, 1)
            w.s32(record + 12, 1)
            w.point(record + 16, dimensions)
            # Samplers hold one image index word: none (-1).
            values = w.alloc(4)
            w.s32(values, -1)
            w.point(record + 20, values)

    def technique(self, record, technique, programmable, where, param_count):
        w = self.w
        if not technique.get("name"):
            raise EffectError("%s: a technique has no name" % where)
        w.string_pointer(record, technique["name"])
        passes = technique.get("passes", [])
        size = PASS_GLES2_SIZE if programmable else PASS_GLES_SIZE
        first = w.library(record + 4, passes, size)
        for i, description in enumerate(passes):
            pass_record = first + size * i
            states = render_states(description, where)
            if programmable:
                self.gles2_pass(pass_record, description, where, param_count)
                w.main[pass_record + GLES2_STATES:pass_record + GLES2_STATES + 60] = states
            else:
                w.main[pass_record + GLES_STATES:pass_record + GLES_STATES + 60] = states

    def gles2_pass(self, record, description, where, param_count):
        w = self.w
        vertex, fragment = description.get("vertex"), description.get("fragment")
        if vertex and fragment:
            w.string_pointer(record + 4, vertex)
            w.string_pointer(record + 12, self.code(vertex))
            w.string_pointer(record + 16, fragment)
            w.string_pointer(record + 24, self.code(fragment, self.prefix))
        binds = description.get("binds", [])
        first = w.library(record + GLES2_BINDS, binds, BIND_SIZE)
        for i, bind in enumerate(binds):
            entry = first + BIND_SIZE * i
            param = bind.get("param")
            if not bind.get("symbol") or not isinstance(param, int) or not 0 <= param < param_count:
                raise EffectError("%s: bind %r needs a symbol and a parameter index" % (where, bind))
            w.string_pointer(entry, bind["symbol"])
            w.u32(entry + 8, param)


def compile_effects(description, shader_dir):
    """Returns the bytes of the effects file of description (a parsed JSON object)."""
    writer = ImageWriter(0, {}, False)
    root = EffectCompiler(description, shader_dir, writer).compile()
    return writer.build(root, None, False)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source", help="the JSON description of the effects")
    parser.add_argument("output", help="the .bdae file to write")
    parser.add_argument("--shader-dir", required=True, help="the folder of the GLSL code files")
    args = parser.parse_args(argv)
    try:
        with open(args.source, encoding="utf-8") as handle:
            description = json.load(handle)
        data = compile_effects(description, args.shader_dir)
    except (EffectError, OSError, ValueError, AttributeError) as error:
        print("%s: %s" % (args.source, error), file=sys.stderr)
        return 1
    with open(args.output, "wb") as handle:
        handle.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
