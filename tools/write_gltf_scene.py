#!/usr/bin/env python3
"""Writes the sample bundle's scene as glTF 2.0 (.gltf with a .bin buffer, or one .glb).

The scene: a textured crate mesh under the node "crate", a pillar "pillar" with a child
"pillar_top" sharing the crate's mesh and the pillar's collision box "pillar_colbox_" (the
crate's mesh scaled by 0.8, hidden inside the pillar top), a camera "view" looking at the crate,
a point light "lamp" (KHR_lights_punctual) and the animation "idle" (the crate turns about Y and
bobs, the pillar top scales). With --grid N it instead writes an N x N field of nodes, each with
its own mesh of boxes split into --divisions squares per face: a large scene for load benchmarks.
With --animated it writes the crate with two animations for the animation library: "walk"
(0 to 2 s: the crate moves along X and turns about Y, events "step_left" at 0.5 s and
"step_right" and "dust" at 1.5 s) and "glow" (2.5 to 3.5 s: the crate's material fades from
white to red through KHR_animation_pointer, its roughness steps, the crate grows, event "flash"
at 3 s). With --billboards it writes the crate mesh under two billboard nodes: "sign" turning fully
toward the camera and "tree" turning about Y only, 3 units along X. With --texture FILE.tga it
also writes the crate's texture, wooden boards in a frame (uncompressed 24-bit TGA). With
--material-light URL the sample scene's crate material is lit by the light of that URL through a
light of its own (its extras "light") rather than the scene's first light. With --sky it writes
a level's sky instead: the mesh node "sky", a box of edge 10 seen from inside (double-sided),
unlit in sky blue. With --colour-clip it writes colour animation: the lit box "lit_box" (lit by
the point light "lamp" in front of it, a grey of half the full colour), 2 units along X, and the
unlit box "unlit_box" at the origin turn from red to blue over the clip "fade" (0 to 2 s), and
2 units along -X the node "motes" holds a second-generation emitter of one long-lived particle
whose material's colour track turns from green to blue over the same 2 s, which the particle
reads at its own age; the material's own colour is yellow. With --material-looks it writes
glowing and masked materials instead, boxes of edge 1.5 lit by the point light "lamp" 20 units
along -Z: the lit grey box "ember" 1.2 units along -X glows red (emissive factor 0.5, 0, 0), its
twin "glow" 1.2 units along X glows green from black to full over the clip "looks" (0 to 2 s),
the unlit orange box "stencil" 3.6 units along -X is masked (cutoff 0.5) by its texture
"stencil.tga" (written beside the output), whose left half (columns 0 to 3; on the -Z face, the
half toward X) has alpha 64 and its right half alpha 192, and the unlit blue box "fader" 3.6
units along X, of alpha 0.5, is masked by a cutoff that falls from 0.75 to 0.25 over the clip.
"""

import argparse
import json
import math
import os
import struct
import sys

import write_tga as write_tga_file


class BufferBuilder:
    """Accumulates buffer views and accessors over one binary buffer."""

    def __init__(self):
        self.data = bytearray()
        self.views, self.accessors = [], []

    def add(self, values, fmt, component_type, kind, target=None, bounds=False):
        while len(self.data) % 4:
            self.data.append(0)
        flat = [v for value in values for v in (value if isinstance(value, tuple) else (value,))]
        start = len(self.data)
        self.data += struct.pack("<%d%s" % (len(flat), fmt), *flat)
        view = {"buffer": 0, "byteOffset": start, "byteLength": len(self.data) - start}
        if target:
            view["target"] = target
        self.views.append(view)
        accessor = {"bufferView": len(self.views) - 1, "componentType": component_type,
                    "count": len(values), "type": kind}
        if bounds:
            width = len(values[0])
            accessor["min"] = [min(v[i] for v in values) for i in range(width)]
            accessor["max"] = [max(v[i] for v in values) for i in range(width)]
        self.accessors.append(accessor)
        return len(self.accessors) - 1


