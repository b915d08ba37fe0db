#!/usr/bin/env python3
"""Writes the navigation floors of the sample levels as glTF 2.0 (.gltf with a .bin buffer).

Each floor is a node named "floor_..." holding a flat mesh of square cells (two triangles each)
laid out in level coordinates (z up, world units, so the level places it unscaled). A node's
extras "user_properties" carry its "floortypes" line ("water", "wall", and the footstep kinds
"stone" and "dirt"). The levels:
  crypt  "floor_corridor"  an L-shaped corridor 200 wide from the entry (x -100..100,
                           y -400..400) turning east (x 100..700, y -400..-200)
         "floor_pool"      water at the corridor's east end (x 700..900)
         "floor_hall"      the hall (x -400..400, y 400..1200) around a wall block
         "floor_wall"      the wall block (x -200..200, y 800..1000), a wall floor
         "floor_door"      a door of one 200-unit cell, half the rooms' width (y 1200..1400)
         "floor_throne"    the throne room (x -400..400, y 1400..2000)
The cells are 200 units, so agents up to 200 wide (the sample characters) pass everywhere.
  hub    "floor_square"    the village square (x -600..1000, y -400..1000)
  outskirts "floor_gate"   the road gate where a new game starts (x, y -800..800)
         "floor_fields"    the fields north of it, up to the road to the village
                           (x -1600..1200, y 800..2800)
  epilogue "floor_clearing" the clearing of the epilogue (x, y -600..600)
  rnd_cell "floor_cell"    one cell of the random crypt's blocks (x, y -500..500), centred on
                           the block as its module places it
  rnd_hall "floor_hall"    a hall of two by two cells (x, y -1000..1000)
The crypt's rooms (--room) are its level blocks: each holds some of its floors, written around
the point where its block stands, so that the block places them back:
  crypt_entry   at (0, 0)     the corridor and the pool
  crypt_hall    at (0, 800)   the hall and its wall block
  crypt_throne  at (0, 1600)  the door and the throne room
The visible ground (--ground) is the same rectangles in cells of 50 units facing up, lit by the
level's lights: its vertices are lit one by one, so the finer cells let a light's pool show. It
fades into the level's fog with the distance from the eye. A hand-made level places its floors
and its ground as two decor objects; a random level's block has one model, so --with-ground
writes the floors and the ground together (the navigation world takes the floors and hides
them, the ground stays in sight).
"""

import argparse
import sys

from write_gltf_scene import BufferBuilder, write_reporting

# Rectangles (min x, min y, max x, max y, height, cell) of each floor, and its floor types.
LEVELS = {
    "crypt": [
        ("floor_corridor", [(-100, -400, 100, 400, 0, 200), (100, -400, 700, -200, 0, 200)],
         "floortypes=stone"),
        ("floor_pool", [(700, -400, 900, -200, 0, 200)], "floortypes=water"),
        ("floor_hall", [(-400, 400, 400, 800, 0, 200), (-400, 800, -200, 1000, 0, 200),
                        (200, 800, 400, 1000, 0, 200), (-400, 1000, 400, 1200, 0, 200)],
         "floortypes=stone"),
        ("floor_wall", [(-200, 800, 200, 1000, 0, 200)], "floortypes=wall"),
        ("floor_door", [(-100, 1200, 100, 1400, 0, 200)], "floortypes=stone"),
        ("floor_throne", [(-400, 1400, 400, 2000, 0, 200)], "floortypes=stone"),
    ],
    "hub": [
        ("floor_square", [(-600, -400, 1000, 1000, 0, 200)], "floortypes=dirt"),
    ],
    "outskirts": [
        ("floor_gate", [(-800, -800, 800, 800, 0, 200)], "floortypes=dirt"),
        ("floor_fields", [(-1600, 800, 1200, 2800, 0, 200)], "floortypes=dirt"),
    ],
    "epilogue": [
        ("floor_clearing", [(-600, -600, 600, 600, 0, 200)], "floortypes=dirt"),
    ],
    "rnd_cell": [
        ("floor_cell", [(-500, -500, 500, 500, 0, 250)], None),
    ],
    "rnd_hall": [
        ("floor_hall", [(-1000, -1000, 1000, 1000, 0, 250)], None),
    ],
}

# The rooms of the levels: room name -> (its level, where its block stands (x, y), its floors).
ROOMS = {
    "crypt_entry": ("crypt", (0, 0), ("floor_corridor", "floor_pool")),
    "crypt_hall": ("crypt", (0, 800), ("floor_hall", "floor_wall")),
    "crypt_throne": ("crypt", (0, 1600), ("floor_door", "floor_throne")),
}

# The colour of each kind of floor: plain ground (also the stone and dirt that only change the
# footsteps), then the floor types that change where one may walk. The navigation floors are
# unlit, so that the maps show them whatever the level's lights, and in colours of their own that
# stand out from the visible ground around them (the ground's colours take the lights).
FLOOR_KINDS = ["ground", "water", "wall"]
FLOOR_COLOURS = ([0.36, 0.33, 0.3, 1.0], [0.16, 0.3, 0.55, 1.0], [0.2, 0.18, 0.17, 1.0])
MAP_COLOURS = ([0.78, 0.7, 0.52, 1.0], [0.3, 0.55, 0.9, 1.0], [0.08, 0.07, 0.06, 1.0])
FLOOR_MATERIALS = [
    {"name": "floor_" + kind, "pbrMetallicRoughness": {"baseColorFactor": colour},
     "extensions": {"KHR_materials_unlit": {}}}
    for kind, colour in zip(FLOOR_KINDS, MAP_COLOURS)]
