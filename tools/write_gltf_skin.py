#!/usr/bin/env python3
"""Writes the sample bundle's skinned and morphing meshes as glTF 2.0 (.gltf with a .bin, or
one .glb).

The document: a vertical bar "bar" (x from -0.25 to 0.25, y from 0 to 3 in rows of 0.5, facing
+Z) skinned by the joint chain "root" (world y 0), "mid" (y 1) and "tip" (y 2); rows up to 0.5
follow the root alone, row 1 is shared by root and mid, row 1.5 follows mid, row 2 mid and tip,
rows 2.5 and 3 the tip. Beside it the quad "blob" (x 2 to 3, y 0 to 1) with two morph
targets: "raise" lifts the top edge by 1, "widen" moves the right edge by 1 in x; both weigh 0
by default, and the clip "blob_weights" takes them linearly from (0, 0) at 0 s to (1, 0.5) at
1 s. With --influences 5 the bar's first vertex carries five influences (JOINTS_1 and
WEIGHTS_1), for the compiler's trimming. With --joints M and --columns C it writes instead a
tall bar alone, for skinning benchmarks: a chain of M joints one unit apart, rows of C vertices
every half unit, the rows at a joint's height shared half and half with the joint below. With
--modular it writes instead the character "knight" assembled from modules over the same joint
chain: the category "body" holds the bar, the category "hat" the two plates "hat_left" (x -1 to
-0.5) and "hat_right" (x 0.5 to 1), both at y 2.5 to 3 on the tip joint, "hat_left" by default;
one additional slot; with --columns C as well, the body is the bar of three joints with C
vertices per row (6 rows).

With --clip NAME it writes instead one clip of the sample characters' animations over their
skeleton: "Bip01" (the root bone, which carries the root motion) with "Bip01 Spine" 1 above it,
"Bip01 Head" 0.6 above the spine, "Bip01 L Arm" and "Bip01 R Arm" 0.4 to the sides of the spine
and "Bip01 L Leg" and "Bip01 R Leg" 0.2 to the sides of the root. Every clip keys the
translation and rotation of every bone (so any clip alone brings all the channels), from 0 s to
its length: "idle" (1 s, the spine sways), "walk" (1 s, Bip01 moves forward from z 0 to z 2.5
at an even pace while the legs and arms swing; +z is the game's facing; the events
"ev_step_right" at 0.25 s and "ev_step_left" at 0.75 s, as each foot is furthest forward),
"attack" (0.8 s, the right arm strikes; the event "attack_mainhand" at 0.4 s), "hit" (0.4 s,
the spine bends back),
"death" (1.2 s, Bip01 falls over backwards and sinks), "spawn" (0.8 s, Bip01 rises from y -1),
"revive" (1 s, the death backwards) and "template" (the rest pose, one key). The other clips the
animation dictionary names each swing one or two bones out and back once (CLIP_SWINGS):
"menu_idle" (2 s, the head looks about), "menu_select" (1 s, both arms rise), "run" (0.6 s),
"cast", "interact", "stunned", "block", "dodge", "knockback", "die" and "hurt". The weapon
stances' clips "idle_<stance>", "walk_<stance>" and "attack_<stance>" (stances "two_hander",
"dual", "staff" and "bow") are their base clip, events included, with the arms held as the
weapon asks (STANCE_HOLDS): both forward for a two-hander, spread for two weapons, the right
raised high with a staff, the left stretched forward with a bow."""

import argparse
import math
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


def plate_primitive(buffers, left):
    """A quad beside the bar's top, following the tip joint alone."""
    x0 = -1.0 if left else 0.5
    positions = [(x0, 2.5, 0.0), (x0 + 0.5, 2.5, 0.0), (x0, 3.0, 0.0), (x0 + 0.5, 3.0, 0.0)]
    return {
        "attributes": {
            "POSITION": buffers.add(positions, "f", 5126, "VEC3", 34962, bounds=True),
            "NORMAL": buffers.add([(0.0, 0.0, 1.0)] * 4, "f", 5126, "VEC3", 34962),
            "JOINTS_0": buffers.add([(2, 0, 0, 0)] * 4, "B", 5121, "VEC4"),
            "WEIGHTS_0": buffers.add([(1.0, 0.0, 0.0, 0.0)] * 4, "f", 5126, "VEC4"),
        },
        "material": 0,
        "indices": buffers.add([0, 1, 3, 0, 3, 2], "H", 5123, "SCALAR", 34963),
    }


