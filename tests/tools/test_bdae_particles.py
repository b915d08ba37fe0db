"""Tests of tools/bdae_particles.py through write_bdae.py on the sample bundle's particle source
(data/3d/sparks.gltf): force, emitter and instance records read back from the stored bytes, and
refused descriptions."""

import copy
import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import write_bdae  # noqa: E402
from tool_case import ToolCase  # noqa: E402

SOURCE = os.path.join(os.path.dirname(__file__), "..", "..", "data", "3d", "sparks.gltf")


def words(data, offset, count, fmt="I"):
    return struct.unpack_from("<%d%s" % (count, fmt), data, offset)


def text(data, pointer):
    return data[pointer:data.index(b"\0", pointer)].decode()


class BdaeParticlesTest(ToolCase):
    def setUp(self):
        super().setUp()
        with open(SOURCE, encoding="utf-8") as handle:
            self.document = json.load(handle)

    def compile(self, document):
        source, output = self.root / "scene.gltf", self.root / "scene.bdae"
        source.write_text(json.dumps(document), encoding="utf-8")
        status, errors = self.run_main(write_bdae.main, source, output)
        data = output.read_bytes() if status == 0 else None
        return data, (words(data, 0x20, 1)[0] if data else None), errors

    def node_instances(self, data, root, index):
        _, scene = words(data, root + 0x98, 2)
        _, nodes = words(data, scene + 8, 2)
        count, first = words(data, nodes + 80 * index + 0x40, 2)
        return [words(data, first + 8 * i, 2) for i in range(count)]

    def test_records_and_instances_read_back_as_the_engine_reads_them(self):
        data, root, errors = self.compile(self.document)
        self.assertEqual(errors, "")
        count, force = words(data, root + 0x88, 2)
        self.assertEqual(count, 3)
        self.assertEqual(text(data, words(data, force, 1)[0]), "rise")
        self.assertEqual(words(data, force + 8, 1), (0,))
        settings = words(data, force + 12, 1)[0]
        self.assertAlmostEqual(words(data, settings, 1, "f")[0], 0.0005, places=7)
        self.assertEqual(words(data, settings + 4, 1, "f") + words(data, settings + 8, 1, "i"),
                         (0.5, 0))  # the field type is an integer word
        self.assertEqual(words(data, force + 16 + 8, 1), (1,))  # wind
        self.assertEqual(words(data, force + 32 + 8, 1), (2,))  # deflector

        count, emitter = words(data, root + 0x78, 2)
        self.assertEqual(count, 2)
        embers = emitter + 144
        self.assertEqual(words(data, embers + 0x78, 1, "f"), (4.0,))  # spin time
        self.assertEqual(words(data, embers + 0x88, 1), (1,))  # spin axis given
        self.assertEqual(words(data, words(data, embers + 0x8C, 1)[0], 4, "f"), (0, 1, 0, 0))
        self.assertEqual(words(data, embers + 0x70, 1, "f"), (1.0,))  # anim scale multiplier
        self.assertEqual(words(data, emitter + 8, 1), (1,))  # sphere
        self.assertAlmostEqual(words(data, words(data, emitter + 0x0C, 1)[0], 1, "f")[0], 0.1,
                               places=6)
        self.assertEqual(words(data, emitter + 0x18, 1), (64,))
        self.assertEqual(words(data, emitter + 0x20, 1, "f"), (40.0,))
        self.assertEqual(words(data, emitter + 0x28, 1, "f"), (20.0,))
        self.assertEqual(words(data, emitter + 0x48, 1), (1,))
        self.assertEqual(words(data, words(data, emitter + 0x4C, 1)[0], 4, "f"), (0, 1, 0, 0))
        source, shape = words(data, emitter + 0x50, 2)
        self.assertEqual(source, 0)
        self.assertEqual(words(data, shape, 3), (3, 4, 2))  # sprite, axis B given, mode 2
        self.assertEqual(words(data, shape + 24, 3, "f"), (0.0, 2.0, 0.0))

        count, fnps = words(data, root + 0x80, 2)
        self.assertEqual(count, 1)
        self.assertEqual(data[fnps + 0x28], 0)  # sprites
        self.assertEqual(words(data, fnps + 0x18, 2), (32, 8))
        self.assertEqual((data[fnps + 0x3C], data[fnps + 0x4C]), (1, 0))  # size curve only
        self.assertEqual(tuple(data[fnps + 0xC4:fnps + 0xC7]), (1, 1, 0))
        count, animations = words(data, root + 0x24, 2)
        ids = [text(data, words(data, animations + 32 * i, 1)[0]) for i in range(count)]
        self.assertEqual(ids, ["smoke_particle_size_scale"])
        self.assertEqual(words(data, root + 0x34, 1), (1,))  # a clip holding the curve
        orientation = words(data, fnps + 0x2C, 1)[0]
        self.assertEqual(tuple(data[orientation:orientation + 5]), (1, 2, 1, 1, 0))
        self.assertEqual(words(data, orientation + 8, 3, "f"), (3.0, 0.0, 0.0))

        (kind, instance), = self.node_instances(data, root, 0)
        self.assertEqual(kind, 9)
        self.assertEqual(text(data, words(data, instance + 4, 1)[0]), "#sparks")
        count, material = words(data, instance + 0x0C, 2)
        self.assertEqual((count, words(data, material + 8, 1)[0]), (1, 0))
        count, forces = words(data, instance + 0x18, 2)
        self.assertEqual([text(data, p) for p in words(data, forces, count)],
                         ["#updraft", "#gusts", "#floor"])
        (kind, instance), = self.node_instances(data, root, 1)
        self.assertEqual((kind, text(data, words(data, instance + 4, 1)[0])), (12, "#rise"))
        (kind, instance), = self.node_instances(data, root, 2)
        self.assertEqual((kind, words(data, instance + 0x14, 1)[0]), (10, 2))

    def test_geometry_particles_name_their_node(self):
        document = copy.deepcopy(self.document)
        emitter = document["extras"]["particles"]["emitters"][0]
        del emitter["shape"]
        emitter["geometry_node"] = "smoke"
        data, root, errors = self.compile(document)
        self.assertEqual(errors, "")
        _, record = words(data, root + 0x78, 2)
        source, url = words(data, record + 0x50, 2)
        self.assertEqual((source, text(data, url)), (2, "#smoke"))

    def test_refused_descriptions(self):
        def particles(document):
            return document["extras"]["particles"]

        cases = [
            ("force kind", lambda d: particles(d)["forces"][0].update(kind="magnet"),
             "force rise: kind is not one of"),
            ("too many settings", lambda d: particles(d)["forces"][0].update(settings=[0] * 4),
             "force rise: 4 settings, at most 3"),
            ("domain values", lambda d: particles(d)["emitters"][0]["domain"].update(values=[]),
             "emitter sparks domain needs 1 numbers"),
            ("shape kind", lambda d: particles(d)["emitters"][0]["shape"].update(kind="star"),
             "emitter sparks: shape kind is not one of"),
            ("unknown emitter", lambda d: d["nodes"][0]["extras"]["emitter"].update(id="nope"),
             "emitter nope is no such emitter"),
            ("material index", lambda d: d["nodes"][2]["extras"]["fnps_emitter"].update(
                materials=[7]), "fnps_emitter smoke: material 7 is not one of the 3 materials"),
            ("curve fractions", lambda d: particles(d)["fnps_emitters"][0].update(
                size_scale_curve=[[0.5, 1.0], [0.2, 1.0]]),
             "smoke size_scale_curve: fractions must rise from 0 to 1"),
            ("force holder", lambda d: d["nodes"][0]["extras"]["emitter"].update(
                forces=["nowhere"]), "force holder nowhere is no node"),
            ("unknown force", lambda d: d["nodes"][1]["extras"].update(force="fall"),
             "force fall is no force"),
            ("second-generation meshes", lambda d: particles(d)["fnps_emitters"][0].update(
                render="meshes"),
             "second-generation emitter smoke: renders meshes, but a second-generation emitter "
             "has no mesh"),
            ("duplicate ids", lambda d: particles(d)["fnps_emitters"].append(
                copy.deepcopy(particles(d)["fnps_emitters"][0])),
             "every second-generation emitter needs an id of its own"),
        ]
        for name, change, message in cases:
            with self.subTest(name):
                document = copy.deepcopy(self.document)
                change(document)
                data, _, errors = self.compile(document)
                self.assertIsNone(data)
                self.assertIn(message, errors)

