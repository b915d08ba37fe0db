#!/usr/bin/env python3
"""Writes a sample character's drawable model as glTF 2.0 (.gltf with a .bin buffer).

A character is a low-poly body of boxes, each box following one bone of the sample characters'
skeleton of write_gltf_skin.py ("Bip01" and its six children), so the clips written there by
--clip animate it. The model's node named after the character stands the Y-up skeleton upright
in the game's Z-up world, scales it to the game's units and lifts it so that the feet rest on
the origin; beside it the skinned body node "<character>_body" holds the body already so placed,
its inverse binds taking it back to the skeleton's frame.
Each arm bone holds a weapon anchor at its hand: "anchor_weapon_right_offset" on the right arm,
"anchor_shield_left_offset" on the left; each leg bone holds its foot, "Bip01_L_Foot" and
"Bip01_R_Foot", at the leg's bottom. The knight is assembled from modules in the categories
the equipment slots name ("MC_Torso", "MC_Hands", "MC_Feet", "MC_Head"): each has the module of
the sample armour item worn there ("armor_leather", "gloves_leather", "boots_leather",
"helm_iron"), a grey "<category>__placeholder" for an item without a module of its own, and the
knight's own clothes, "<category>__naked" in its colour, shown by default and while nothing is
worn there. The body's material carries the character's colour:
  knight, rogue, mage  the heroes (steel, leather green, robe purple), HERO_HEIGHT units tall
  goblin, skeleton,    the sample monsters (green and shorter, bone white, black and low)
  spider
  merchant             the village's trader (brown)
The weapons are models of their own, hung at an anchor in the skeleton's units:
  sword                a steel blade from the hand down, 1.2 long
"""

import argparse
import math
import sys

from write_gltf_scene import BufferBuilder, box_mesh, write_reporting
from write_gltf_skin import CHARACTER_BONES

# Boxes of the humanoid body: (bone name, low corner, high corner) in the rest pose, in the
# skeleton's units (Bip01 at the hips, the feet 1 below it, the head's top 2 above).
BODY = [("Bip01", (-0.3, -0.1, -0.15), (0.3, 1.0, 0.15)),
        ("Bip01 Spine", (-0.35, 1.0, -0.2), (0.35, 1.55, 0.2)),
        ("Bip01 Head", (-0.18, 1.6, -0.18), (0.18, 2.0, 0.18)),
        ("Bip01 L Arm", (-0.6, 0.6, -0.1), (-0.4, 1.45, 0.1)),
        ("Bip01 R Arm", (0.4, 0.6, -0.1), (0.6, 1.45, 0.1)),
        ("Bip01 L Leg", (-0.35, -1.0, -0.12), (-0.05, -0.1, 0.12)),
        ("Bip01 R Leg", (0.05, -1.0, -0.12), (0.35, -0.1, 0.12))]
FEET = -1.0
BODY_HEIGHT = 3.0
HERO_HEIGHT = 180.0

# Character -> (body colour, height in game units).
CHARACTERS = {"knight": ((0.75, 0.78, 0.85, 1.0), HERO_HEIGHT),
              "rogue": ((0.25, 0.55, 0.2, 1.0), HERO_HEIGHT),
              "mage": ((0.55, 0.25, 0.75, 1.0), HERO_HEIGHT),
              "goblin": ((0.35, 0.75, 0.2, 1.0), 0.7 * HERO_HEIGHT),
              "skeleton": ((0.92, 0.9, 0.8, 1.0), HERO_HEIGHT),
              "spider": ((0.2, 0.15, 0.15, 1.0), 0.5 * HERO_HEIGHT),
              "merchant": ((0.6, 0.4, 0.2, 1.0), HERO_HEIGHT),
              "fairy_fire": ((0.95, 0.35, 0.1, 1.0), 0.3 * HERO_HEIGHT),
              "fairy_water": ((0.2, 0.45, 0.95, 1.0), 0.3 * HERO_HEIGHT),
              "fairy_lightning": ((0.95, 0.9, 0.3, 1.0), 0.3 * HERO_HEIGHT),
              "fairy_earth": ((0.5, 0.35, 0.15, 1.0), 0.3 * HERO_HEIGHT),
              "fairy_air": ((0.8, 0.95, 0.95, 1.0), 0.3 * HERO_HEIGHT)}

# The knight is assembled from modules: per category (named as the equipment slot's) the bones
# its boxes follow and the armour item's module with its colour. A module is found by name as
# "#<mesh>-<skin>-skin", so the modules' skin is named MODULE_SKIN.
MODULAR_CHARACTER = "knight"
MODULAR_CATEGORIES = [
    ("MC_Torso", ["Bip01", "Bip01 Spine"], "armor_leather", (0.45, 0.28, 0.12, 1.0)),
    ("MC_Hands", ["Bip01 L Arm", "Bip01 R Arm"], "gloves_leather", (0.45, 0.28, 0.12, 1.0)),
    ("MC_Feet", ["Bip01 L Leg", "Bip01 R Leg"], "boots_leather", (0.3, 0.18, 0.08, 1.0)),
    ("MC_Head", ["Bip01 Head"], "helm_iron", (0.35, 0.35, 0.4, 1.0))]