def modular_document(buffers, columns=None):
    """The knight: a body and a choice of hats over the bar's joint chain; with columns, the
    body is the benchmark bar of three joints with that many vertices per row."""
    document = skin_document(buffers)
    document["scenes"] = [{"name": "modular", "nodes": [0, 1]}]
    document["nodes"] = document["nodes"][:4]
    document["nodes"][0] = {"name": "knight", "extras": {"modular_skin": {
        "skin": 0, "additional_slots": 1,
        "categories": [{"name": "body", "modules": [0], "default": 0},
                       {"name": "hat", "modules": [1, 2], "default": 0}]}}}
    document["meshes"] = [document["meshes"][0],
                          {"name": "hat_left", "primitives": [plate_primitive(buffers, True)]},
                          {"name": "hat_right", "primitives": [plate_primitive(buffers, False)]}]
    if columns is not None:
        body = chain_primitive(buffers, len(JOINT_HEIGHTS), columns)
        body["material"] = 0
        document["meshes"][0] = {"name": "bar", "primitives": [body]}
    del document["animations"]
    return document


def chain_primitive(buffers, joints, columns):
    """The benchmark bar's primitive: 2 rows of C vertices per joint."""
    positions, normals, joint_ids, weights, indices = [], [], [], [], []
    rows = 2 * joints
    for row in range(rows):
        y, joint = row * 0.5, row // 2
        shared = row % 2 == 0 and joint > 0
        for column in range(columns):
            positions.append((column / max(columns - 1, 1) - 0.5, y, 0.0))
            normals.append((0.0, 0.0, 1.0))
            joint_ids.append((joint, joint - 1, 0, 0) if shared else (joint, 0, 0, 0))
            weights.append((0.5, 0.5, 0.0, 0.0) if shared else (1.0, 0.0, 0.0, 0.0))
        if row:
            for column in range(columns - 1):
                a, b = (row - 1) * columns + column, row * columns + column
                indices += [a, a + 1, b + 1, a, b + 1, b]
    index_format, index_type = ("H", 5123) if len(positions) < 65536 else ("I", 5125)
    primitive = {"attributes": {
        "POSITION": buffers.add(positions, "f", 5126, "VEC3", 34962, bounds=True),
        "NORMAL": buffers.add(normals, "f", 5126, "VEC3", 34962),
        "JOINTS_0": buffers.add(joint_ids, "H", 5123, "VEC4"),
        "WEIGHTS_0": buffers.add(weights, "f", 5126, "VEC4")},
        "indices": buffers.add(indices, index_format, index_type, "SCALAR", 34963)}
    return primitive


def chain_document(buffers, joints, columns):
    """The benchmark bar: joints j at height j, C vertices per row."""
    primitive = chain_primitive(buffers, joints, columns)
    chain = list(range(1, joints + 1))
    nodes = [{"name": "chain", "mesh": 0, "skin": 0}]
    for j in chain:
        node = {"name": "joint%d" % (j - 1), "translation": [0.0, 0.0 if j == 1 else 1.0, 0.0]}
        if j < joints:
            node["children"] = [j + 1]
        nodes.append(node)
    inverse_binds = [(1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, -float(j),
                      0.0, 1.0) for j in range(joints)]
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_skin.py"},
        "scene": 0,
        "scenes": [{"name": "chain", "nodes": [0, 1]}],
        "nodes": nodes,
        "meshes": [{"name": "chain", "primitives": [primitive]}],
        "skins": [{"name": "bones", "joints": chain, "skeleton": 1,
                   "inverseBindMatrices": buffers.add(inverse_binds, "f", 5126, "MAT4")}],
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
        "animations": [{"name": "blob_weights", "samplers": [{
            "input": buffers.add([(0.0,), (1.0,)], "f", 5126, "SCALAR", bounds=True),
            "output": buffers.add([(0.0,), (0.0,), (1.0,), (0.5,)], "f", 5126, "SCALAR")}],
            "channels": [{"sampler": 0, "target": {"node": 4, "path": "weights"}}]}],
        "materials": [{"name": "skin_white",
                       "pbrMetallicRoughness": {"baseColorFactor": [1.0, 1.0, 1.0, 1.0]}}],
    }


# The sample characters' skeleton: (name, parent index or None, rest translation).
CHARACTER_BONES = [("Bip01", None, (0.0, 0.0, 0.0)), ("Bip01 Spine", 0, (0.0, 1.0, 0.0)),
                   ("Bip01 Head", 1, (0.0, 0.6, 0.0)), ("Bip01 L Arm", 1, (-0.4, 0.4, 0.0)),
                   ("Bip01 R Arm", 1, (0.4, 0.4, 0.0)), ("Bip01 L Leg", 0, (-0.2, 0.0, 0.0)),
                   ("Bip01 R Leg", 0, (0.2, 0.0, 0.0))]


