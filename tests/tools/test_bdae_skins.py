"""Tests of tools/bdae_skins.py through write_bdae.py and write_gltf_skin.py: skin and morph
controller records, influence records, joint scope ids and controller instances read back from
the stored bytes, and refused or trimmed influences."""

import contextlib
import io
import json
import os
import shutil
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import write_bdae  # noqa: E402
import write_gltf_skin  # noqa: E402


def words(data, offset, count, fmt="I"):
    return struct.unpack_from("<%d%s" % (count, fmt), data, offset)


def text(data, pointer):
    return data[pointer:data.index(b"\0", pointer)].decode()


class BdaeSkinsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.gltf = os.path.join(self.folder, "skin.gltf")
        self.assertEqual(write_gltf_skin.main([self.gltf]), 0)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def compile(self, source=None):
        output = os.path.join(self.folder, "out.bdae")
        stderr = io.StringIO()
        with contextlib.redirect_stderr(stderr):
            status = write_bdae.main([source or self.gltf, output])
        if status != 0:
            return None, stderr.getvalue()
        with open(output, "rb") as handle:
            data = handle.read()
        return (data, words(data, 0x20, 1)[0]), stderr.getvalue()

    def edited(self, change):
        with open(self.gltf, encoding="utf-8") as handle:
            document = json.load(handle)
        change(document)
        path = os.path.join(self.folder, "edited.gltf")
        with open(path, "w", encoding="utf-8") as handle:
            json.dump(document, handle)
        return path

    def controllers(self, data, root):
        count, first = words(data, root + 0x70, 2)
        return [words(data, first + 12 * i, 3) for i in range(count)]

    def geometry_ids(self, data, root):
        count, first = words(data, root + 0x68, 2)
        return [text(data, words(data, first + 16 * i, 1)[0]) for i in range(count)]

    def test_skin_record_influences_and_joint_scope_ids(self):
        (data, root), _ = self.compile()
        records = self.controllers(data, root)
        self.assertEqual([(kind, text(data, name)) for kind, name, _ in records],
                         [(1, "blob-morph"), (0, "bar-bones-skin")])
        skin = records[1][2]
        matrices, joint_count, joint_names, influence = (
            words(data, skin + 0x04, 1)[0], words(data, skin + 0x74, 1)[0],
            words(data, skin + 0x78, 1)[0], words(data, skin + 0x80, 1)[0])
        self.assertEqual(text(data, words(data, skin + 0x70, 1)[0]), "#bar-mesh")
        self.assertEqual(joint_count, 3)
        self.assertEqual([text(data, p) for p in words(data, joint_names, 3)],
                         ["root", "mid", "tip"])
        self.assertEqual(words(data, matrices + 64 * 2 + 52, 1, "f"), (-2.0,))
        self.assertEqual(words(data, skin + 0x10, 16, "f")[::5], (1.0, 1.0, 1.0, 1.0))
        self.assertEqual(data[skin + 0x98], 2)
        # Row 1 (vertices 4, 5) is shared half and half by root and mid; row 2.5 is the tip's.
        self.assertEqual(words(data, influence + 12 * 4, 4, "B"), (0, 1, 0, 0))
        self.assertEqual(words(data, influence + 12 * 4 + 4, 2, "f"), (0.5, 0.5))
        self.assertEqual(words(data, influence + 12 * 10, 4, "B") +
                         words(data, influence + 12 * 10 + 4, 2, "f"), (2, 0, 0, 0, 1.0, 0.0))
        # The joints are found by scope id: the nodes "root", "mid" and "tip" carry theirs,
        # the bar (a controller instance) does not.
        _, scenes = words(data, root + 0x98, 2)
        _, nodes = words(data, scenes + 8, 2)
        bar, skeleton = nodes, nodes + 80
        self.assertEqual(words(data, bar + 8, 1)[0], 0)
        self.assertEqual(text(data, words(data, skeleton + 8, 1)[0]), "root")
        _, instances = words(data, bar + 0x40, 2)
        kind, instance = words(data, instances, 2)
        self.assertEqual((kind, text(data, words(data, instance + 4, 1)[0])),
                         (2, "#bar-bones-skin"))
        self.assertEqual(words(data, instance + 0x0C, 1)[0], 1)

    def test_morph_record_targets_name_their_geometries(self):
        (data, root), _ = self.compile()
        morph = self.controllers(data, root)[0][2]
        self.assertEqual(words(data, morph + 4, 1)[0], 1)
        count, targets = words(data, morph + 0x10, 2)
        ids = self.geometry_ids(data, root)
        self.assertEqual([ids[i] for i in words(data, targets, count)],
                         ["blob-target-0", "blob-target-1"])
        self.assertEqual(words(data, words(data, morph + 0x1C, 1)[0], 2, "f"), (0.0, 0.0))
        self.assertEqual(text(data, words(data, morph, 1)[0]), "#blob-mesh")

    def test_five_influences_keep_the_four_heaviest_normalised(self):
        source = os.path.join(self.folder, "five.gltf")
        self.assertEqual(write_gltf_skin.main([source, "--influences", "5"]), 0)
        (data, root), warnings = self.compile(source)
        self.assertIn("vertex 0: 5 influences", warnings)
        skin = self.controllers(data, root)[1][2]
        self.assertEqual(data[skin + 0x98], 4)
        influence = words(data, skin + 0x80, 1)[0]
        self.assertEqual(words(data, influence, 4, "B"), (0, 1, 2, 0))
        weights = words(data, influence + 4, 4, "f")
        self.assertAlmostEqual(sum(weights), 1.0, places=6)
        self.assertAlmostEqual(weights[0], 0.3 / 0.9, places=6)

    def test_benchmark_chain_shares_rows_at_joint_heights(self):
        source = os.path.join(self.folder, "chain.gltf")
        self.assertEqual(write_gltf_skin.main([source, "--joints", "64", "--columns", "3"]), 0)
        (data, root), _ = self.compile(source)
        skin = self.controllers(data, root)[0][2]
        self.assertEqual(words(data, skin + 0x74, 1)[0], 64)
        self.assertEqual(data[skin + 0x98], 2)
        # Row 2 (y 1, vertices 6 to 8) is shared by joints 1 and 0.
        influence = words(data, skin + 0x80, 1)[0]
        self.assertEqual(words(data, influence + 12 * 6, 2, "B") +
                         words(data, influence + 12 * 6 + 4, 2, "f"), (1, 0, 0.5, 0.5))
        self.assertEqual(write_gltf_skin.main([source, "--joints", "0"]), 1)

    def test_modular_skin_lists_each_categorys_modules(self):
        modular = os.path.join(self.folder, "modular.gltf")
        self.assertEqual(write_gltf_skin.main([modular, "--modular"]), 0)
        (data, root), _ = self.compile(modular)
        self.assertEqual([text(data, name) for _, name, _ in self.controllers(data, root)],
                         ["bar-bones-skin", "hat_left-bones-skin", "hat_right-bones-skin"])
        _, scenes = words(data, root + 0x98, 2)
        _, nodes = words(data, scenes + 8, 2)
        count, instances = words(data, nodes + 0x40, 2)
        self.assertEqual(count, 1)
        kind, record = words(data, instances, 2)
        self.assertEqual(kind, 13)
        category_count, categories, additional = words(data, record, 3)
        self.assertEqual((category_count, additional), (2, 1))
        found = []
        for c in range(category_count):
            name, default, module_count, modules = words(data, categories + 16 * c, 4)
            urls = [text(data, words(data, words(data, modules + 8 * m + 4, 1)[0] + 4, 1)[0])
                    for m in range(module_count)]
            found.append((text(data, name), text(data, default), urls))
            # Each module binds the mesh's material like any controller instance.
            self.assertEqual(words(data, words(data, modules + 4, 1)[0] + 0x0C, 1)[0], 1)
        self.assertEqual(found, [
            ("body", "#bar-bones-skin", ["#bar-bones-skin"]),
            ("hat", "#hat_left-bones-skin", ["#hat_left-bones-skin", "#hat_right-bones-skin"])])

        def modular_of(document):
            return document["nodes"][0]["extras"]["modular_skin"]
        cases = [(lambda d: modular_of(d)["categories"][1].update(default=2),
                  "default 2 is not one of its modules"),
                 (lambda d: modular_of(d)["categories"][1].update(modules=[1, 7]),
                  "names mesh 7, which does not exist"),
                 (lambda d: modular_of(d).update(skin=3), "names skin 3, which does not exist")]
        self.gltf = modular
        for change, message in cases:
            with self.subTest(message):
                result, errors = self.compile(self.edited(change))
                self.assertIsNone(result)
                self.assertIn(message, errors)

    def test_refused_influences(self):
        def joint_past_the_skin(document):
            document["skins"][0]["joints"] = [1, 2]
            del document["skins"][0]["inverseBindMatrices"]

        def weights_summing_to_zero(document):
            accessor = document["meshes"][0]["primitives"][0]["attributes"]["WEIGHTS_0"]
            document["accessors"][accessor].pop("bufferView")

        def missing_inverse_binds(document):
            document["skins"][0]["joints"] = [1, 2, 3, 4]

        cases = [(joint_past_the_skin, "joint 2 is not one of the skin's 2 joints"),
                 (weights_summing_to_zero, "the weights sum to 0"),
                 (missing_inverse_binds, "one 4x4 inverse bind matrix per joint")]
        for change, message in cases:
            with self.subTest(message):
                result, errors = self.compile(self.edited(change))
                self.assertIsNone(result)
                self.assertIn(message, errors)


if __name__ == "__main__":
    unittest.main()