GROUND_MATERIALS = [{"name": "ground_" + kind, "pbrMetallicRoughness": {"baseColorFactor": colour},
                     "extras": {"fog": "linear"}}
                    for kind, colour in zip(FLOOR_KINDS, FLOOR_COLOURS)]
# The visible ground's cell, world units; it divides every rectangle's cell.
GROUND_CELL = 50


def floor_triangles(rects):
    """The cells of rects as triangles (a, b, c) and (a, c, d), corners counter-clockwise."""
    triangles = []
    for min_x, min_y, max_x, max_y, z, cell in rects:
        if (max_x - min_x) % cell or (max_y - min_y) % cell:
            raise ValueError("cell %d does not divide the rectangle" % cell)
        for x in range(min_x, max_x, cell):
            for y in range(min_y, max_y, cell):
                a, b = (x, y, z), (x + cell, y, z)
                c, d = (x + cell, y + cell, z), (x, y + cell, z)
                triangles += [(a, b, c), (a, c, d)]
    return triangles


def floor_mesh(buffers, triangles, material, lit=False):
    """An indexed mesh of the triangles, corners shared between them, in material (an index);
    lit meshes carry normals facing up."""
    positions, indices, index_of = [], [], {}
    for triangle in triangles:
        for corner in triangle:
            if corner not in index_of:
                index_of[corner] = len(positions)
                positions.append(tuple(float(v) for v in corner))
            indices.append(index_of[corner])
    if len(positions) > 0xFFFF:
        raise ValueError("a floor of %d corners does not fit 16-bit indices" % len(positions))
    attributes = {"POSITION": buffers.add(positions, "f", 5126, "VEC3", 34962, bounds=True)}
    if lit:
        attributes["NORMAL"] = buffers.add([(0.0, 0.0, 1.0)] * len(positions), "f", 5126, "VEC3",
                                           34962)
    return {"primitives": [{
        "attributes": attributes,
        "indices": buffers.add(indices, "H", 5123, "SCALAR", 34963),
        "material": material,
    }]}


def ground_rects(rects):
    """rects in the visible ground's finer cells."""
    return [(min_x, min_y, max_x, max_y, z, GROUND_CELL)
            for min_x, min_y, max_x, max_y, z, _ in rects]


def room_floors(room):
    """The floors of one room of ROOMS, moved so that its block's point is the origin."""
    level, (origin_x, origin_y), names = ROOMS[room]
    return [(name, [(min_x - origin_x, min_y - origin_y, max_x - origin_x, max_y - origin_y, z,
                     cell) for min_x, min_y, max_x, max_y, z, cell in rects], properties)
            for name, rects, properties in LEVELS[level] if name in names]


def level_document(level, ground=False, room=None, floors=True):
    """The glTF document and buffer of one level's floors, or of one of its rooms; with ground,
    the visible ground too (without floors, instead): the same meshes under names the navigation
    world does not take as floors (it hides its floors), drawn as plain decor."""
    buffers = BufferBuilder()
    document = {"asset": {"version": "2.0", "generator": "write_gltf_floors.py"},
                "scene": 0, "scenes": [{"name": (room or level) + "_floors", "nodes": []}],
                "nodes": [], "meshes": [],
                "materials": (FLOOR_MATERIALS if floors else []) +
                             (GROUND_MATERIALS if ground else [])}
    if floors:
        document["extensionsUsed"] = ["KHR_materials_unlit"]
    layers = ([(False, 0)] if floors else []) + \
             ([(True, len(FLOOR_MATERIALS) if floors else 0)] if ground else [])
    for name, rects, properties in room_floors(room) if room else LEVELS[level]:
        floor_type = properties.split("=")[1] if properties else "ground"
        kind = FLOOR_KINDS.index(floor_type) if floor_type in FLOOR_KINDS else 0
        for is_ground, first_material in layers:
            triangles = floor_triangles(ground_rects(rects) if is_ground else rects)
            document["meshes"].append(floor_mesh(buffers, triangles, first_material + kind,
                                                 lit=is_ground))
            node = {"name": name.replace("floor_", "ground_") if is_ground else name,
                    "mesh": len(document["meshes"]) - 1}
            if properties and not is_ground:
                node["extras"] = {"user_properties": properties}
            document["scenes"][0]["nodes"].append(len(document["nodes"]))
            document["nodes"].append(node)
    return document, buffers


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("level", help="the level whose floors to write: " + ", ".join(LEVELS))
    parser.add_argument("output", help="the .gltf to write (with a .bin beside it)")
    parser.add_argument("--ground", action="store_true",
                        help="write the level's visible ground rather than its navigation floors")
    parser.add_argument("--with-ground", action="store_true",
                        help="write the level's navigation floors and its visible ground")
    parser.add_argument("--room", help="write only this room of the level: " + ", ".join(ROOMS))
    args = parser.parse_args(argv)
    if args.level not in LEVELS:
        print("%s: no such level (%s)" % (args.level, ", ".join(LEVELS)), file=sys.stderr)
        return 1
    if args.room is not None and ROOMS.get(args.room, (None,))[0] != args.level:
        print("%s: no such room of %s" % (args.room, args.level), file=sys.stderr)
        return 1
    document, buffers = level_document(args.level, args.ground or args.with_ground, args.room,
                                       floors=not args.ground)
    return write_reporting(document, buffers, args.output)


if __name__ == "__main__":
    sys.exit(main())
