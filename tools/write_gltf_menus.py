#!/usr/bin/env python3
"""Writes the menus' 3D scenes as glTF 2.0 (.gltf with a .bin buffer). The world is z-up, in
the game's units.

  main_menu        the main menu's swamp: a wide muddy ground whose top is at z = -20 (where
                   the hero stands, at (0, -200, -20)), pools, reeds and trees on both sides and
                   a misty backdrop within the menu camera's far plane (2000 units from
                   (0, -900, 150)), lit by a point light in front of the hero. Only what the
                   camera can show below the main menu's opaque sky is written: the quads of
                   the boxes' faces that lie wholly above it, or face away from the camera,
                   are left out, and a box with none left (the tree crowns) has no node
  class_selection  the class-selection stage: the dummies "dummy_Warrior", "dummy_Rogue" and
                   "dummy_Mage" at stage positions 1 to 3 (left to right) on a stone floor, a
                   decor node "dummy_gameobject_itemdrops_01" (the item drops' scene as animated
                   decor), a point light, and the camera on a rig that the stage's time line
                   moves from position to position. Its clips: "lol_1_idle", "lol_2_idle",
                   "lol_3_idle" (resting before positions 1 to 3) and "lol_1_to_2",
                   "lol_2_to_1", "lol_2_to_3", "lol_3_to_2" (the moves between them)
"""

import math
import sys

from write_gltf_scene import box_mesh, write_named

GAP_SECONDS = 0.5
IDLE_SECONDS = 1.0
MOVE_SECONDS = 0.6
# The stage positions 1 to 3 along x, and where the camera rig stands before them: the camera
# sits 200 units below the rig (the menu places it there), looking at the target ahead of it.
STAGE_X = (-300.0, 0.0, 300.0)
RIG_Y, RIG_Z = -950.0, 330.0
TARGET_OFFSET = (0.0, 950.0, -250.0)

# How the boxes' faces are cut for the lights, which are computed at the vertices and
# interpolated across the triangles. The swamp's faces are cut into quads of at most this edge
# (game units): seen from the main menu's camera, the interpolated colour stays within one
# colour step of the colour computed at each pixel, with 1,784 triangles for the scene where a
# cut of every face into 16 x 16 quads would draw 30,720. The stage, seen closer, keeps 16 x 16.
SWAMP_QUAD_EDGE = 250.0
STAGE_DIVISIONS = 16
# The main menu's camera (sources/Game/Menus/MenuMainMenu.cpp): its eye, the point it looks at
# (z up) and its vertical field of view in radians. Its picture is drawn first and the main
# menu's movie over it, whose sky covers the picture opaquely from the top down to SKY_BOTTOM (a
# part of the picture's height: the sky's bands end at 3500 of the movie's 6400 twips). A quad
# whose corners all lie above the plane through the eye and a line SKY_MARGIN of the height
# higher projects wholly under the sky, and is not written.
MENU_EYE = (0.0, -900.0, 150.0)
MENU_TARGET = (0.0, 0.0, 225.0)
MENU_FOV_RAD = 0.70889
SKY_BOTTOM = 3500.0 / 6400.0
SKY_MARGIN = 0.01
# Boxes of a scene: (name, centre, size (x, y, z), colour).
SWAMP = [
    ("swamp_ground", (0.0, 0.0, -45.0), (6000.0, 2000.0, 50.0), (0.18, 0.26, 0.12, 1.0)),
    ("swamp_pool_left", (-450.0, 150.0, -19.0), (420.0, 300.0, 2.0), (0.12, 0.18, 0.2, 1.0)),
    ("swamp_pool_right", (500.0, 450.0, -19.0), (500.0, 360.0, 2.0), (0.12, 0.18, 0.2, 1.0)),
    ("swamp_backdrop", (0.0, 1000.0, 600.0), (6000.0, 40.0, 1400.0), (0.36, 0.42, 0.4, 1.0)),
    ("tree_left_trunk", (-620.0, 250.0, 180.0), (60.0, 60.0, 420.0), (0.3, 0.22, 0.14, 1.0)),
    ("tree_left_crown", (-620.0, 250.0, 460.0), (300.0, 300.0, 200.0), (0.1, 0.3, 0.12, 1.0)),
    ("tree_right_trunk", (650.0, 500.0, 200.0), (70.0, 70.0, 460.0), (0.3, 0.22, 0.14, 1.0)),
    ("tree_right_crown", (650.0, 500.0, 500.0), (340.0, 340.0, 220.0), (0.1, 0.3, 0.12, 1.0)),
    ("reeds_left", (-300.0, -60.0, 10.0), (80.0, 30.0, 60.0), (0.45, 0.5, 0.2, 1.0)),
    ("reeds_right", (280.0, -20.0, 15.0), (90.0, 30.0, 70.0), (0.45, 0.5, 0.2, 1.0)),
]
STAGE = [
    ("stage_floor", (0.0, 100.0, -25.0), (1600.0, 800.0, 50.0), (0.42, 0.4, 0.38, 1.0)),
    ("stage_backdrop", (0.0, 500.0, 400.0), (1600.0, 40.0, 900.0), (0.22, 0.2, 0.3, 1.0)),
]
STAGE_DUMMIES = [("dummy_Warrior", STAGE_X[0]), ("dummy_Rogue", STAGE_X[1]),
                 ("dummy_Mage", STAGE_X[2])]
