#!/usr/bin/env python3
"""Writes the sample bundle's visual-effect scenes as glTF 2.0 (.gltf with a .bin buffer).

Each effect is one animated node with a single clip "play" that the effect manager loops,
drawn by an unlit, brightly coloured box or by particles:
  spark   hit sparks: orange sparks bursting from a point while the node grows, 0.3 s
  smoke   grey puffs rising and swelling over their life, 1 s, meant to loop
  portal  violet motes rising from a ring turning a quarter turn about the vertical, 1 s,
          meant to loop
  glow    the level-up glow: a pale gold box column rising and growing around the hero, 0.8 s
  circle  the move-target marker where a tap sends the hero: a small pale green box pulsing,
          1 s, meant to loop
  target_circle_00 to target_circle_08
          the interaction markers under what the hero may use or aim at, one per interaction
          type (8 is an attack): boxes pulsing like circle, each in its own colour, red for an
          attack. Each has a file of its own, as the effect manager keeps only a few copies of
          one file and every player wears all nine
  footprint a step's mark: a small flat dark brown box settling onto the ground, 1 s
  fire    flames: orange sparks licking upwards from a small disc, 1 s, meant to loop
  swoosh  a weapon's swing: a flat pale blue blade of light widening along the swing, 0.3 s
  fireball the caster's fireball in flight: a small orange-yellow box spinning a quarter turn,
          0.5 s, meant to loop (the projectile's model rather than an effect)
  arrow   a bow's arrow in flight: a long thin pale wooden box along its flight, 0.5 s, meant to
          loop (a projectile's model too)
  rock    a slinger's rock in flight: a small grey box tumbling a quarter turn, 0.5 s, meant to
          loop (a projectile's model too)
  blood   a wound: dark red drops spraying from the hit, 0.4 s
  blood_death a body's last blood: a flat dark red pool spreading on the ground, 1.5 s
  heal    healing: green motes rising around the healed, 1 s
  water   the water damage over time: blue drops falling from above the hurt, 1 s, meant to loop
  lightning the lightning damage over time: a thin pale yellow bolt flickering taller, 0.2 s,
          meant to loop
  earth   the earth damage over time: a brown block heaving up from the ground, 0.6 s
  air     the air damage over time: a pale cyan blade whirling a quarter turn, 0.5 s, meant to
          loop
  marker  the quest and merchant marker: a gold box bobbing over a head, 1 s, meant to loop; its
          sub-objects "merchant" and "secondary" (the merchant's and the secondary quests'
          markers) are boxes of their own on it
  stun    a stunned character's yellow box bobbing over its head, 0.6 s, meant to loop
  fear    a feared character's violet box sinking over its head, 0.8 s, meant to loop
  slow    a slowed character's flat blue ring-like box widening at its feet, 1 s, meant to loop
Sizes are in world units, where a hero is 180 units tall.
"""

import math
import sys

from write_gltf_scene import box_mesh, write_named