def box_mesh(buffers, size, divisions=1, longest=None, keep=None):
    """A box of the given edge size (one number, or the three edges along x, y and z), each face
    split into divisions x divisions quads; with longest, each face is instead split along each
    of its edges into as few equal parts as keep every quad edge at most longest. With keep, a
    quad is written only when keep(corners, normal) holds for its four corners (in the box's
    frame); the others, and the vertices only they use, are left out. None when no quad is
    kept."""
    positions, normals, uvs, indices = [], [], [], []
    edges = size if isinstance(size, tuple) else (size, size, size)
    half = [edge / 2.0 for edge in edges]
    faces = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]

    def parts(axis):
        if longest is None:
            return divisions
        return max(1, math.ceil(edges[[abs(k) for k in axis].index(1)] / longest))

    for normal, u_axis, v_axis in faces:
        across, down = parts(u_axis), parts(v_axis)
        row = across + 1
        grid = []
        for j in range(down + 1):
            for i in range(across + 1):
                u, v = i / across * 2 - 1, j / down * 2 - 1
                grid.append((tuple(half[k] * (normal[k] + u * u_axis[k] + v * v_axis[k])
                                   for k in range(3)), (i / across, 1 - j / down)))
        quads = [j * row + i for j in range(down) for i in range(across)]
        if keep is not None:
            quads = [a for a in quads
                     if keep([grid[c][0] for c in (a, a + 1, a + row + 1, a + row)], normal)]
        used = sorted({c for a in quads for c in (a, a + 1, a + row + 1, a + row)})
        index_of = {c: len(positions) + n for n, c in enumerate(used)}
        for c in used:
            positions.append(grid[c][0])
            normals.append(normal)
            uvs.append(grid[c][1])
        for a in quads:
            indices += [index_of[c] for c in (a, a + 1, a + row + 1, a, a + row + 1, a + row)]
    if not indices:
        return None
    index_format, index_type = ("H", 5123) if len(positions) < 65536 else ("I", 5125)
    return {
        "attributes": {
            "POSITION": buffers.add(positions, "f", 5126, "VEC3", 34962, bounds=True),
            "NORMAL": buffers.add(normals, "f", 5126, "VEC3", 34962),
            "TEXCOORD_0": buffers.add(uvs, "f", 5126, "VEC2", 34962),
        },
        "indices": buffers.add(indices, index_format, index_type, "SCALAR", 34963),
        "material": 0,
    }


