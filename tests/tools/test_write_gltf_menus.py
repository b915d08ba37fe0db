"""Tests of tools/write_gltf_menus.py: the class-selection stage has the dummies, the decor node,
the camera on its rig and the seven camera clips one after another, each moving the rig between
the stage positions it names, compiled into one record on the rig; the swamp's ground top is
where the hero stands; the swamp's box faces are cut into the fewest equal quads of at most its
quad edge, the stage's into 16 x 16; the swamp leaves out of that cut only triangles that face
away from the main menu's camera or that it shows wholly under the movie's sky, keeps the rest
in their order, fills the picture below the sky, and takes its camera and sky line from the
menu's code and movie; both scenes compile with write_bdae.py; an unknown scene is refused."""

import math

import json
import os
import pathlib
import re
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import write_bdae  # noqa: E402
import write_gltf_menus  # noqa: E402
from tool_case import ToolCase  # noqa: E402
from write_gltf_scene import BufferBuilder, box_mesh  # noqa: E402

TREE = pathlib.Path(__file__).resolve().parents[2]
# The main menu camera's picture: its width over its height, and its far plane (game units).
MENU_ASPECT = 1.5
MENU_FAR = 2000.0


def camera_axes():
    """The main menu camera's forward, right and up unit vectors, worked out here from its eye
    and target with the world's z up."""
    menus = write_gltf_menus

    def unit(vector):
        return [v / math.sqrt(menus.dot(vector, vector)) for v in vector]

    forward = unit(menus.sub(menus.MENU_TARGET, menus.MENU_EYE))
    right = unit(menus.cross(forward, (0.0, 0.0, 1.0)))
    return forward, right, menus.cross(right, forward)


