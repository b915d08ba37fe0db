#!/usr/bin/env python3
"""Writes the sample bundle's level camera as glTF 2.0 (.gltf with a .bin buffer).

The world is z-up. The node "PlayerCamera_Default" (the name the level configuration gives as
"camera_name") stands at the origin, the point the camera follows; below it:
  camera_arm     behind and above the origin, turned so that its -z axis points at the origin,
                 holding the perspective camera, which looks at "camera_target" and moves along
                 the arm's -z, towards the origin, when it zooms in
  camera_target  the followed point
  upvector       a node above the followed point
The clips, in the order the camera's animation set names them: "cam_idle" (the arm at rest),
"cam_shake" (the arm shaken), "cam_crit" (the arm pushed in and back).

With --minimap it writes the HUD minimap's camera instead: the same nodes with the arm high above
the followed point, looking almost straight down, and one short clip, "cam_minimap", the arm at
rest.
"""

import argparse
import math
import sys

from write_gltf_scene import BufferBuilder, write_reporting

ARM = (0.0, -900.0, 1100.0)
# The level camera's vertical field of view (radians) and its width over its height.
YFOV = 0.42963001
ASPECT = 1.5
MINIMAP_ARM = (0.0, -250.0, 2600.0)
GAP_SECONDS = 0.5


def arm_rotation(arm):
    """The quaternion (x, y, z, w) turning +z onto the direction from the origin to the arm."""
    length = math.sqrt(sum(c * c for c in arm))
    d = [c / length for c in arm]
    # axis = z x d, angle = acos(z . d)
    axis = (-d[1], d[0], 0.0)
    axis_length = math.sqrt(axis[0] ** 2 + axis[1] ** 2)
    angle = math.acos(max(-1.0, min(1.0, d[2])))
    s = math.sin(angle / 2.0) / axis_length
    return (axis[0] * s, axis[1] * s, 0.0, math.cos(angle / 2.0))


def offset(dx, dy, dz):
    return (ARM[0] + dx, ARM[1] + dy, ARM[2] + dz)


MINIMAP_CLIPS = [("cam_minimap", [(0.0, MINIMAP_ARM), (0.2, MINIMAP_ARM)])]
CLIPS = [
    ("cam_idle", [(0.0, offset(0, 0, 0)), (1.0, offset(0, 0, 0))]),
    ("cam_shake", [(0.0, offset(0, 0, 0)), (0.1, offset(25, 0, 10)), (0.2, offset(-25, 0, -10)),
                   (0.3, offset(15, 0, 5)), (0.4, offset(0, 0, 0))]),
    ("cam_crit", [(0.0, offset(0, 0, 0)), (0.2, offset(0, 150, -180)), (0.6, offset(0, 0, 0))]),
]


def camera_document(buffers, arm=ARM, clips=CLIPS):
    """The camera scene: the nodes above and one animation per clip on one timeline."""
    animations = []
    start = 0.0
    for name, keys in clips:
        times = buffers.add([(start + t,) for t, _ in keys], "f", 5126, "SCALAR", bounds=True)
        values = buffers.add([v for _, v in keys], "f", 5126, "VEC3")
        animations.append({"name": name, "samplers": [{"input": times, "output": values}],
                           "channels": [{"sampler": 0, "target": {"node": 1,
                                                                  "path": "translation"}}]})
        start += keys[-1][0] + GAP_SECONDS
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_camera.py"},
        "scene": 0,
        "scenes": [{"name": "level_camera", "nodes": [0]}],
        "nodes": [
            {"name": "PlayerCamera_Default", "children": [1, 2, 3]},
            {"name": "camera_arm", "translation": list(arm), "rotation": list(arm_rotation(arm)),
             "camera": 0, "extras": {"target": "camera_target"}},
            {"name": "camera_target"},
            {"name": "upvector", "translation": [0.0, 0.0, 100.0]},
        ],
        "cameras": [{"name": "camera", "type": "perspective",
                     "perspective": {"yfov": YFOV, "aspectRatio": ASPECT, "znear": 50.0,
                                     "zfar": 10000.0}}],
        "animations": animations,
    }


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the .gltf (with a .bin beside it) to write")
    parser.add_argument("--minimap", action="store_true", help="the HUD minimap's camera")
    args = parser.parse_args(argv)
    buffers = BufferBuilder()
    document = (camera_document(buffers, MINIMAP_ARM, MINIMAP_CLIPS) if args.minimap
                else camera_document(buffers))
    return write_reporting(document, buffers, args.output)


if __name__ == "__main__":
    sys.exit(main())