def sample_document(buffers):
    crate = box_mesh(buffers, 1.0)
    times = buffers.add([(0.0,), (0.5,), (1.0,)], "f", 5126, "SCALAR", bounds=True)
    turn = buffers.add([(0.0, 0.0, 0.0, 1.0), (0.0, math.sin(math.pi / 4), 0.0,
                                                math.cos(math.pi / 4)),
                        (0.0, 1.0, 0.0, 0.0)], "f", 5126, "VEC4")
    bob = buffers.add([(0.0, 0.0, 0.0), (0.0, 0.25, 0.0), (0.0, 0.0, 0.0)], "f", 5126, "VEC3")
    grow = buffers.add([(1.0, 1.0, 1.0), (1.5, 1.5, 1.5), (1.0, 1.0, 1.0)], "f", 5126, "VEC3")
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_scene.py"},
        "scene": 0,
        "scenes": [{"name": "sample_scene", "nodes": [0, 1, 3, 4]}],
        "nodes": [
            {"name": "crate", "mesh": 0, "translation": [0.0, 0.5, 0.0]},
            {"name": "pillar", "translation": [2.0, 0.0, -1.0], "children": [2, 5],
             "scale": [1.0, 3.0, 1.0]},
            {"name": "pillar_top", "mesh": 0, "translation": [0.0, 1.0, 0.0]},
            {"name": "view", "camera": 0, "translation": [3.0, 2.5, -4.0],
             "extras": {"target": "crate"}},
            {"name": "lamp", "translation": [1.0, 3.0, -3.0],
             "extensions": {"KHR_lights_punctual": {"light": 0}}},
            {"name": "pillar_colbox_", "mesh": 0, "translation": [0.0, 1.0, 0.0],
             "scale": [0.8, 0.8, 0.8]},
        ],
        "cameras": [{"name": "view", "type": "perspective",
                     "perspective": {"yfov": 0.9, "aspectRatio": 1.0, "znear": 0.1,
                                     "zfar": 100.0}}],
        "extensionsUsed": ["KHR_lights_punctual"],
        "extensions": {"KHR_lights_punctual": {"lights": [
            {"name": "lamp", "type": "point", "color": [1.0, 0.9, 0.8], "intensity": 1.0}]}},
        "meshes": [{"name": "crate", "primitives": [crate]}],
        "materials": [{"name": "crate_wood",
                       "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}],
        "textures": [{"source": 0}],
        "images": [{"name": "crate_wood_image", "uri": "crate_wood.tga"}],
        "animations": [{
            "name": "idle",
            "samplers": [{"input": times, "output": turn}, {"input": times, "output": bob},
                         {"input": times, "output": grow, "interpolation": "STEP"}],
            "channels": [{"sampler": 0, "target": {"node": 0, "path": "rotation"}},
                         {"sampler": 1, "target": {"node": 0, "path": "translation"}},
                         {"sampler": 2, "target": {"node": 2, "path": "scale"}}],
        }],
    }


def animated_document(buffers):
    document = sample_document(buffers)
    document["nodes"] = [{"name": "crate", "mesh": 0}]
    document["scenes"] = [{"name": "animated_scene", "nodes": [0]}]
    document["extensionsUsed"] = ["KHR_animation_pointer"]
    walk_times = buffers.add([(t / 2,) for t in range(5)], "f", 5126, "SCALAR", bounds=True)
    moves = buffers.add([(float(x), 0.0, 0.0) for x in range(5)], "f", 5126, "VEC3")
    turns = buffers.add([(0.0, math.sin(a / 2), 0.0, math.cos(a / 2))
                         for a in (0.0, 0.5, 1.0, 1.5, 2.0)], "f", 5126, "VEC4")
    glow_times = buffers.add([(2.5,), (3.0,), (3.5,)], "f", 5126, "SCALAR", bounds=True)
    colours = buffers.add([(1.0, 1.0, 1.0, 1.0), (1.0, 0.5, 0.5, 1.0), (1.0, 0.0, 0.0, 1.0)],
                          "f", 5126, "VEC4")
    roughness = buffers.add([(1.0,), (0.5,), (0.25,)], "f", 5126, "SCALAR")
    grows = buffers.add([(1.0, 1.0, 1.0), (2.0, 2.0, 2.0), (4.0, 4.0, 4.0)], "f", 5126, "VEC3")

    def pointer(path):
        return {"path": "pointer",
                "extensions": {"KHR_animation_pointer": {"pointer": "/materials/0/" + path}}}
    document["animations"] = [
        {"name": "walk",
         "samplers": [{"input": walk_times, "output": moves},
                      {"input": walk_times, "output": turns}],
         "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}},
                      {"sampler": 1, "target": {"node": 0, "path": "rotation"}}],
         "extras": {"events": [{"time": 0.5, "names": ["step_left"]},
                               {"time": 1.5, "names": ["step_right", "dust"]}]}},
        {"name": "glow",
         "samplers": [{"input": glow_times, "output": colours},
                      {"input": glow_times, "output": roughness, "interpolation": "STEP"},
                      {"input": glow_times, "output": grows}],
         "channels": [
             {"sampler": 0, "target": pointer("pbrMetallicRoughness/baseColorFactor")},
             {"sampler": 1, "target": pointer("pbrMetallicRoughness/roughnessFactor")},
             {"sampler": 2, "target": {"node": 0, "path": "scale"}}],
         "extras": {"events": [{"time": 3.0, "names": ["flash"]}]}},
    ]
    return document


def billboard_document(buffers):
    document = sample_document(buffers)
    document["nodes"] = [
        {"name": "sign", "mesh": 0, "extras": {"billboard": {"facing": [0.0, 0.0, 1.0],
                                                             "up": [0.0, 1.0, 0.0]}}},
        {"name": "tree", "mesh": 0, "translation": [3.0, 0.0, 0.0],
         "extras": {"billboard": {"one_axis": True, "facing": [0.0, 0.0, 1.0],
                                  "up": [0.0, 1.0, 0.0]}}},
    ]
    document["scenes"] = [{"name": "billboards", "nodes": [0, 1]}]
    for key in ("cameras", "extensions", "extensionsUsed", "animations"):
        del document[key]
    return document


def sky_document(buffers):
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_scene.py"},
        "scene": 0,
        "scenes": [{"name": "sky", "nodes": [0]}],
        "nodes": [{"name": "sky", "mesh": 0}],
        "meshes": [{"name": "sky", "primitives": [box_mesh(buffers, 10.0)]}],
        "materials": [{"name": "sky", "doubleSided": True,
                       "pbrMetallicRoughness": {"baseColorFactor": [0.2, 0.6, 1.0, 1.0]},
                       "extensions": {"KHR_materials_unlit": {}}}],
        "extensionsUsed": ["KHR_materials_unlit"],
    }


