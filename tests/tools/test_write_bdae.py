"""Tests of tools/write_bdae.py and tools/write_gltf_scene.py: the stored layout the engine's
loader expects, .gltf and .glb agreeing, dependencies, sections, refused input, and a scene
converted to glTF by assimp."""

import base64
import contextlib
import io
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import bdae_meshes  # noqa: E402
import write_bdae  # noqa: E402
import write_gltf_scene  # noqa: E402
from test_write_effects import StoredFile  # noqa: E402


def header(data):
    fields = struct.unpack_from("<4sHH13I", data)
    names = ("magic", "unused", "flags", "header_size", "stored_size", "count", "base",
             "table", "unused2", "root", "dependency", "unused3", "section_part",
             "section_count", "one_block", "trailing")
    return dict(zip(names, fields))


def relocation_entries(data):
    h = header(data)
    return struct.unpack_from("<%dI" % h["count"], data, 60)


class WriteBdaeTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.gltf = os.path.join(self.folder, "scene.gltf")
        self.glb = os.path.join(self.folder, "scene.glb")
        self.assertEqual(write_gltf_scene.main([self.gltf]), 0)
        self.assertEqual(write_gltf_scene.main([self.glb]), 0)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def compile(self, source, *options):
        output = os.path.join(self.folder, "out%d.bdae" % len(os.listdir(self.folder)))
        self.assertEqual(write_bdae.main([source, output, *options]), 0)
        with open(output, "rb") as handle:
            return output, handle.read()

    def test_layout_and_every_listed_word_lies_inside_the_file(self):
        _, data = self.compile(self.gltf)
        h = header(data)
        self.assertEqual((h["magic"], h["header_size"], h["stored_size"], h["base"]),
                         (b"BRES", 60, len(data), 0))
        self.assertEqual(h["table"], 60)
        entries = relocation_entries(data)
        self.assertEqual(entries[:2], (0x18, 0x20))
        main_start = 60 + 4 * h["count"]
        for location in entries[1:]:
            self.assertTrue(location < 60 or main_start <= location <= len(data) - 4)
            value = struct.unpack_from("<I", data, location)[0]
            self.assertTrue(main_start <= value < len(data), hex(value))
        root = h["root"]
        version = struct.unpack_from("<I", data, root)[0]
        self.assertEqual(data[version:version + 10], b"0,0,0,777\0")

    def test_gltf_and_glb_compile_to_the_same_file(self):
        self.assertEqual(self.compile(self.gltf)[1], self.compile(self.glb)[1])

    def test_dependency_shares_strings_and_names_itself(self):
        dependency, dep_data = self.compile(self.gltf, "--as-dependency")
        self.assertEqual(header(dep_data)["base"], 0x80000000)
        self.assertTrue(all(e >= 0x80000000 for e in relocation_entries(dep_data)))
        _, data = self.compile(self.gltf, "--dependency", dependency)
        h = header(data)
        length = struct.unpack_from("<I", data, h["dependency"])[0]
        name = data[h["dependency"] + 4:h["dependency"] + 4 + length]
        self.assertEqual(name, dependency.encode() + b"\0")
        version = struct.unpack_from("<I", data, h["root"])[0]
        self.assertGreaterEqual(version, 0x80000000)
        offset = version - 0x80000000
        self.assertEqual(dep_data[offset:offset + 10], b"0,0,0,777\0")
        self.assertLess(len(data), len(dep_data))
        # A name of 255 bytes and its terminator is the longest the engine takes.
        _, data = self.compile(self.gltf, "--dependency", dependency, "--dependency-name",
                               "d" * 255)
        self.assertEqual(struct.unpack_from("<I", data, header(data)["dependency"])[0], 256)
        output = os.path.join(self.folder, "too_long.bdae")
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            self.assertEqual(write_bdae.main([self.gltf, output, "--dependency", dependency,
                                              "--dependency-name", "d" * 256]), 1)
        self.assertIn("dependency name is longer than 255 bytes", errors.getvalue())
        self.assertFalse(os.path.exists(output))

    def test_sections_follow_their_table(self):
        for mode, one_block in (("separate", 1), ("shared", 0)):
            _, data = self.compile(self.gltf, "--sections", mode)
            h = header(data)
            start = h["stored_size"] - h["section_part"]
            expected = start + 8 * h["section_count"]
            for i in range(h["section_count"]):
                size, section = struct.unpack_from("<II", data, start + 8 * i)
                self.assertEqual(section, expected)
                expected += size
            self.assertEqual(expected, len(data))
            self.assertEqual(h["one_block"], one_block)

    def test_interleaved_on_demand_mesh_matches_the_separate_sources(self):
        """The crate's interleaved vertices hold the values of its separate sources, and its
        on-demand indices, read from the trailing bytes, equal the inline ones."""
        def crate(data):
            root = header(data)["root"]
            geometry = struct.unpack_from("<I", data, root + 0x6C)[0]
            mesh = struct.unpack_from("<I", data, geometry + 0x0C)[0]
            return struct.unpack_from("<3I", data, mesh) + struct.unpack_from(
                "<I", data, mesh + 0x10)
        _, plain = self.compile(self.gltf)
        _, streamed = self.compile(self.gltf, "--interleaved", "--on-demand")
        layout, sources, address, group = crate(plain)
        self.assertEqual(layout, 0)
        inline = struct.unpack_from("<I", plain, group + 0x2C)[0]
        count = struct.unpack_from("<I", plain, group + 0x28)[0]
        indices = plain[inline:inline + 2 * count]
        columns = []
        for i in range(sources):
            _, width, values, at = struct.unpack_from("<4I", plain, address + 20 * i)
            columns.append((width, struct.unpack_from("<%df" % values, plain, at)))

        layout, vertices, block, group = crate(streamed)
        h = header(streamed)
        self.assertEqual((layout, vertices), (1, 24))
        self.assertEqual(struct.unpack_from("<I", streamed, h["root"] + 0x64)[0], 1)
        stride = struct.unpack_from("<I", streamed, block)[0]
        self.assertEqual(stride, 4 * sum(width for width, _ in columns))
        data = struct.unpack_from("<I", streamed, struct.unpack_from("<I", streamed,
                                                                     block + 0x24)[0] + 4)[0]
        for v in range(vertices):
            row = struct.unpack_from("<%df" % (stride // 4), streamed, data + stride * v)
            self.assertEqual(row, sum((values[v * width:(v + 1) * width]
                                       for width, values in columns), ()))
        record = struct.unpack_from("<I", streamed, group + 0x2C)[0]
        _, offset, size = struct.unpack_from("<iII", streamed, record)
        self.assertGreaterEqual(offset, h["stored_size"] - h["trailing"])
        self.assertEqual(streamed[offset:offset + size], indices)

    def test_refused_input_exits_nonzero(self):
        broken = os.path.join(self.folder, "broken.gltf")
        with open(self.gltf) as handle:
            document = json.load(handle)
        document["meshes"][0]["primitives"][0]["indices"] = 99
        with open(broken, "w") as handle:
            json.dump(document, handle)
        output = os.path.join(self.folder, "broken.bdae")
        self.assertEqual(write_bdae.main([broken, output]), 1)
        self.assertFalse(os.path.exists(output))
        with open(broken, "w") as handle:
            handle.write("not json")
        self.assertEqual(write_bdae.main([broken, output]), 1)

    def test_invalid_documents_are_refused_naming_the_defect(self):
        with open(self.gltf) as handle:
            sample = json.load(handle)
        crate_positions = sample["meshes"][0]["primitives"][0]["attributes"]["POSITION"]
        positions_view = sample["accessors"][crate_positions]["bufferView"]
        turn = sample["animations"][0]["samplers"][0]["output"]

        def chain(document, length):
            document["nodes"] = [{"name": "n%d" % i, "children": [i + 1]}
                                 for i in range(length - 1)] + [{"name": "last"}]
            document["scenes"][0]["nodes"] = [0]
            del document["animations"]

        def sparse(document):
            document["accessors"][0]["sparse"] = {"count": 1}

        cases = [
            ("dangling index", "names accessor 99, which does not exist",
             lambda d: d["meshes"][0]["primitives"][0].update(indices=99)),
            ("cycle", "node 1 is its own ancestor",
             lambda d: d["nodes"][2].update(children=[1])),
            ("own child", "node 4 is its own ancestor",
             lambda d: d["nodes"][4].update(children=[4])),
            ("two parents", "node 2 has two parents: scene 0 and node 1",
             lambda d: d["scenes"][0]["nodes"].append(2)),
            ("two parent nodes", "node 2 has two parents: 1 and 4",
             lambda d: d["nodes"][4].update(children=[2])),
            ("too deep", "lies deeper than 256 levels", lambda d: chain(d, 300)),
            ("view past its buffer", "run past buffer 0",
             lambda d: d["bufferViews"][0].update(byteLength=1 << 40)),
            ("accessor past its view", "elements need",
             lambda d: d["accessors"][crate_positions].update(count=1 << 40)),
            ("required extension", "required extension KHR_draco_mesh_compression is not "
             "supported", lambda d: d.update(extensionsRequired=["KHR_draco_mesh_compression"])),
            ("sparse accessor", "accessor 0: sparse accessors are not supported", sparse),
            ("negative offset", "buffer view 0: byteOffset -4",
             lambda d: d["bufferViews"][0].update(byteOffset=-4)),
            ("small stride", "byte stride 8 is smaller than its 12-byte elements",
             lambda d: d["bufferViews"][positions_view].update(byteStride=8)),
            ("broken data", "broken base64",
             lambda d: d["buffers"][0].update(uri="data:application/octet-stream;base64,@@")),
            ("rotation keys of three values",
             "rotation: accessor %d holds VEC3, not VEC4" % turn,
             lambda d: d["accessors"][turn].update(type="VEC3", count=2)),
            ("bad matrix", "node 0: matrix needs 16 numbers",
             lambda d: d["nodes"][0].update(matrix=[1.0, 0.0])),
        ]
        self.assert_refused(sample, cases)

    def test_fields_of_the_wrong_type_are_refused_naming_the_field(self):
        with open(self.gltf) as handle:
            sample = json.load(handle)

        def material(d):
            return d["materials"][0]

        def primitive(d):
            return d["meshes"][0]["primitives"][0]

        cases = [
            ("pbr as text", "material 0: pbrMetallicRoughness 'red' is not an object",
             lambda d: material(d).update(pbrMetallicRoughness="red")),
            ("material name a number", "material 0: name 5 is not text",
             lambda d: material(d).update(name=5)),
            ("base colour texture as text",
             "material 0 pbrMetallicRoughness: baseColorTexture 't' is not an object",
             lambda d: material(d)["pbrMetallicRoughness"].update(baseColorTexture="t")),
            ("texture index as text", "material 0 normalTexture: index 'a' is not a whole number",
             lambda d: material(d).update(normalTexture={"index": "a"})),
            ("double-sided as text", "material 0: doubleSided 'yes' is not true or false",
             lambda d: material(d).update(doubleSided="yes")),
            ("extensions as a list", "material 0: extensions [1] is not an object",
             lambda d: material(d).update(extensions=[1])),
            ("node name a list", "node 0: name [1] is not text",
             lambda d: d["nodes"][0].update(name=[1])),
            ("node extras a list", "node 0: extras [1] is not an object",
             lambda d: d["nodes"][0].update(extras=[1])),
            ("node mesh out of range", "node 0 names mesh 5, which does not exist",
             lambda d: d["nodes"][0].update(mesh=5)),
            ("attributes a list", "mesh 0 primitive 0: attributes [1] is not an object",
             lambda d: primitive(d).update(attributes=[1])),
            ("morph targets as text", "mesh 0 primitive 0: targets 'x' is not a list",
             lambda d: primitive(d).update(targets="x")),
            ("a primitive that is a number", "mesh 0 primitive 0 is not an object",
             lambda d: d["meshes"][0].update(primitives=[5])),
            ("channel target as text", "animation 0 channel 0: target 'x' is not an object",
             lambda d: d["animations"][0]["channels"][0].update(target="x")),
            ("channel path a number", "animation 0 channel 0 target: path 3 is not text",
             lambda d: d["animations"][0]["channels"][0]["target"].update(path=3)),
            ("image uri a number", "image 0: uri 5 is not text",
             lambda d: d["images"][0].update(uri=5)),
            ("scene as text", "the document: scene '0' is not a whole number",
             lambda d: d.update(scene="0")),
        ]
        self.assert_refused(sample, cases)

    def assert_refused(self, sample, cases):
        """Each (name, message, corrupt) case: sample changed by corrupt is refused with exit 1
        and one line holding message, writing nothing."""
        broken = os.path.join(self.folder, "broken.gltf")
        output = os.path.join(self.folder, "broken.bdae")
        for name, message, corrupt in cases:
            with self.subTest(name):
                document = json.loads(json.dumps(sample))
                corrupt(document)
                with open(broken, "w") as handle:
                    json.dump(document, handle)
                errors = io.StringIO()
                with contextlib.redirect_stderr(errors):
                    self.assertEqual(write_bdae.main([broken, output]), 1)
                self.assertIn(message, errors.getvalue())
                self.assertEqual(len(errors.getvalue().splitlines()), 1, errors.getvalue())
                self.assertFalse(os.path.exists(output))

    def test_embedded_images_bare_primitives_and_samplers(self):
        with open(self.gltf) as handle:
            document = json.load(handle)
        binary = os.path.join(self.folder, "scene.bin")
        with open(binary, "rb") as handle:
            data = handle.read()
        png, jpeg = b"\x89PNG\r\n\x1a\n-pixels-", b"\xff\xd8\xff-pixels-"
        document["bufferViews"].append({"buffer": 0, "byteOffset": len(data),
                                        "byteLength": len(png)})
        document["buffers"][0]["byteLength"] = len(data) + len(png)
        with open(binary, "wb") as handle:
            handle.write(data + png)
        document["images"] += [
            {"bufferView": len(document["bufferViews"]) - 1, "mimeType": "image/png"},
            {"uri": "data:image/jpeg;base64," + base64.b64encode(jpeg).decode()}]
        document["samplers"] = [{"magFilter": 9728, "wrapS": 33071}]
        document["textures"][0]["sampler"] = 0
        bare = dict(document["meshes"][0]["primitives"][0])
        del bare["material"]
        document["meshes"][0]["primitives"].append(bare)
        embedded = os.path.join(self.folder, "embedded.gltf")
        with open(embedded, "w") as handle:
            json.dump(document, handle)
        output = os.path.join(self.folder, "out.bdae")
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            self.assertEqual(write_bdae.main([embedded, output]), 0)
        self.assertIn('texture 0: sampler states {"magFilter": 9728, "wrapS": 33071} are not '
                      'stored', errors.getvalue())
        for name, expected in (("out-image-1.png", png), ("out-image-2.jpg", jpeg)):
            with open(os.path.join(self.folder, name), "rb") as handle:
                self.assertEqual(handle.read(), expected)
        with open(output, "rb") as handle:
            stored = StoredFile(handle.read())
        root = stored.u32(0x20)
        images = [stored.u32(root + 0x50) + 20 * i for i in range(stored.u32(root + 0x4C))]
        self.assertEqual([stored.string(record + 8) for record in images],
                         ["crate_wood.tga", "out-image-1.png", "out-image-2.jpg"])
        # The bare primitive takes glTF's default material, appended after the document's:
        # the crate's instance binds one material per primitive, in primitive order.
        materials = stored.u32(root + 0x5C)
        self.assertEqual(materials, 2)
        scene = stored.u32(root + 0x9C)
        crate = stored.u32(scene + 12)
        instance = stored.u32(stored.u32(crate + 0x44) + 4)
        self.assertEqual(stored.u32(instance + 0x0C), 2)
        bound = stored.u32(instance + 0x10)
        self.assertEqual([stored.string(bound + 60 * i + 4) for i in range(2)],
                         ["#crate_wood", "#" + write_bdae.DEFAULT_MATERIAL])
        self.assertEqual([stored.u32(bound + 60 * i + 8) for i in range(2)], [0, 1])

    def test_triangles_without_normals_get_flat_or_shared_ones(self):
        square = [(0.0, 0.0, 0.0), (1.0, 0.0, 0.0), (1.0, 1.0, 0.0), (0.0, 1.0, 1.0)]
        mesh = {"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}
        accessors = {0: square, 1: [(0,), (1,), (2,), (0,), (2,), (3,)]}
        (_, flat, indices), = bdae_meshes.read_groups(accessors.get, mesh, "flat")[0]
        self.assertEqual(indices, list(range(6)))
        self.assertEqual(flat["POSITION"], [square[i] for i in (0, 1, 2, 0, 2, 3)])
        third = 1 / math.sqrt(3)
        lean = (third, -third, third)
        self.assertEqual(flat["NORMAL"][:3], [(0.0, 0.0, 1.0)] * 3)
        for normal in flat["NORMAL"][3:]:
            self.assertTrue(all(abs(a - b) < 1e-9 for a, b in zip(normal, lean)), normal)
        (_, shared, indices), = bdae_meshes.read_groups(accessors.get, mesh, "smooth")[0]
        self.assertEqual(indices, [0, 1, 2, 0, 2, 3])
        self.assertEqual(len(shared["NORMAL"]), 4)
        self.assertEqual(shared["NORMAL"][1], (0.0, 0.0, 1.0))
        self.assertTrue(all(abs(a - b) < 1e-9 for a, b in zip(shared["NORMAL"][3], lean)))
        self.assertNotIn("NORMAL", bdae_meshes.read_groups(accessors.get, mesh)[0][0][1])

    def test_cameras_lights_and_their_node_instances(self):
        _, data = self.compile(self.gltf)
        root = header(data)["root"]

        def text(address):
            return data[address:data.index(b"\0", address)].decode()

        camera_count, camera = struct.unpack_from("<II", data, root + 0x3C)
        self.assertEqual(camera_count, 1)
        self.assertEqual(text(struct.unpack_from("<I", data, camera)[0]), "view-camera")
        projection, xfov, aspect, near, far, target = struct.unpack_from("<I4fI", data, camera + 4)
        self.assertEqual(projection, 0)
        self.assertAlmostEqual(xfov, 51.566, places=2)  # 0.9 rad vertical at aspect 1
        self.assertEqual((aspect, round(near, 3), far), (1.0, 0.1, 100.0))
        self.assertEqual(text(target), "#crate")
        light_count, light = struct.unpack_from("<II", data, root + 0x44)
        self.assertEqual(light_count, 1)
        kind, *colour = struct.unpack_from("<I4B", data, light + 8)
        self.assertEqual((kind, colour), (1, [255, 230, 204, 255]))
        intensity, parameters = struct.unpack_from("<fI", data, light + 16)
        self.assertEqual(intensity, 1.0)
        self.assertEqual(struct.unpack_from("<3f", data, parameters), (1.0, 0.0, 0.0))
        # The top nodes' instances: crate geometry, none, the camera, the light.
        scene = struct.unpack_from("<I", data, root + 0x9C)[0]
        count, nodes = struct.unpack_from("<II", data, scene + 8)
        kinds = []
        for i in range(count):
            instances, first = struct.unpack_from("<II", data, nodes + 80 * i + 0x40)
            kinds.append([struct.unpack_from("<I", data, first + 8 * j)[0]
                          for j in range(instances)])
        self.assertEqual(kinds, [[3], [], [1], [4]])

    def test_external_meshes_name_the_other_file_for_geometries_and_materials(self):
        _, data = self.compile(self.gltf, "--external-meshes", "shapes.bdae")
        root = header(data)["root"]

        def text(address):
            return data[address:data.index(b"\0", address)].decode()

        for library in (0x4C, 0x5C, 0x68):
            self.assertEqual(struct.unpack_from("<I", data, root + library)[0], 0, hex(library))
        scene = struct.unpack_from("<I", data, root + 0x9C)[0]
        crate = struct.unpack_from("<I", data, scene + 12)[0]
        kind, instance = struct.unpack_from("<2I", data, struct.unpack_from(
            "<I", data, crate + 0x44)[0])
        self.assertEqual(kind, 3)
        external, url = struct.unpack_from("<2I", data, instance)
        self.assertEqual((text(external), text(url)), ("shapes.bdae", "#crate-mesh"))
        materials = struct.unpack_from("<I", data, instance + 0x10)[0]
        material_file, material_url = struct.unpack_from("<2I", data, materials)
        self.assertEqual((text(material_file), text(material_url)),
                         ("shapes.bdae", "#crate_wood"))

    def test_scene_converted_by_assimp_compiles(self):
        assimp = shutil.which("assimp")
        self.assertIsNotNone(assimp, "assimp-utils is installed by scripts/setup")
        obj = os.path.join(self.folder, "quad.obj")
        with open(obj, "w") as handle:
            handle.write("o quad\nv 0 0 0\nv 2 0 0\nv 2 3 0\nv 0 3 0\nvn 0 0 1\n"
                         "f 1//1 2//1 3//1\nf 1//1 3//1 4//1\n")
        converted = os.path.join(self.folder, "quad.gltf")
        subprocess.run([assimp, "export", obj, converted, "-fgltf2"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, data = self.compile(converted)
        h = header(data)
        root = h["root"]
        geometry_count, geometries = struct.unpack_from("<II", data, root + 0x68)
        self.assertEqual(geometry_count, 1)
        mesh = struct.unpack_from("<I", data, geometries + 12)[0]
        box = struct.unpack_from("<6f", data, mesh + 0x14)
        self.assertEqual(box, (0.0, 0.0, 0.0, 2.0, 3.0, 0.0))
        groups = struct.unpack_from("<I", data, mesh + 0x10)[0]
        self.assertEqual(struct.unpack_from("<I", data, groups + 0x28)[0], 6)


if __name__ == "__main__":
    unittest.main()
