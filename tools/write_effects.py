#!/usr/bin/env python3
"""Compiles a JSON description of effects into an effects-only binary scene file (.bdae).

The description lists effects as bdae_effects.py describes them (code files read from
--shader-dir; the fragment prefix goes before every fragment code file). Materials name an effect of the same file by id, or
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
import sys

from bdae_effects import EFFECT_SIZE, EffectError, EffectWriter
from json_fields import field
from write_bdae import ROOT_SIZE, VERSION, ImageWriter, Ref

# Offsets in the root record; the size of a material record.
ROOT_EFFECTS = 0x54
ROOT_MATERIALS = 0x5C
MATERIAL_SIZE = 36


class EffectCompiler:
    """Writes the effect library of a description through an ImageWriter."""

    def __init__(self, description, shader_dir, writer):
        self.description, self.w = description, writer
        prefix = field(description, "fragment_prefix", str, "", "the description")
        self.effects = EffectWriter(writer, shader_dir, prefix)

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
            self.effects.effect(first + EFFECT_SIZE * i, effect)
        ids = [effect["id"] for effect in effects]
        first = w.library(root + ROOT_MATERIALS, materials, MATERIAL_SIZE)
        for i, material in enumerate(materials):
            self.material(first + MATERIAL_SIZE * i, material, ids)
        return Ref("main", root)

    def material(self, record, material, ids):
        w = self.w
        for key in ("id", "effect_file", "effect_url", "effect"):
            field(material, key, str, "", "material %s" % (
                material.get("id") if isinstance(material, dict) else None))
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