def colour_clip_document(buffers):
    box = box_mesh(buffers, 1.0)
    times = buffers.add([(0.0,), (2.0,)], "f", 5126, "SCALAR", bounds=True)
    fades = buffers.add([(1.0, 0.0, 0.0, 1.0), (0.0, 0.0, 1.0, 1.0)], "f", 5126, "VEC4")
    motes = buffers.add([(0.0, 1.0, 0.0, 1.0), (0.0, 0.0, 1.0, 1.0)], "f", 5126, "VEC4")
    unlit = {"KHR_materials_unlit": {}}

    def colour(material, sampler):
        return {"sampler": sampler, "target": {"path": "pointer", "extensions": {
            "KHR_animation_pointer": {
                "pointer": "/materials/%d/pbrMetallicRoughness/baseColorFactor" % material}}}}
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_scene.py"},
        "scene": 0,
        "scenes": [{"name": "colour_clip", "nodes": [0, 1, 2, 3]}],
        "nodes": [
            {"name": "lit_box", "mesh": 0, "translation": [2.0, 0.0, 0.0]},
            {"name": "unlit_box", "mesh": 1},
            {"name": "motes", "translation": [-2.0, 0.0, 0.0],
             "extras": {"fnps_emitter": {"id": "motes", "materials": [2]}}},
            {"name": "lamp", "translation": [2.0, 0.0, -3.0],
             "extensions": {"KHR_lights_punctual": {"light": 0}}},
        ],
        "extensionsUsed": ["KHR_lights_punctual", "KHR_materials_unlit", "KHR_animation_pointer"],
        "extensions": {"KHR_lights_punctual": {"lights": [
            {"name": "lamp", "type": "point", "color": [0.5, 0.5, 0.5], "intensity": 1.0}]}},
        "meshes": [{"name": "lit_box", "primitives": [box]},
                   {"name": "unlit_box", "primitives": [dict(box, material=1)]}],
        "materials": [
            {"name": "lit_paint", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}},
            {"name": "unlit_paint", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]},
             "extensions": unlit},
            {"name": "mote", "doubleSided": True, "extensions": unlit,
             "pbrMetallicRoughness": {"baseColorFactor": [1.0, 1.0, 0.0, 1.0]}}],
        "animations": [{"name": "fade",
                        "samplers": [{"input": times, "output": fades},
                                     {"input": times, "output": motes}],
                        "channels": [colour(0, 0), colour(1, 0), colour(2, 1)]}],
        "extras": {"particles": {"fnps_emitters": [
            {"id": "motes", "render": "sprites", "birth_rate": 20, "max_particles": 1,
             "life": 20, "target_size": 1.0, "speed": 0.0, "direction": [0, 0, 0],
             "atlas_columns": 1, "atlas_rows": 1,
             "orientation": {"mode": 2, "local": True, "axis_a": [1, 0, 0]}}]}},
    }


def material_looks_document(buffers):
    box = box_mesh(buffers, 1.5)
    times = buffers.add([(0.0,), (2.0,)], "f", 5126, "SCALAR", bounds=True)
    glows = buffers.add([(0.0, 0.0, 0.0), (0.0, 1.0, 0.0)], "f", 5126, "VEC3")
    cutoffs = buffers.add([(0.75,), (0.25,)], "f", 5126, "SCALAR")
    unlit = {"KHR_materials_unlit": {}}
    grey = {"baseColorFactor": [0.2, 0.2, 0.2, 1.0]}

    def pointer(material, path, sampler):
        return {"sampler": sampler, "target": {"path": "pointer", "extensions": {
            "KHR_animation_pointer": {"pointer": "/materials/%d/%s" % (material, path)}}}}
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_scene.py"},
        "scene": 0,
        "scenes": [{"name": "material_looks", "nodes": [0, 1, 2, 3, 4]}],
        "nodes": [
            {"name": "ember", "mesh": 0, "translation": [-1.2, 0.0, 0.0]},
            {"name": "glow", "mesh": 1, "translation": [1.2, 0.0, 0.0]},
            {"name": "stencil", "mesh": 2, "translation": [-3.6, 0.0, 0.0]},
            {"name": "fader", "mesh": 3, "translation": [3.6, 0.0, 0.0]},
            {"name": "lamp", "translation": [0.0, 0.0, -20.0],
             "extensions": {"KHR_lights_punctual": {"light": 0}}},
        ],
        "extensionsUsed": ["KHR_lights_punctual", "KHR_materials_unlit", "KHR_animation_pointer"],
        "extensions": {"KHR_lights_punctual": {"lights": [
            {"name": "lamp", "type": "point", "color": [0.25, 0.25, 0.25], "intensity": 1.0}]}},
        "meshes": [{"name": name, "primitives": [dict(box, material=i)]}
                   for i, name in enumerate(("ember", "glow", "stencil", "fader"))],
        "materials": [
            {"name": "ember", "pbrMetallicRoughness": grey, "emissiveFactor": [0.5, 0.0, 0.0]},
            {"name": "glow", "pbrMetallicRoughness": grey},
            {"name": "stencil", "alphaMode": "MASK", "extensions": unlit,
             "pbrMetallicRoughness": {"baseColorFactor": [1.0, 0.5, 0.0, 1.0],
                                      "baseColorTexture": {"index": 0}}},
            {"name": "fader", "alphaMode": "MASK", "extensions": unlit,
             "pbrMetallicRoughness": {"baseColorFactor": [0.0, 0.0, 1.0, 0.5]}}],
        "textures": [{"source": 0}],
        "images": [{"name": "stencil", "uri": "stencil.tga"}],
        "animations": [{"name": "looks",
                        "samplers": [{"input": times, "output": glows},
                                     {"input": times, "output": cutoffs}],
                        "channels": [pointer(1, "emissiveFactor", 0),
                                     pointer(3, "alphaCutoff", 1)]}],
    }


