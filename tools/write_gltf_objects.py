#!/usr/bin/env python3
"""Writes the sample bundle's world-object models as glTF 2.0 (.gltf with a .bin buffer).

Each model is the crate mesh of write_gltf_scene.py under one animated node with the named clips
its object plays, laid one after another on the file's timeline with half a second between them;
the events the objects listen for sit inside their clips:
  door         "IdleClosed", "Open" (event "opened"), "IdleOpened", "Close" (event "closed")
  chest        "spawn", "idle", "activate" (events "sparkle" and "opened"), "idleactive"
  chest_hidden "prespawn", then the clips of chest
  barrel, crate "idle", "hit_1", "hit_2", "activate" (events "fx" and "opened"), "idleactive"
  spike_trap   "spawn", "idle", "activate" (event "strike"), "remove"
  fire_trap    "idle", "activate" (event "flare")
  rock_pile    "idle", "drop"
  lever        "idlelocked", "unlock", "idle", "activate" (event "pulled"), "idleactive"
  plate        "idle", "activate", "deactivate"
Every clip lasts CLIP_SECONDS; an event sits EVENT_SECONDS into its clip, except the events
that finish a movement ("opened", "closed"), which sit EVENT_SECONDS before its end. The chests'
material is the game's glow material ("CE_Glow_<model>", a colour-effect material), whose colour
a slot chest sets; the others' is plain ("<model>_material").
"""

import math
import sys

from write_gltf_scene import box_mesh, write_named

CLIP_SECONDS = 1.0
GAP_SECONDS = 0.5
EVENT_SECONDS = 0.1
FINISHING_EVENTS = ("opened", "closed")

# Per clip: (name, motion, events); a motion is (glTF path, first value, last value).
TURNED = (0.0, math.sin(math.pi / 4), 0.0, math.cos(math.pi / 4))
STILL = ("rotation", (0.0, 0.0, 0.0, 1.0), (0.0, 0.0, 0.0, 1.0))
CHEST = [("spawn", ("scale", (0.1, 0.1, 0.1), (1.0, 1.0, 1.0)), []),
         ("idle", STILL, []),
         ("activate", ("rotation", (0.0, 0.0, 0.0, 1.0), TURNED), ["sparkle", "opened"]),
         ("idleactive", ("rotation", TURNED, TURNED), [])]
BREAKABLE = [("idle", STILL, []),
             ("hit_1", ("translation", (0.0, 0.0, 0.0), (0.1, 0.0, 0.0)), []),
             ("hit_2", ("translation", (0.1, 0.0, 0.0), (-0.1, 0.0, 0.0)), []),
             ("activate", ("scale", (1.0, 1.0, 1.0), (1.0, 0.2, 1.0)), ["fx", "opened"]),
             ("idleactive", ("scale", (1.0, 0.2, 1.0), (1.0, 0.2, 1.0)), [])]
MODELS = {
    "door": [("IdleClosed", STILL, []),
             ("Open", ("rotation", (0.0, 0.0, 0.0, 1.0), TURNED), ["opened"]),
             ("IdleOpened", ("rotation", TURNED, TURNED), []),
             ("Close", ("rotation", TURNED, (0.0, 0.0, 0.0, 1.0)), ["closed"])],
    "chest": CHEST,
    "chest_hidden": [("prespawn", ("scale", (0.1, 0.1, 0.1), (0.1, 0.1, 0.1)), [])] + CHEST,
    "barrel": BREAKABLE,
    "crate": BREAKABLE,
    "spike_trap": [("spawn", ("translation", (0.0, -1.0, 0.0), (0.0, 0.0, 0.0)), []),
                   ("idle", STILL, []),
                   ("activate", ("translation", (0.0, 0.0, 0.0), (0.0, 0.5, 0.0)), ["strike"]),
                   ("remove", ("translation", (0.0, 0.0, 0.0), (0.0, -1.0, 0.0)), [])],
    "fire_trap": [("idle", STILL, []),
                  ("activate", ("scale", (1.0, 1.0, 1.0), (1.0, 2.0, 1.0)), ["flare"])],
    "rock_pile": [("idle", STILL, []),
                  ("drop", ("translation", (0.0, 0.5, 0.0), (0.0, 0.0, 0.0)), [])],
    "lever": [("idlelocked", STILL, []),
              ("unlock", ("scale", (1.0, 1.0, 0.5), (1.0, 1.0, 1.0)), []),
              ("idle", STILL, []),
              ("activate", ("rotation", (0.0, 0.0, 0.0, 1.0), TURNED), ["pulled"]),
              ("idleactive", ("rotation", TURNED, TURNED), [])],
    "plate": [("idle", STILL, []),
              ("activate", ("translation", (0.0, 0.0, 0.0), (0.0, 0.0, -0.1)), []),
              ("deactivate", ("translation", (0.0, 0.0, -0.1), (0.0, 0.0, 0.0)), [])],
}


GLOW_MODELS = ("chest", "chest_hidden")


def model_material(model):
    """The glTF material of a model of MODELS."""
    if model in GLOW_MODELS:
        return {"name": "CE_Glow_" + model, "extras": {"effect": "HV_ColorEffects"}}
    return {"name": model + "_material"}


def model_document(buffers, model):
    """The glTF document of a model of MODELS: one node, one animation per clip."""
    animations = []
    start = 0.0
    for name, (path, first, last), events in MODELS[model]:
        end = start + CLIP_SECONDS
        times = buffers.add([(start,), (end,)], "f", 5126, "SCALAR", bounds=True)
        kind = "VEC4" if len(first) == 4 else "VEC3"
        values = buffers.add([first, last], "f", 5126, kind)
        marks = [{"time": round(end - EVENT_SECONDS if event in FINISHING_EVENTS
                                else start + EVENT_SECONDS, 3), "names": [event]}
                 for event in events]
        animation = {"name": name, "samplers": [{"input": times, "output": values}],
                     "channels": [{"sampler": 0, "target": {"node": 0, "path": path}}]}
        if marks:
            animation["extras"] = {"events": marks}
        animations.append(animation)
        start = end + GAP_SECONDS
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_objects.py"},
        "scene": 0,
        "scenes": [{"name": model, "nodes": [0]}],
        "nodes": [{"name": model, "mesh": 0}],
        "meshes": [{"name": model, "primitives": [box_mesh(buffers, 1.0)]}],
        "materials": [model_material(model)],
        "animations": animations,
    }


def main(argv=None):
    return write_named(argv, __doc__.splitlines()[0], "model", MODELS, model_document)


if __name__ == "__main__":
    sys.exit(main())
