#!/usr/bin/env python3
"""Writes the item drops' scene as glTF 2.0 (.gltf with a .bin buffer): one node per drop model,
each a box in the game's units with its own coloured material, resting on the ground at the
origin. A drop takes the node its audio-visual row names (node "<model>-node", the id the game
looks a model up by); "dummy_itemdrop_bag" is the model of a drop whose row is missing.
"""

import argparse
import sys

from write_gltf_scene import BufferBuilder, box_mesh, write_reporting

# Model name -> (edge of its box in world units, base colour).
MODELS = {
    "dummy_itemdrop_bag": (40.0, (0.55, 0.4, 0.25, 1.0)),
    "itemdrop_bag": (40.0, (0.6, 0.45, 0.25, 1.0)),
    "itemdrop_gold": (30.0, (0.95, 0.8, 0.2, 1.0)),
    "itemdrop_potion": (25.0, (0.8, 0.15, 0.2, 1.0)),
    "itemdrop_weapon": (50.0, (0.7, 0.7, 0.75, 1.0)),
}


def document(buffers):
    """The glTF document holding every model of MODELS."""
    nodes, meshes, materials = [], [], []
    for index, (name, (size, colour)) in enumerate(MODELS.items()):
        primitive = box_mesh(buffers, size)
        primitive["material"] = index
        materials.append({"name": name + "_material",
                          "pbrMetallicRoughness": {"baseColorFactor": list(colour)}})
        meshes.append({"name": name, "primitives": [primitive]})
        nodes.append({"name": name + "-node", "mesh": index,
                      "translation": [0.0, 0.0, size / 2.0]})
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_itemdrops.py"},
        "scene": 0,
        "scenes": [{"name": "itemdrops", "nodes": list(range(len(nodes)))}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": materials,
    }


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the .gltf (with a .bin beside it) to write")
    args = parser.parse_args(argv)
    buffers = BufferBuilder()
    return write_reporting(document(buffers), buffers, args.output)


if __name__ == "__main__":
    sys.exit(main())