def stencil_texture(size=8):
    """Rows of BGRA bytes: white, the left half of alpha 64 and the right half of alpha 192."""
    return [bytes(b for x in range(size) for b in (255, 255, 255, 64 if x < size // 2 else 192))
            for _ in range(size)]


def module_document(buffers):
    """A level room: its module node holds a floor, a mesh, an exit and props; loaded by the
    module's node name ("crypt_room_module", its node id followed by "-node") the props are
    pruned."""
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_scene.py"},
        "scene": 0,
        "scenes": [{"name": "crypt_room", "nodes": [0]}],
        "nodes": [
            {"name": "crypt_room", "children": [1]},
            {"name": "crypt_room_module-node", "children": [2, 3, 4, 5]},
            {"name": "crypt_room_floor", "mesh": 0, "scale": [4.0, 0.1, 4.0]},
            {"name": "crypt_room_mesh", "mesh": 0, "translation": [0.0, 1.0, 2.0]},
            {"name": "crypt_room_exit", "translation": [0.0, 0.0, -2.0]},
            {"name": "crypt_room_props", "mesh": 0, "translation": [1.5, 0.5, 0.0],
             "scale": [0.5, 0.5, 0.5]},
        ],
        "meshes": [{"name": "stone", "primitives": [box_mesh(buffers, 1.0)]}],
        "materials": [{"name": "stone",
                       "pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.5, 0.55, 1.0]}}],
    }


def grid_document(buffers, count, divisions):
    nodes, meshes = [], []
    for j in range(count):
        for i in range(count):
            meshes.append({"name": "block_%d_%d" % (i, j),
                           "primitives": [box_mesh(buffers, 0.9, divisions)]})
            nodes.append({"name": "block_%d_%d" % (i, j), "mesh": len(meshes) - 1,
                          "translation": [float(i), 0.0, float(j)]})
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_scene.py"},
        "scene": 0,
        "scenes": [{"name": "grid", "nodes": list(range(len(nodes)))}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": [{"name": "grid_material"}],
    }


def crate_texture(size=128):
    """Rows of BGR bytes, bottom row first: four vertical boards with grain and dark seams
    inside a lighter frame."""
    border, boards = size // 10, 4
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            if min(x, y, size - 1 - x, size - 1 - y) < border:
                colour = (172, 118, 62)
            elif (x - border) % ((size - 2 * border) // boards) == 0:
                colour = (70, 42, 20)
            else:
                board = (x - border) // ((size - 2 * border) // boards)
                grain = 12 if (y * 7 + board * 13 + x // 3) % 11 == 0 else 0
                shade = 18 * (board % 2)
                colour = (150 - shade - grain, 98 - shade - grain, 50 - shade // 2)
            row += bytes((colour[2], colour[1], colour[0]))
        rows.append(bytes(row))
    return rows


def write_tga(path, rows, channels=3):
    """An uncompressed TGA of rows of BGR (channels 3) or BGRA (4) bytes, bottom row first."""
    with open(path, "wb") as handle:
        handle.write(write_tga_file.encode_rows(len(rows[0]) // channels, len(rows), rows,
                                                channels))


def write(document, buffers, output):
    document["bufferViews"] = buffers.views
    document["accessors"] = buffers.accessors
    document["buffers"] = [{"byteLength": len(buffers.data)}]
    while len(buffers.data) % 4:
        buffers.data.append(0)
    if output.endswith(".glb"):
        text = json.dumps(document).encode("utf-8")
        text += b" " * (-len(text) % 4)
        body = struct.pack("<II", len(text), 0x4E4F534A) + text
        body += struct.pack("<II", len(buffers.data), 0x004E4942) + bytes(buffers.data)
        with open(output, "wb") as handle:
            handle.write(struct.pack("<4sII", b"glTF", 2, 12 + len(body)) + body)
        return
    binary = os.path.splitext(output)[0] + ".bin"
    document["buffers"][0]["uri"] = os.path.basename(binary)
    with open(binary, "wb") as handle:
        handle.write(buffers.data)
    with open(output, "w", encoding="utf-8") as handle:
        json.dump(document, handle, indent=1)


def write_reporting(document, buffers, output):
    """Writes like write(); the exit status for a tool: 0, or 1 with the error printed."""
    try:
        write(document, buffers, output)
    except OSError as error:
        print("%s: %s" % (output, error), file=sys.stderr)
        return 1
    return 0


def write_named(argv, description, kind, names, build):
    """The command line of a tool writing one named document: "NAME OUTPUT"; build(buffers,
    name) makes the document of a name among names. The exit status: 0, or 1 with the error
    printed."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument(kind, help="the %s to write: %s" % (kind, ", ".join(sorted(names))))
    parser.add_argument("output", help="the .gltf (with a .bin beside it) to write")
    args = parser.parse_args(argv)
    name = getattr(args, kind)
    if name not in names:
        print("%s: no such %s (known: %s)" % (name, kind, ", ".join(sorted(names))),
              file=sys.stderr)
        return 1
    buffers = BufferBuilder()
    return write_reporting(build(buffers, name), buffers, args.output)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the .gltf (with a .bin beside it) or .glb to write")
    parser.add_argument("--grid", type=int, help="write an N x N field of meshes instead")
    parser.add_argument("--divisions", type=int, default=16,
                        help="squares per box face edge in the grid's meshes (default 16)")
    parser.add_argument("--animated", action="store_true",
                        help="write the animated crate with two animations instead")
    parser.add_argument("--only", help="with --animated, keep only the animation of this name")
    parser.add_argument("--billboards", action="store_true",
                        help="write two billboard nodes with the crate mesh instead")
    parser.add_argument("--sky", action="store_true", help="write a level's sky instead")
    parser.add_argument("--module", action="store_true",
                        help="write a level room with its module's parts instead")
    parser.add_argument("--colour-clip", action="store_true",
                        help="write boxes and an emitter whose colours a clip animates instead")
    parser.add_argument("--material-looks", action="store_true",
                        help="write glowing and masked materials, some animated, instead")
    parser.add_argument("--texture", help="also write the crate's texture to this .tga file")
    parser.add_argument("--material-light",
                        help="light the sample scene's material by the light of this URL")
    args = parser.parse_args(argv)
    if args.grid is not None and not 1 <= args.grid <= 1000:
        print("--grid must lie in 1 to 1000", file=sys.stderr)
        return 1
    if not 1 <= args.divisions <= 100:
        print("--divisions must lie in 1 to 100", file=sys.stderr)
        return 1
    buffers = BufferBuilder()
    if args.grid:
        document = grid_document(buffers, args.grid, args.divisions)
    elif args.animated:
        document = animated_document(buffers)
        if args.only:
            document["animations"] = [a for a in document["animations"]
                                      if a["name"] == args.only]
    elif args.billboards:
        document = billboard_document(buffers)
    elif args.sky:
        document = sky_document(buffers)
    elif args.module:
        document = module_document(buffers)
    elif args.colour_clip:
        document = colour_clip_document(buffers)
    elif args.material_looks:
        document = material_looks_document(buffers)
    else:
        document = sample_document(buffers)
        if args.material_light:
            document["materials"][0]["extras"] = {"light": args.material_light}
    try:
        write(document, buffers, args.output)
        if args.texture:
            write_tga(args.texture, crate_texture())
        if args.material_looks:
            write_tga(os.path.join(os.path.dirname(os.path.abspath(args.output)), "stencil.tga"),
                      stencil_texture(), 4)
    except OSError as error:
        print("%s: %s" % (args.output, error), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
