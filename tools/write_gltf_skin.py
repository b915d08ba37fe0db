#!/usr/bin/env python3
"""Writes the sample bundle's skinned and morphing meshes as glTF 2.0 (.gltf with a .bin, or
one .glb).

The document: a vertical bar "bar" (x from -0.25 to 0.25, y from 0 to 3 in rows of 0.5, facing
+Z) skinned by the joint chain "root" (world y 0), "mid" (y 1) and "tip" (y 2); rows up to 0.5
follow the root alone, row 1 is shared by root and mid, row 1.5 follows mid, row 2 mid and tip,
rows 2.5 and 3 the tip. Beside it the quad "blob" (x 2 to 3, y 0 to 1) with two morph
targets: "raise" lifts the top edge by 1, "widen" moves the right edge by 1 in x; both weigh 0
by default. With --influences 5 the bar's first vertex carries five influences (JOINTS_1 and
WEIGHTS_1), for the compiler's trimming.
"""

import argparse
import sys

import write_gltf_scene

ROWS = [0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0]
HALF_WIDTH = 0.25
# Row -> (joints, weights) of its vertices.
ROW_INFLUENCES = {0.0: ((0, 0, 0, 0), (1, 0, 0, 0)), 0.5: ((0, 0, 0, 0), (1, 0, 0, 0)),
                  1.0: ((0, 1, 0, 0), (0.5, 0.5, 0, 0)), 1.5: ((1, 0, 0, 0), (1, 0, 0, 0)),
                  2.0: ((1, 2, 0, 0), (0.5, 0.5, 0, 0)), 2.5: ((2, 0, 0, 0), (1, 0, 0, 0)),
                  3.0: ((2, 0, 0, 0), (1, 0, 0, 0))}
JOINT_HEIGHTS = [0.0, 1.0, 2.0]


def bar_primitive(buffers, influences):
    positions, normals, joints, weights, indices = [], [], [], [], []
    for row, y in enumerate(ROWS):
        for x in (-HALF_WIDTH, HALF_WIDTH):
            positions.append((x, y, 0.0))
            normals.append((0.0, 0.0, 1.0))
            joints.append(ROW_INFLUENCES[y][0])
            weights.append(tuple(float(w) for w in ROW_INFLUENCES[y][1]))
        if row:
            a = 2 * (row - 1)
            indices += [a, a + 1, a + 3, a, a + 3, a + 2]
    attributes = {
        "POSITION": buffers.add(positions, "f", 5126, "VEC3", 34962, bounds=True),
        "NORMAL": buffers.add(normals, "f", 5126, "VEC3", 34962),
    }
    if influences > 4:
        joints[0], weights[0] = (0, 1, 2, 0), (0.3, 0.25, 0.2, 0.15)
        attributes["JOINTS_1"] = buffers.add([(1, 0, 0, 0)] + [(0, 0, 0, 0)] * (len(joints) - 1),
                                             "B", 5121, "VEC4")
        attributes["WEIGHTS_1"] = buffers.add([(0.1, 0.0, 0.0, 0.0)] +
                                              [(0.0, 0.0, 0.0, 0.0)] * (len(joints) - 1),
                                              "f", 5126, "VEC4")
    attributes["JOINTS_0"] = buffers.add(joints, "B", 5121, "VEC4")
    attributes["WEIGHTS_0"] = buffers.add(weights, "f", 5126, "VEC4")
    return {"attributes": attributes, "material": 0,
            "indices": buffers.add(indices, "H", 5123, "SCALAR", 34963)}


def blob_primitive(buffers):
    positions = [(2.0, 0.0, 0.0), (3.0, 0.0, 0.0), (2.0, 1.0, 0.0), (3.0, 1.0, 0.0)]
    normal = [(0.0, 0.0, 1.0)] * 4
    zero = (0.0, 0.0, 0.0)
    raise_top = [zero, zero, (0.0, 1.0, 0.0), (0.0, 1.0, 0.0)]
    widen = [zero, (1.0, 0.0, 0.0), zero, (1.0, 0.0, 0.0)]
    return {
        "attributes": {
            "POSITION": buffers.add(positions, "f", 5126, "VEC3", 34962, bounds=True),
            "NORMAL": buffers.add(normal, "f", 5126, "VEC3", 34962),
        },
        "targets": [{"POSITION": buffers.add(raise_top, "f", 5126, "VEC3", bounds=True)},
                    {"POSITION": buffers.add(widen, "f", 5126, "VEC3", bounds=True)}],
        "material": 0,
        "indices": buffers.add([0, 1, 3, 0, 3, 2], "H", 5123, "SCALAR", 34963),
    }


def skin_document(buffers, influences=4):
    inverse_binds = [(1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, -y, 0.0,
                      1.0) for y in JOINT_HEIGHTS]
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_skin.py"},
        "scene": 0,
        "scenes": [{"name": "skinned", "nodes": [0, 1, 4]}],
        "nodes": [
            {"name": "bar", "mesh": 0, "skin": 0},
            {"name": "root", "children": [2]},
            {"name": "mid", "translation": [0.0, 1.0, 0.0], "children": [3]},
            {"name": "tip", "translation": [0.0, 1.0, 0.0]},
            {"name": "blob", "mesh": 1},
        ],
        "meshes": [{"name": "bar", "primitives": [bar_primitive(buffers, influences)]},
                   {"name": "blob", "primitives": [blob_primitive(buffers)],
                    "weights": [0.0, 0.0],
                    "extras": {"targetNames": ["raise", "widen"]}}],
        "skins": [{"name": "bones", "joints": [1, 2, 3], "skeleton": 1,
                   "inverseBindMatrices": buffers.add(inverse_binds, "f", 5126, "MAT4")}],
        "materials": [{"name": "skin_white",
                       "pbrMetallicRoughness": {"baseColorFactor": [1.0, 1.0, 1.0, 1.0]}}],
    }


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the .gltf (with a .bin beside it) or .glb to write")
    parser.add_argument("--influences", type=int, choices=(4, 5), default=4,
                        help="5 gives the bar's first vertex five influences")
    args = parser.parse_args(argv)
    buffers = write_gltf_scene.BufferBuilder()
    try:
        write_gltf_scene.write(skin_document(buffers, args.influences), buffers, args.output)
    except OSError as error:
        print("%s: %s" % (args.output, error), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