def turn(axis, angle):
    """The glTF quaternion (x, y, z, w) of angle radians about a unit axis."""
    half = math.sin(angle / 2)
    return (axis[0] * half, axis[1] * half, axis[2] * half, math.cos(angle / 2))


def clip_pose(clip, bone, phase):
    """(translation, rotation) of bone at phase 0 to 1 of clip."""
    base, stance = STANCE_CLIPS.get(clip, (clip, None))
    translation, angle, axis = base_pose(base, bone, phase)
    hold = STANCE_HOLDS[stance].get(CHARACTER_BONES[bone][0]) if stance else None
    if hold is not None:
        # The weapon's hold turns the arm; a swing of the base clip about the same axis adds.
        held, held_axis = hold
        angle = angle + held if held_axis == axis else held
        axis = held_axis
    return translation, turn(axis, angle)


def base_pose(clip, bone, phase):
    """(translation, angle, axis) of bone at phase 0 to 1 of clip, before any weapon's hold."""
    name, _, rest = CHARACTER_BONES[bone]
    translation, angle, axis = rest, 0.0, (1.0, 0.0, 0.0)
    swing = math.sin(2 * math.pi * phase)
    if clip == "walk" and name == "Bip01":
        translation = (0.0, 0.0, WALK_STRIDE * phase)
    elif clip == "walk" and name != "Bip01 Spine" and name != "Bip01 Head":
        angle = 0.5 * swing * (1 if name.endswith("L Leg") or name.endswith("R Arm") else -1)
    elif clip == "idle" and name == "Bip01 Spine":
        angle, axis = 0.05 * swing, (0.0, 0.0, 1.0)
    elif clip == "attack" and name == "Bip01 R Arm":
        angle = -1.5 * math.sin(math.pi * phase)
    elif clip == "hit" and name == "Bip01 Spine":
        angle = -0.4 * math.sin(math.pi * phase)
    elif clip in ("death", "revive") and name == "Bip01":
        fallen = phase if clip == "death" else 1.0 - phase
        translation, angle = (0.0, -0.3 * fallen, 0.0), -math.pi / 2 * fallen
    elif clip == "spawn" and name == "Bip01":
        translation = (0.0, phase - 1.0, 0.0)
    elif (clip, name) in CLIP_SWINGS:
        reach, axis = CLIP_SWINGS[(clip, name)]
        angle = reach * math.sin(math.pi * phase)
    return translation, angle, axis


# The clips that swing one bone out and back once: (clip, bone) -> (furthest angle, axis).
X_AXIS, Z_AXIS = (1.0, 0.0, 0.0), (0.0, 0.0, 1.0)
CLIP_SWINGS = {
    ("menu_idle", "Bip01 Head"): (0.3, (0.0, 1.0, 0.0)),
    ("menu_select", "Bip01 R Arm"): (-2.5, X_AXIS),
    ("menu_select", "Bip01 L Arm"): (-2.5, X_AXIS),
    ("run", "Bip01 L Leg"): (0.8, X_AXIS),
    ("run", "Bip01 R Leg"): (-0.8, X_AXIS),
    ("cast", "Bip01 L Arm"): (-2.0, X_AXIS),
    ("cast", "Bip01 R Arm"): (-2.0, X_AXIS),
    ("interact", "Bip01 R Arm"): (-1.0, X_AXIS),
    ("stunned", "Bip01 Head"): (0.4, Z_AXIS),
    ("block", "Bip01 L Arm"): (-1.2, X_AXIS),
    ("dodge", "Bip01 Spine"): (0.5, Z_AXIS),
    ("knockback", "Bip01 Spine"): (-0.6, X_AXIS),
    ("die", "Bip01 Spine"): (-1.2, X_AXIS),
    ("hurt", "Bip01 Spine"): (-0.3, X_AXIS),
}


# How far the walk carries Bip01 in one loop, in the skeleton's units (a hero's 150 game units).
WALK_STRIDE = 2.5

# Clip name -> length in seconds (0 for the one-key rest pose).
CLIP_LENGTHS = {"idle": 1.0, "walk": 1.0, "attack": 0.8, "hit": 0.4, "death": 1.2,
                "spawn": 0.8, "revive": 1.0, "template": 0.0, "menu_idle": 2.0,
                "menu_select": 1.0, "run": 0.6, "cast": 1.0, "interact": 0.8, "stunned": 1.0,
                "block": 0.6, "dodge": 0.5, "knockback": 0.6, "die": 1.2, "hurt": 0.4}