PLACEHOLDER = "__placeholder"
NAKED = "__naked"
MODULE_SKIN = "mesh"
PLACEHOLDER_GREY = (0.5, 0.5, 0.5, 1.0)

# Anchor name -> (bone, position in the bone's frame): the weapons' at the hands (the arm
# boxes' bottoms), the feet where the game puts a step's footprint (the leg boxes' bottoms).
ANCHORS = {"anchor_weapon_right_offset": ("Bip01 R Arm", (0.1, -0.8, 0.0)),
           "anchor_shield_left_offset": ("Bip01 L Arm", (-0.1, -0.8, 0.0)),
           "Bip01_L_Foot": ("Bip01 L Leg", (0.0, -1.0, 0.0)),
           "Bip01_R_Foot": ("Bip01 R Leg", (0.0, -1.0, 0.0))}

# Weapon -> (colour, the blade's centre below the anchor, its size).
WEAPONS = {"sword": ((0.85, 0.85, 0.95, 1.0), (0.0, -0.6, 0.0), (0.06, 1.2, 0.06))}

# The six faces of a box: (normal axis, normal sign); each face's corners are listed so that
# its two triangles face outward.
FACES = [(0, 1), (0, -1), (1, 1), (1, -1), (2, 1), (2, -1)]


def bone_rest_positions():
    """Bone index -> its position in the rest pose, summed along its parents."""
    positions = []
    for _, parent, rest in CHARACTER_BONES:
        base = positions[parent] if parent is not None else (0.0, 0.0, 0.0)
        positions.append(tuple(b + r for b, r in zip(base, rest)))
    return positions


def box_faces(low, high):
    """(positions, normals, indices from 0) of the box from low to high, faces outward."""
    positions, normals, indices = [], [], []
    for axis, sign in FACES:
        u, v = (axis + 1) % 3, (axis + 2) % 3
        if sign < 0:
            u, v = v, u
        base = len(positions)
        for a, b in ((0, 0), (1, 0), (1, 1), (0, 1)):
            corner = [0.0, 0.0, 0.0]
            corner[axis] = high[axis] if sign > 0 else low[axis]
            corner[u] = high[u] if a else low[u]
            corner[v] = high[v] if b else low[v]
            positions.append(tuple(corner))
            normals.append(tuple(float(sign) if k == axis else 0.0 for k in range(3)))
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return positions, normals, indices


def turned(vector):
    """A vector of the Y-up skeleton's frame in the model's Z-up game frame."""
    x, y, z = vector
    return (x, -z, y)


def upright(point, scale):
    """A point of the skeleton's frame in the game frame at scale, the feet at 0."""
    x, y, z = turned(point)
    return (x * scale, y * scale, (z - FEET) * scale)


def body_primitive(buffers, scale, bones=None, material=0):
    """The boxes of BODY (those of bones only, when given) stood upright at scale, every vertex
    weighted wholly to its box's bone."""
    names = [name for name, _, _ in CHARACTER_BONES]
    positions, normals, joints, weights, indices = [], [], [], [], []
    for bone, low, high in BODY:
        if bones is not None and bone not in bones:
            continue
        box_positions, box_normals, box_indices = box_faces(low, high)
        indices += [len(positions) + i for i in box_indices]
        positions += [upright(p, scale) for p in box_positions]
        normals += [turned(n) for n in box_normals]
        joints += [(names.index(bone), 0, 0, 0)] * len(box_positions)
        weights += [(1.0, 0.0, 0.0, 0.0)] * len(box_positions)
    return {"attributes": {
        "POSITION": buffers.add(positions, "f", 5126, "VEC3", 34962, bounds=True),
        "NORMAL": buffers.add(normals, "f", 5126, "VEC3", 34962),
        "JOINTS_0": buffers.add(joints, "B", 5121, "VEC4"),
        "WEIGHTS_0": buffers.add(weights, "f", 5126, "VEC4")},
        "indices": buffers.add(indices, "H", 5123, "SCALAR", 34963),
        "material": material}


def inverse_bind(rest, scale):
    """The column-major matrix taking a point of the upright body to the frame of the bone at
    rest: the upright turn, scale and lift undone, then the bone's rest position."""
    k = 1.0 / scale
    x, y, z = rest
    return (k, 0.0, 0.0, 0.0, 0.0, 0.0, -k, 0.0, 0.0, k, 0.0, 0.0, -x, FEET - y, -z, 1.0)