# Per effect: (colour, box edge or None for particles, clip seconds, (glTF path, first value,
# last value)).
TURNED = (0.0, math.sin(math.pi / 4), 0.0, math.cos(math.pi / 4))
EFFECTS = {
    "spark": ((1.0, 0.55, 0.05, 1.0), None, 0.3,
              ("scale", (0.5, 0.5, 0.5), (1.0, 1.0, 1.0))),
    "smoke": ((0.45, 0.45, 0.45, 1.0), None, 1.0,
              ("translation", (0.0, 0.0, 0.0), (0.0, 10.0, 0.0))),
    "portal": ((0.6, 0.2, 1.0, 1.0), None, 1.0,
               ("rotation", (0.0, 0.0, 0.0, 1.0), TURNED)),
    "glow": ((1.0, 0.95, 0.55, 1.0), 150.0, 0.8,
             ("scale", (0.5, 0.5, 0.5), (1.0, 1.5, 1.0))),
    "circle": ((0.55, 1.0, 0.6, 1.0), 24.0, 1.0,
               ("scale", (0.8, 0.8, 0.8), (1.2, 1.2, 1.2))),
    "footprint": ((0.25, 0.18, 0.12, 1.0), 20.0, 1.0,
                  ("scale", (1.0, 0.1, 1.4), (0.9, 0.02, 1.3))),
    "fire": ((1.0, 0.35, 0.05, 1.0), None, 1.0,
             ("translation", (0.0, 0.0, 0.0), (0.0, 5.0, 0.0))),
    "swoosh": ((0.75, 0.85, 1.0, 1.0), 90.0, 0.3,
               ("scale", (0.3, 0.05, 0.1), (1.6, 0.05, 0.4))),
    "fireball": ((1.0, 0.7, 0.15, 1.0), 30.0, 0.5,
                 ("rotation", (0.0, 0.0, 0.0, 1.0), TURNED)),
    "arrow": ((0.9, 0.8, 0.55, 1.0), 60.0, 0.5,
              ("scale", (0.12, 1.0, 0.12), (0.12, 1.0, 0.12))),
    "rock": ((0.5, 0.5, 0.48, 1.0), 18.0, 0.5,
             ("rotation", (0.0, 0.0, 0.0, 1.0), TURNED)),
    "blood": ((0.6, 0.02, 0.02, 1.0), None, 0.4,
              ("scale", (0.6, 0.6, 0.6), (1.0, 1.0, 1.0))),
    "blood_death": ((0.45, 0.0, 0.0, 1.0), 80.0, 1.5,
                    ("scale", (0.2, 0.02, 0.2), (1.0, 0.02, 1.0))),
    "heal": ((0.3, 1.0, 0.35, 1.0), None, 1.0,
             ("translation", (0.0, 0.0, 0.0), (0.0, 10.0, 0.0))),
    "water": ((0.15, 0.4, 1.0, 1.0), None, 1.0,
              ("translation", (0.0, 0.0, 0.0), (0.0, -5.0, 0.0))),
    "lightning": ((1.0, 1.0, 0.6, 1.0), 40.0, 0.2,
                  ("scale", (0.1, 2.0, 0.1), (0.15, 3.0, 0.15))),
    "earth": ((0.45, 0.3, 0.12, 1.0), 40.0, 0.6,
              ("translation", (0.0, -20.0, 0.0), (0.0, 10.0, 0.0))),
    "air": ((0.8, 1.0, 1.0, 1.0), 70.0, 0.5,
            ("rotation", (0.0, 0.0, 0.0, 1.0), TURNED)),
    "marker": ((1.0, 0.8, 0.1, 1.0), 30.0, 1.0,
               ("translation", (0.0, 210.0, 0.0), (0.0, 235.0, 0.0))),
    "stun": ((1.0, 0.95, 0.2, 1.0), 26.0, 0.6,
             ("translation", (0.0, 200.0, 0.0), (0.0, 215.0, 0.0))),
    "fear": ((0.6, 0.25, 0.85, 1.0), 26.0, 0.8,
             ("translation", (0.0, 215.0, 0.0), (0.0, 195.0, 0.0))),
    "slow": ((0.3, 0.55, 1.0, 1.0), 60.0, 1.0,
             ("scale", (1.0, 0.05, 1.0), (1.4, 0.05, 1.4))),
}
# The interaction markers' colours, by interaction type.
TARGET_CIRCLE_COLOURS = [
    (0.55, 1.0, 0.6, 1.0), (1.0, 0.9, 0.35, 1.0), (0.45, 0.8, 1.0, 1.0),
    (0.8, 0.6, 1.0, 1.0), (1.0, 0.65, 0.3, 1.0), (0.7, 0.7, 0.7, 1.0),
    (0.35, 1.0, 0.95, 1.0), (1.0, 0.5, 0.85, 1.0), (1.0, 0.15, 0.1, 1.0),
]
EFFECTS.update(("target_circle_%02d" % kind, (colour,) + EFFECTS["circle"][1:])
               for kind, colour in enumerate(TARGET_CIRCLE_COLOURS))