CLIP_KEYS = 9

# How each weapon stance holds the arms through its idle, walk and attack: bone -> (angle,
# axis). A two-hander takes both arms forward to the hilt, two weapons spread the arms to the
# sides, a staff is held high in the right hand and a bow stretched out in the left.
STANCE_HOLDS = {
    "two_hander": {"Bip01 L Arm": (-0.9, X_AXIS), "Bip01 R Arm": (-0.9, X_AXIS)},
    "dual": {"Bip01 L Arm": (-1.2, Z_AXIS), "Bip01 R Arm": (1.2, Z_AXIS)},
    "staff": {"Bip01 R Arm": (-2.8, X_AXIS)},
    "bow": {"Bip01 L Arm": (-1.5, X_AXIS)},
}
# The stance clips: "<base>_<stance>" -> (base clip, stance), as long as their base clip.
STANCE_CLIPS = {"%s_%s" % (base, stance): (base, stance)
                for base in ("idle", "walk", "attack") for stance in STANCE_HOLDS}
CLIP_LENGTHS.update({clip: CLIP_LENGTHS[base] for clip, (base, _) in STANCE_CLIPS.items()})


# The events a clip raises, at seconds into it: the blow of "attack" lands half-way; the walk
# puts down its right foot a quarter in (the right leg swung furthest forward) and its left
# foot three quarters in, each step reaching the character's AI script as a footstep.
CLIP_EVENTS = {"attack": [(0.4, "attack_mainhand")],
               "walk": [(0.25, "ev_step_right"), (0.75, "ev_step_left")]}


def clip_events(clip):
    """The glTF "extras" of clip's events, or nothing."""
    base, _ = STANCE_CLIPS.get(clip, (clip, None))
    marks = [{"time": time, "names": [name]} for time, name in CLIP_EVENTS.get(base, [])]
    return {"extras": {"events": marks}} if marks else {}


def character_clip_document(buffers, clip):
    """The skeleton with the one animation clip."""
    nodes = [{"name": name, "translation": list(rest)} for name, _, rest in CHARACTER_BONES]
    for index, (_, parent, _) in enumerate(CHARACTER_BONES):
        if parent is not None:
            nodes[parent].setdefault("children", []).append(index)
    length = CLIP_LENGTHS[clip]
    phases = [k / (CLIP_KEYS - 1) for k in range(CLIP_KEYS)] if length > 0 else [0.0]
    times = buffers.add([(p * length,) for p in phases], "f", 5126, "SCALAR", bounds=True)
    samplers, channels = [], []
    for bone in range(len(CHARACTER_BONES)):
        poses = [clip_pose(clip, bone, p) for p in phases]
        for path, values, kind in (("translation", [t for t, _ in poses], "VEC3"),
                                   ("rotation", [r for _, r in poses], "VEC4")):
            samplers.append({"input": times, "output": buffers.add(values, "f", 5126, kind)})
            channels.append({"sampler": len(samplers) - 1,
                             "target": {"node": bone, "path": path}})
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_skin.py"},
        "scene": 0,
        "scenes": [{"name": clip, "nodes": [0]}],
        "nodes": nodes,
        "animations": [dict({"name": clip, "samplers": samplers, "channels": channels},
                            **clip_events(clip))],
    }


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the .gltf (with a .bin beside it) or .glb to write")
    parser.add_argument("--influences", type=int, choices=(4, 5), default=4,
                        help="5 gives the bar's first vertex five influences")
    parser.add_argument("--joints", type=int,
                        help="write the benchmark bar with a chain of this many joints")
    parser.add_argument("--columns", type=int,
                        help="vertices per row of the benchmark bar (at least 2)")
    parser.add_argument("--modular", action="store_true",
                        help="write the character assembled from modules")
    parser.add_argument("--clip", choices=sorted(CLIP_LENGTHS),
                        help="write this clip of the sample characters' animations")
    args = parser.parse_args(argv)
    if (args.joints is not None and args.joints < 1) or \
            (args.columns is not None and args.columns < 2):
        print("--joints must be positive and --columns at least 2", file=sys.stderr)
        return 1
    buffers = write_gltf_scene.BufferBuilder()
    if args.clip:
        document = character_clip_document(buffers, args.clip)
    elif args.modular:
        document = modular_document(buffers, args.columns)
    elif args.joints:
        document = chain_document(buffers, args.joints, args.columns or 2)
    else:
        document = skin_document(buffers, args.influences)
    return write_gltf_scene.write_reporting(document, buffers, args.output)


if __name__ == "__main__":
    sys.exit(main())