def modular_meshes(buffers, scale):
    """The knight's modules and their materials after the first two: per category its grey
    placeholder (material 1), its own clothes "<category>__naked" (material 0, the knight's
    colour), shown by default, and its armour item's module (a material of its own)."""
    meshes, categories, materials = [], [], []
    for category, bones, item, colour in MODULAR_CATEGORIES:
        modules = []
        armour = 2 + len(materials)
        materials.append({"name": item, "pbrMetallicRoughness": {"baseColorFactor": list(colour)}})
        for name, material in ((category + PLACEHOLDER, 1), (category + NAKED, 0),
                               (item, armour)):
            modules.append(len(meshes))
            meshes.append({"name": name, "primitives": [
                body_primitive(buffers, scale, bones, material)]})
        categories.append({"name": category, "modules": modules, "default": 1})
    return meshes, categories, materials


def character_document(buffers, character):
    """The skinned body in the game's frame and the skeleton below the node that stands it
    upright."""
    colour, height = CHARACTERS[character]
    scale = height / BODY_HEIGHT
    turn = (math.sin(math.pi / 4), 0.0, 0.0, math.cos(math.pi / 4))
    first_bone = 2
    nodes = [{"name": character + "_body", "mesh": 0, "skin": 0},
             {"name": character, "rotation": list(turn), "scale": [scale] * 3,
              "translation": [0.0, 0.0, -FEET * scale], "children": [first_bone]}]
    for name, _, rest in CHARACTER_BONES:
        nodes.append({"name": name, "translation": list(rest)})
    for index, (_, parent, _) in enumerate(CHARACTER_BONES):
        if parent is not None:
            nodes[first_bone + parent].setdefault("children", []).append(first_bone + index)
    bones = [name for name, _, _ in CHARACTER_BONES]
    for anchor, (bone, place) in ANCHORS.items():
        nodes[first_bone + bones.index(bone)].setdefault("children", []).append(len(nodes))
        nodes.append({"name": anchor, "translation": list(place)})
    inverse_binds = [inverse_bind(rest, scale) for rest in bone_rest_positions()]
    materials = [{"name": character + "_skin",
                  "pbrMetallicRoughness": {"baseColorFactor": list(colour)}}]
    meshes = [{"name": character + "_body", "primitives": [body_primitive(buffers, scale)]}]
    if character == MODULAR_CHARACTER:
        meshes, categories, armour = modular_meshes(buffers, scale)
        nodes[0] = {"name": character + "_body", "extras": {"modular_skin": {
            "skin": 0, "additional_slots": 0, "categories": categories}}}
        materials.append({"name": "placeholder",
                          "pbrMetallicRoughness": {"baseColorFactor": list(PLACEHOLDER_GREY)}})
        materials += armour
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_characters.py"},
        "scene": 0,
        "scenes": [{"name": character, "nodes": [0, 1]}],
        "nodes": nodes,
        "meshes": meshes,
        "skins": [{"name": MODULE_SKIN if character == MODULAR_CHARACTER else character + "_bones",
                   "joints": list(range(first_bone, first_bone + len(CHARACTER_BONES))),
                   "skeleton": first_bone,
                   "inverseBindMatrices": buffers.add(inverse_binds, "f", 5126, "MAT4")}],
        "materials": materials,
    }


def weapon_document(buffers, weapon):
    """The weapon's node under its name: one box of its size below the anchor."""
    colour, centre, size = WEAPONS[weapon]
    return {
        "asset": {"version": "2.0", "generator": "write_gltf_characters.py"},
        "scene": 0,
        "scenes": [{"name": weapon, "nodes": [0]}],
        "nodes": [{"name": weapon, "children": [1]},
                  {"name": weapon + "_blade", "mesh": 0, "translation": list(centre),
                   "scale": list(size)}],
        "meshes": [{"name": weapon + "_blade", "primitives": [box_mesh(buffers, 1.0)]}],
        "materials": [{"name": weapon + "_steel",
                       "pbrMetallicRoughness": {"baseColorFactor": list(colour)}}],
    }


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("character", help="the character or weapon to write: " +
                        ", ".join(list(CHARACTERS) + list(WEAPONS)))
    parser.add_argument("output", help="the .gltf (with a .bin beside it) to write")
    args = parser.parse_args(argv)
    buffers = BufferBuilder()
    if args.character in CHARACTERS:
        document = character_document(buffers, args.character)
    elif args.character in WEAPONS:
        document = weapon_document(buffers, args.character)
    else:
        print("%s: no such character or weapon (known: %s)"
              % (args.character, ", ".join(list(CHARACTERS) + list(WEAPONS))), file=sys.stderr)
        return 1
    return write_reporting(document, buffers, args.output)


if __name__ == "__main__":
    sys.exit(main())