class WriteGltfMenusTest(ToolCase):
    def write(self, scene):
        gltf = self.root / (scene + ".gltf")
        self.assertEqual(self.run_main(write_gltf_menus.main, scene, gltf)[0], 0)
        bdae = self.root / (scene + ".bdae")
        self.assertEqual(self.run_main(write_bdae.main, gltf, bdae)[0], 0)
        return json.loads(gltf.read_text())

    def test_the_stage_holds_its_dummies_camera_and_clips(self):
        document = self.write("class_selection")
        nodes = {node["name"]: node for node in document["nodes"]}
        xs = [nodes[name]["translation"][0]
              for name in ("dummy_Warrior", "dummy_Rogue", "dummy_Mage")]
        self.assertEqual(xs, sorted(xs), "positions 1 to 3 from left to right")
        self.assertIn("dummy_gameobject_itemdrops_01", nodes)
        self.assertEqual(nodes["stage_camera"]["extras"]["target"], "stage_target")
        rig = document["nodes"].index(nodes["camera_rig"])
        accessors = document["accessors"]
        clips = {}
        previous_end = -1.0
        for animation in document["animations"]:
            sampler = animation["samplers"][0]
            times = accessors[sampler["input"]]
            self.assertGreater(times["min"][0], previous_end, animation["name"])
            previous_end = times["max"][0]
            self.assertEqual(animation["channels"][0]["target"]["node"], rig)
            clips[animation["name"]] = sampler["output"]
        self.assertEqual(sorted(clips), sorted(["lol_1_idle", "lol_2_idle", "lol_3_idle",
                                                "lol_1_to_2", "lol_2_to_1", "lol_2_to_3",
                                                "lol_3_to_2"]))
        buffer = (self.root / "class_selection.bin").read_bytes()
        self.assert_one_rig_record(len(clips))
        for name in clips:
            first, last = name[4], name[-1] if "_to_" in name else name[4]
            keys = self.vectors(document, buffer, clips[name])
            self.assertEqual(keys[0][0], xs[int(first) - 1], name)
            self.assertEqual(keys[-1][0], xs[int(last) - 1], name)

    def assert_one_rig_record(self, clip_count):
        """The compiled stage moves the rig through one record holding the keys of every clip
        (the file's clips are ranges of one time line, all records evaluated at every time)."""
        data = (self.root / "class_selection.bdae").read_bytes()
        root = struct.unpack_from("<I", data, 0x20)[0]
        count, first = struct.unpack_from("<2I", data, root + 0x24)
        targets = []
        for i in range(count):
            record = struct.unpack_from("<8I", data, first + 32 * i)
            channel_target = struct.unpack_from("<I", data, record[4] + 4)[0]
            targets.append(data[channel_target:data.index(b"\0", channel_target)].decode())
        self.assertEqual(targets, ["camera_rig"])
        holder = struct.unpack_from("<I", data, root + 0x30)[0]
        segment = struct.unpack_from("<I", data, holder + 4)[0]
        block = struct.unpack_from("<I", data, segment + 20)[0]
        self.assertEqual(struct.unpack_from("<I", data, block + 4)[0], 2 * clip_count, "key times")

    def vectors(self, document, buffer, accessor_index):
        accessor = document["accessors"][accessor_index]
        view = document["bufferViews"][accessor["bufferView"]]
        count = accessor["count"]
        flat = struct.unpack_from("<%df" % (3 * count), buffer, view["byteOffset"])
        return [flat[i:i + 3] for i in range(0, len(flat), 3)]

    def test_the_swamp_ground_is_where_the_hero_stands(self):
        document = self.write("main_menu")
        nodes = {node["name"]: node for node in document["nodes"]}
        ground = nodes["swamp_ground"]
        top = ground["translation"][2] + 25.0
        self.assertEqual(top, -20.0)

    def test_the_box_faces_are_cut_for_the_lights(self):
        """Along each axis a box's vertices lie on the lines of its cut: the fewest equal parts
        of at most the swamp's quad edge for the swamp (whose boxes may leave some lines out),
        16 for the stage."""
        cases = [("main_menu", write_gltf_menus.SWAMP,
                  lambda edge: math.ceil(edge / write_gltf_menus.SWAMP_QUAD_EDGE), True),
                 ("class_selection", write_gltf_menus.STAGE,
                  lambda edge: write_gltf_menus.STAGE_DIVISIONS, False)]
        for scene, parts, expected_parts, trimmed in cases:
            document = self.write(scene)
            buffer = (self.root / (scene + ".bin")).read_bytes()
            meshes = {mesh["name"]: mesh for mesh in document["meshes"]}
            for name, _, size, _ in parts:
                if trimmed and name not in meshes:
                    continue
                with self.subTest(box=name):
                    positions = self.vectors(
                        document, buffer, meshes[name]["primitives"][0]["attributes"]["POSITION"])
                    for axis, edge in enumerate(size):
                        lines = sorted({round(p[axis], 3) for p in positions})
                        count = expected_parts(edge)
                        cut = [round(edge * (k / count - 0.5), 3) for k in range(count + 1)]
                        if trimmed:
                            self.assertLessEqual(set(lines), set(cut), (axis, lines))
                        else:
                            self.assertEqual(lines, cut, axis)

    def triangles(self, document, buffer, primitive, centre):
        """The primitive's triangles as corner triples in the world, in the file's order."""
        positions = self.vectors(document, buffer, primitive["attributes"]["POSITION"])
        accessor = document["accessors"][primitive["indices"]]
        view = document["bufferViews"][accessor["bufferView"]]
        indices = struct.unpack_from("<%dH" % accessor["count"], buffer, view["byteOffset"])
        placed = [tuple(round(c + o, 3) for c, o in zip(p, centre)) for p in positions]
        return [tuple(placed[i] for i in indices[t:t + 3]) for t in range(0, len(indices), 3)]

    def test_the_swamp_leaves_out_only_what_its_camera_cannot_show(self):
        """Each swamp box keeps, in order, the triangles of its full cut that may show: the
        left-out ones face away from the camera or project, all corners in front of it, above
        the sky's bottom row (worked out here through the camera's own axes). The crowns, above
        the horizon, have no node; every other box keeps triangles."""
        menus = write_gltf_menus
        document = self.write("main_menu")
        buffer = (self.root / "main_menu.bin").read_bytes()
        meshes = {mesh["name"]: mesh for mesh in document["meshes"]}
        self.assertEqual(sorted(meshes), sorted(name for name, _, _, _ in menus.SWAMP
                                                if not name.endswith("_crown")))
        eye = menus.MENU_EYE
        forward, right, up = camera_axes()
        half_height = math.tan(menus.MENU_FOV_RAD / 2.0)

        def row(corner):
            """The part of the picture's height from its top where corner shows, or None when
            it lies behind the camera."""
            view = menus.sub(corner, eye)
            depth = menus.dot(view, forward)
            return 0.5 - 0.5 * menus.dot(view, up) / depth / half_height if depth > 0 else None

        def hidden(triangle):
            a, b, c = triangle
            normal = menus.cross(menus.sub(b, a), menus.sub(c, a))
            if menus.dot(normal, menus.sub(eye, a)) <= 0.0:
                return True
            rows = [row(corner) for corner in triangle]
            return all(r is not None and r < menus.SKY_BOTTOM for r in rows)

        for name, centre, size, _ in menus.SWAMP:
            with self.subTest(box=name):
                full_buffers = BufferBuilder()
                full = box_mesh(full_buffers, tuple(size), longest=menus.SWAMP_QUAD_EDGE)
                full_document = {"accessors": full_buffers.accessors,
                                 "bufferViews": full_buffers.views}
                every = self.triangles(full_document, bytes(full_buffers.data), full, centre)
                kept = (self.triangles(document, buffer, meshes[name]["primitives"][0], centre)
                        if name in meshes else [])
                remaining = iter(every)
                for triangle in kept:
                    self.assertIn(triangle, remaining, "kept triangles come from the full cut "
                                                       "in its order")
                left_out = [t for t in every if t not in set(kept)]
                self.assertEqual([t for t in left_out if not hidden(t)], [])
                self.assertEqual(name in meshes, len(kept) > 0)

    def test_the_swamp_fills_the_picture_below_the_sky(self):
        """The main menu clears no colour below its sky: a ray through every point of a grid
        over that part of the picture meets a written box within the camera's far plane."""
        menus = write_gltf_menus
        document = self.write("main_menu")
        nodes = {node["name"]: node for node in document["nodes"] if "mesh" in node}
        boxes = [(centre, size) for name, centre, size, _ in menus.SWAMP if name in nodes]
        eye = menus.MENU_EYE
        forward, right, up = camera_axes()
        half_height = math.tan(menus.MENU_FOV_RAD / 2.0)
        half_width = half_height * MENU_ASPECT

        def depth_of_hit(ray):
            """The depth along the view axis of the ray's nearest box, or None."""
            nearest = None
            for centre, size in boxes:
                low, high = 0.0, math.inf
                for axis in range(3):
                    lo = centre[axis] - size[axis] / 2.0 - eye[axis]
                    hi = centre[axis] + size[axis] / 2.0 - eye[axis]
                    if ray[axis] == 0.0:
                        if not lo <= 0.0 <= hi:
                            low = math.inf
                        continue
                    a, b = sorted((lo / ray[axis], hi / ray[axis]))
                    low, high = max(low, a), min(high, b)
                if low <= high and (nearest is None or low < nearest):
                    nearest = low
            return nearest

        for j in range(21):
            line = menus.SKY_BOTTOM + (1.0 - menus.SKY_BOTTOM) * j / 20
            for i in range(33):
                across = (i / 16 - 1.0) * half_width
                height = (1.0 - 2.0 * line) * half_height
                ray = [f + across * r + height * u for f, r, u in zip(forward, right, up)]
                with self.subTest(row=line, column=i):
                    depth = depth_of_hit(ray)
                    self.assertIsNotNone(depth)
                    self.assertLess(depth, MENU_FAR, "within the far plane")

    def test_the_camera_and_sky_are_the_main_menus(self):
        """The camera of the trim is the one the main menu places, and the sky line the bottom
        of the sky bands of the main menu's movie: otherwise the trim would cut what shows."""
        code = (TREE / "sources" / "Game" / "Menus" / "MenuMainMenu.cpp").read_text()

        def constant(name):
            found = re.search(name + r"\s*(?:=\s*|\()([^;]*?)\)?;", code)
            self.assertIsNotNone(found, name)
            return tuple(float(v.strip().rstrip("f")) for v in found.group(1).split(","))

        menus = write_gltf_menus
        self.assertEqual(constant("CAMERA_POSITION"), menus.MENU_EYE)
        self.assertEqual(constant("CAMERA_TARGET"), menus.MENU_TARGET)
        self.assertEqual(constant("CAMERA_FOV_RAD"), (menus.MENU_FOV_RAD,))
        self.assertEqual(constant("CAMERA_ASPECT"), (MENU_ASPECT,))
        self.assertEqual(constant("CAMERA_FAR"), (MENU_FAR,))
        movie = json.loads((TREE / "data" / "menus" / "cfmenus.json").read_text())
        tags = {tag.get("id"): tag for tag in movie["tags"] if "id" in tag}
        main_menu = next(tag for tag in movie["tags"] if tag.get("tag") == "DefineSprite" and
                         any(t.get("name") == "RenderedBG" for t in tag["tags"]))
        # The sky: the full-width opaque bands placed first, one under the other from the top.
        bottom = 0
        for placed in main_menu["tags"]:
            shape = tags.get(placed.get("id"), {})
            if placed.get("tag") != "PlaceObject2" or shape.get("tag") != "DefineShape":
                break
            x0, x1, y0, y1 = shape["bounds"]
            opaque = all(len(fill.get("solid", ())) == 3 for fill in shape["fills"])
            if (x0, x1, y0) != (0, movie["frame_size"][1], bottom) or "matrix" in placed or \
                    not opaque:
                break
            bottom = y1
        self.assertEqual(bottom / movie["frame_size"][3], menus.SKY_BOTTOM)

    def test_an_unknown_scene_is_refused(self):
        status, errors = self.run_main(write_gltf_menus.main, "lobby", self.root / "x.gltf")
        self.assertEqual(status, 1)
        self.assertIn("lobby", errors)


if __name__ == "__main__":
    unittest.main()