# Effects whose rows name sub-objects: child nodes on the effect's node, drawn by its mesh.
SUB_OBJECTS = {"marker": ["merchant", "secondary"]}
# The particles of the effects drawn by particles: which list of the document's "particles"
# extras the emitter goes to, and the emitter (its id is the effect's name). Variations are
# shares of their value; a first-generation direction's spread is a share of 90 degrees.
PARTICLES = {
    "spark": ("emitters", {
        "domain": {"type": "sphere", "values": [8.0]}, "birth_rate": 120, "max_particles": 48,
        "life": 0.35, "life_variation": 0.3, "target_size": 12.0, "size_variation": 0.5,
        "size_fade_time": 0.2, "speed": 220.0, "speed_variation": 0.5,
        "direction": [0, 1, 0, 0.6], "shape": {"kind": "sprite"}}),
    "smoke": ("fnps_emitters", {
        "render": "sprites", "domain": {"type": "box", "values": [40.0, 40.0, 10.0]},
        "birth_rate": 12, "max_particles": 30, "max_particles_variation": 6, "life": 2.0,
        "life_variation": 0.3, "target_size": 45.0, "size_variation": 0.3, "speed": 40.0,
        "speed_variation": 0.3, "direction": [0, 1, 0], "direction_variation": [0.3, 0, 0.3],
        "size_scale_curve": [[0.0, 0.6], [1.0, 1.8]]}),
    "portal": ("fnps_emitters", {
        "render": "sprites", "domain": {"type": "cylinder", "values": [70.0, 4.0]},
        "birth_rate": 60, "max_particles": 90, "life": 1.4, "life_variation": 0.3,
        "target_size": 16.0, "size_variation": 0.4, "speed": 70.0, "speed_variation": 0.3,
        "direction": [0, 1, 0], "motion_random": 20.0, "spin_time": 2.0}),
    "fire": ("emitters", {
        "domain": {"type": "sphere", "values": [15.0]}, "birth_rate": 60, "max_particles": 60,
        "life": 0.7, "life_variation": 0.3, "target_size": 22.0, "size_variation": 0.4,
        "size_fade_time": 0.4, "speed": 90.0, "speed_variation": 0.4,
        "direction": [0, 1, 0, 0.25], "shape": {"kind": "sprite"}}),
    "blood": ("emitters", {
        "domain": {"type": "sphere", "values": [6.0]}, "birth_rate": 90, "max_particles": 30,
        "life": 0.4, "life_variation": 0.3, "target_size": 10.0, "size_variation": 0.5,
        "size_fade_time": 0.2, "speed": 160.0, "speed_variation": 0.5,
        "direction": [0, 1, 0, 0.8], "shape": {"kind": "sprite"}}),
    "heal": ("fnps_emitters", {
        "render": "sprites", "domain": {"type": "cylinder", "values": [50.0, 4.0]},
        "birth_rate": 40, "max_particles": 50, "life": 1.2, "life_variation": 0.3,
        "target_size": 14.0, "size_variation": 0.4, "speed": 80.0, "speed_variation": 0.3,
        "direction": [0, 1, 0], "motion_random": 10.0, "spin_time": 2.0}),
    "water": ("emitters", {
        "domain": {"type": "sphere", "values": [20.0]}, "birth_rate": 50, "max_particles": 40,
        "life": 0.6, "life_variation": 0.3, "target_size": 12.0, "size_variation": 0.4,
        "size_fade_time": 0.3, "speed": 120.0, "speed_variation": 0.3,
        "direction": [0, -1, 0, 0.2], "shape": {"kind": "sprite"}}),
}


def effect_document(buffers, effect):
    """The glTF document of an effect of EFFECTS: one node, one clip "play"."""
    colour, size, seconds, (path, first, last) = EFFECTS[effect]
    times = buffers.add([(0.0,), (seconds,)], "f", 5126, "SCALAR", bounds=True)
    kind = "VEC4" if len(first) == 4 else "VEC3"
    values = buffers.add([first, last], "f", 5126, kind)
    document = {
        "asset": {"version": "2.0", "generator": "write_gltf_effects.py"},
        "extensionsUsed": ["KHR_materials_unlit"],
        "scene": 0,
        "scenes": [{"name": effect, "nodes": [0]}],
        "nodes": [{"name": effect, "mesh": 0}],
        "meshes": [{"name": effect, "primitives": [box_mesh(buffers, size)]}] if size else [],
        "materials": [{"name": effect + "_material", "doubleSided": True,
                       "extensions": {"KHR_materials_unlit": {}},
                       "pbrMetallicRoughness": {"baseColorFactor": list(colour)}}],
        "animations": [{"name": "play", "samplers": [{"input": times, "output": values}],
                        "channels": [{"sampler": 0, "target": {"node": 0, "path": path}}]}],
    }
    for name in SUB_OBJECTS.get(effect, []):
        document["nodes"][0].setdefault("children", []).append(len(document["nodes"]))
        document["nodes"].append({"name": name, "mesh": 0})
    if size is None:
        library, emitter = PARTICLES[effect]
        del document["nodes"][0]["mesh"], document["meshes"]
        document["nodes"][0]["extras"] = {
            ("emitter" if library == "emitters" else "fnps_emitter"): {"id": effect,
                                                                      "materials": [0]}}
        document["extras"] = {"particles": {library: [dict(emitter, id=effect)]}}
    return document


def main(argv=None):
    return write_named(argv, __doc__.splitlines()[0], "effect", EFFECTS, effect_document)


if __name__ == "__main__":
    sys.exit(main())
