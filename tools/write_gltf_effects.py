#!/usr/bin/env python3
"""Writes the sample bundle's visual-effect scenes as glTF 2.0 (.gltf with a .bin buffer).

Each effect is one unlit, brightly coloured box under one animated node with a single clip
"play" that the effect manager loops:
  spark   hit sparks: a small orange burst growing from nothing, 0.3 s
  portal  a violet portal turning a quarter turn about the vertical, 1 s, meant to loop
  glow    the level-up glow: a pale gold column rising and growing around the hero, 0.8 s
Sizes are in world units, where a hero is 180 units tall.
"""

import argparse
import math
import sys

from write_gltf_scene import BufferBuilder, box_mesh, write_reporting

# Per effect: (colour, box edge, clip seconds, (glTF path, first value, last value)).
TURNED = (0.0, math.sin(math.pi / 4), 0.0, math.cos(math.pi / 4))
EFFECTS = {
    "spark": ((1.0, 0.55, 0.05, 1.0), 60.0, 0.3,
              ("scale", (0.05, 0.05, 0.05), (1.0, 1.0, 1.0))),
    "portal": ((0.6, 0.2, 1.0, 1.0), 120.0, 1.0,
               ("rotation", (0.0, 0.0, 0.0, 1.0), TURNED)),
    "glow": ((1.0, 0.95, 0.55, 1.0), 150.0, 0.8,
             ("scale", (0.5, 0.5, 0.5), (1.0, 1.5, 1.0))),
}


def effect_document(buffers, effect):
    """The glTF document of an effect of EFFECTS: one node, one clip "play"."""
    colour, size, seconds, (path, first, last) = EFFECTS[effect]
    times = buffers.add([(0.0,), (seconds,)], "f", 5126, "SCALAR", bounds=True)
    kind = "VEC4" if len(first) == 4 else "VEC3"
    values = buffers.add([first, last], "f", 5126, kind)
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_effects.py"},
        "extensionsUsed": ["KHR_materials_unlit"],
        "scene": 0,
        "scenes": [{"name": effect, "nodes": [0]}],
        "nodes": [{"name": effect, "mesh": 0}],
        "meshes": [{"name": effect, "primitives": [box_mesh(buffers, size)]}],
        "materials": [{"name": effect + "_material", "doubleSided": True,
                       "extensions": {"KHR_materials_unlit": {}},
                       "pbrMetallicRoughness": {"baseColorFactor": list(colour)}}],
        "animations": [{"name": "play", "samplers": [{"input": times, "output": values}],
                        "channels": [{"sampler": 0, "target": {"node": 0, "path": path}}]}],
    }


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("effect", help="the effect to write: " + ", ".join(sorted(EFFECTS)))
    parser.add_argument("output", help="the .gltf (with a .bin beside it) to write")
    args = parser.parse_args(argv)
    if args.effect not in EFFECTS:
        print("%s: no such effect (known: %s)" % (args.effect, ", ".join(sorted(EFFECTS))),
              file=sys.stderr)
        return 1
    buffers = BufferBuilder()
    return write_reporting(effect_document(buffers, args.effect), buffers, args.output)


if __name__ == "__main__":
    sys.exit(main())