# Clips: (name, rig x at the start, rig x at the end, seconds), one after another on the time
# line; the compiler joins their keys on the rig into one record.
STAGE_CLIPS = [
    ("lol_1_idle", STAGE_X[0], STAGE_X[0], IDLE_SECONDS),
    ("lol_3_idle", STAGE_X[2], STAGE_X[2], IDLE_SECONDS),
    ("lol_1_to_2", STAGE_X[0], STAGE_X[1], MOVE_SECONDS),
    ("lol_2_to_1", STAGE_X[1], STAGE_X[0], MOVE_SECONDS),
    ("lol_2_to_3", STAGE_X[1], STAGE_X[2], MOVE_SECONDS),
    ("lol_3_to_2", STAGE_X[2], STAGE_X[1], MOVE_SECONDS),
    ("lol_2_idle", STAGE_X[1], STAGE_X[1], IDLE_SECONDS),
]


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def sky_plane_normal(eye, target, fov_rad, line):
    """The normal of the plane through the eye and the picture's row at line (a part of its
    height from the top), pointing up: a point p with dot(normal, p - eye) > 0, in front of the
    camera, projects above that row."""
    forward = sub(target, eye)
    right = cross(forward, (0.0, 0.0, 1.0))
    up = cross(right, forward)
    scale = math.tan(fov_rad / 2.0) * (1.0 - 2.0 * line) * math.sqrt(dot(forward, forward))
    ray = tuple(f + scale * u / math.sqrt(dot(up, up)) for f, u in zip(forward, up))
    return cross(right, ray)


def seen_below_sky(centre):
    """The keep test of box_mesh for a box at centre seen by the main menu's camera: whether a
    quad may show in front of the camera below the sky."""
    sky = sky_plane_normal(MENU_EYE, MENU_TARGET, MENU_FOV_RAD, SKY_BOTTOM - SKY_MARGIN)

    def keep(corners, normal):
        placed = [sub(tuple(c + o for c, o in zip(corner, centre)), MENU_EYE)
                  for corner in corners]
        facing = any(dot(normal, p) < 0.0 for p in placed)
        return facing and not all(dot(sky, p) > 0.0 for p in placed)

    return keep


def boxes(buffers, document, parts, seen=None, **cut):
    """Adds one node, mesh and material per box of parts, its faces cut by box_mesh's cut
    arguments finely enough for the lights (lit one vertex at a time) to shade them; with seen,
    a function of a box's centre giving box_mesh's keep test, only the quads it keeps, and no
    node for a box without any. The node indexes."""
    indexes = []
    for name, centre, size, colour in parts:
        primitive = box_mesh(buffers, tuple(size), keep=seen(centre) if seen else None, **cut)
        if primitive is None:
            continue
        primitive["material"] = len(document["materials"])
        document["materials"].append({"name": name + "_material",
                                      "pbrMetallicRoughness": {"baseColorFactor": list(colour)}})
        document["meshes"].append({"name": name, "primitives": [primitive]})
        indexes.append(len(document["nodes"]))
        document["nodes"].append({"name": name, "mesh": len(document["meshes"]) - 1,
                                  "translation": list(centre)})
    return indexes


def base_document(name, light_position):
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_menus.py"},
        "scene": 0,
        "scenes": [{"name": name, "nodes": []}],
        "nodes": [{"name": name + "_light", "translation": list(light_position),
                   "extensions": {"KHR_lights_punctual": {"light": 0}}}],
        "meshes": [],
        "materials": [],
        "extensionsUsed": ["KHR_lights_punctual"],
        "extensions": {"KHR_lights_punctual": {"lights": [
            {"name": name + "_light", "type": "point", "color": [1.0, 0.95, 0.85],
             "intensity": 1.0}]}},
    }


def main_menu_document(buffers, name):
    document = base_document(name, (0.0, -500.0, 600.0))
    document["scenes"][0]["nodes"] = [0] + boxes(buffers, document, SWAMP, seen_below_sky,
                                                  longest=SWAMP_QUAD_EDGE)
    return document


def class_selection_document(buffers, name):
    document = base_document(name, (0.0, -400.0, 500.0))
    roots = [0] + boxes(buffers, document, STAGE, divisions=STAGE_DIVISIONS)
    nodes = document["nodes"]
    for dummy, x in STAGE_DUMMIES:
        roots.append(len(nodes))
        nodes.append({"name": dummy, "translation": [x, 0.0, 0.0]})
    roots.append(len(nodes))
    nodes.append({"name": "dummy_gameobject_itemdrops_01", "translation": [0.0, 250.0, 0.0]})
    rig = len(nodes)
    roots.append(rig)
    nodes.append({"name": "camera_rig", "translation": [STAGE_X[0], RIG_Y, RIG_Z],
                  "children": [rig + 1, rig + 2]})
    nodes.append({"name": "stage_camera", "camera": 0, "extras": {"target": "stage_target"}})
    nodes.append({"name": "stage_target", "translation": list(TARGET_OFFSET)})
    document["cameras"] = [{"name": "stage_camera", "type": "perspective",
                            "perspective": {"yfov": 0.6, "aspectRatio": 1.5, "znear": 50.0,
                                            "zfar": 50000.0}}]
    document["scenes"][0]["nodes"] = roots
    animations = []
    start = 0.0
    for clip, first, last, seconds in STAGE_CLIPS:
        times = buffers.add([(start,), (start + seconds,)], "f", 5126, "SCALAR", bounds=True)
        values = buffers.add([(first, RIG_Y, RIG_Z), (last, RIG_Y, RIG_Z)], "f", 5126, "VEC3")
        animations.append({"name": clip, "samplers": [{"input": times, "output": values}],
                           "channels": [{"sampler": 0,
                                         "target": {"node": rig, "path": "translation"}}]})
        start += seconds + GAP_SECONDS
    document["animations"] = animations
    return document


SCENES = {"main_menu": main_menu_document, "class_selection": class_selection_document}


def main(argv=None):
    return write_named(argv, __doc__.splitlines()[0], "scene", SCENES,
                       lambda buffers, name: SCENES[name](buffers, name))


if __name__ == "__main__":
    sys.exit(main())
