"""Tests of tools/bdae_animations.py through write_bdae.py: the animation records, quantised
keys, material, light colour and morph weight channels (animations on one target joined into
one record, overlapping ones refused), events with name lists and segments
kept in the file or streamed from its trailing bytes, read back from the stored bytes."""

import json
import os
import shutil
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))

import write_bdae  # noqa: E402
import write_gltf_scene  # noqa: E402
import write_gltf_skin  # noqa: E402


def words(data, offset, count, fmt="I"):
    return struct.unpack_from("<%d%s" % (count, fmt), data, offset)


def text(data, pointer):
    return data[pointer:data.index(b"\0", pointer)].decode()


def sources(data, block):
    """The (element count, file offset) pairs of an SAnimationData block at block."""
    count = words(data, block, 1)[0]
    pairs = []
    for i in range(count):
        word = block + 4 + 8 * i
        elements, relative = struct.unpack_from("<Ii", data, word)
        pairs.append((elements, word + 4 + relative))
    return pairs


class BdaeAnimationsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.gltf = os.path.join(self.folder, "animated.gltf")
        self.assertEqual(write_gltf_scene.main([self.gltf, "--animated"]), 0)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def compile(self, *options, source=None):
        output = os.path.join(self.folder, "out.bdae")
        self.assertEqual(write_bdae.main([source or self.gltf, output, *options]), 0)
        with open(output, "rb") as handle:
            data = handle.read()
        return data, struct.unpack_from("<I", data, 0x20)[0]

    def animations(self, data, root):
        count, first = words(data, root + 0x24, 2)
        out = {}
        for i in range(count):
            record = first + 32 * i
            name, _, samplers, _, channels, _, target, quantization = words(data, record, 8)
            sampler = words(data, samplers, 7)
            _, channel_target, channel_type, sub = words(data, channels, 4)
            out[text(data, name)] = dict(sampler=sampler, type=channel_type,
                                         target=text(data, channel_target), sub=sub,
                                         target_record=target, quantization=quantization)
        return out

    def test_records_clips_events_and_material_channels(self):
        data, root = self.compile()
        animations = self.animations(data, root)
        self.assertEqual(sorted(animations), sorted([
            "walk-crate-translation", "walk-crate-rotation", "glow-crate-scale",
            "glow-crate_wood-baseColorFactor", "glow-crate_wood-roughnessFactor"]))
        colour = animations["glow-crate_wood-baseColorFactor"]
        self.assertEqual((colour["type"], text(data, colour["sub"])), (86, "DiffuseColor"))
        self.assertEqual(colour["sampler"][4:6], (6, 4))
        roughness = animations["glow-crate_wood-roughnessFactor"]
        self.assertEqual(roughness["sampler"][0], 0)  # step keys
        self.assertEqual(words(data, roughness["target_record"], 2), (1, 1))
        self.assertEqual(animations["walk-crate-rotation"]["type"], 5)

        clip_count, clips = words(data, root + 0x34, 2)
        self.assertEqual([(text(data, words(data, clips + 12 * i, 1)[0]),
                           words(data, clips + 12 * i + 4, 2, "i")) for i in range(clip_count)],
                         [("walk", (0, 2000)), ("glow", (2500, 3500))])

        events = words(data, root + 0x2C, 1)[0]
        storage, _, key_count, times, list_count, lists = words(data, events, 6)
        self.assertEqual((storage, key_count, list_count), (4, 3, 3))
        self.assertEqual(words(data, times, 3, "i"), (500, 1500, 3000))
        names = []
        for i in range(list_count):
            count, array = words(data, lists + 8 * i, 2)
            names.append([text(data, p) for p in words(data, array, count)])
        self.assertEqual(names, [["step_left"], ["step_right", "dust"], ["flash"]])

    def test_emissive_factors_and_alpha_cutoffs_animate_the_values_materials_declare(self):
        source = os.path.join(self.folder, "looks.gltf")
        self.assertEqual(write_gltf_scene.main([source, "--material-looks"]), 0)
        data, root = self.compile(source=source)
        animations = self.animations(data, root)
        holder = words(data, root + 0x30, 1)[0]
        segment = words(data, words(data, holder + 4, 1)[0] + 20, 1)[0]
        # The emissive factor's keys become opaque colours of the material's emission colour;
        # the cutoff's one float a key its alpha reference, the whole of a one-float value.
        for record, parameter, per_key, keys in (
                ("looks-glow-emissiveFactor", "EmissionColor", 4,
                 (0.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0)),
                ("looks-fader-alphaCutoff", "AlphaRef", 1, (0.75, 0.25))):
            with self.subTest(record):
                animation = animations[record]
                self.assertEqual((animation["type"], text(data, animation["sub"])),
                                 (86, parameter))
                self.assertEqual(animation["sampler"][4:6], (6, per_key))
                count, values = sources(data, segment)[animation["sampler"][6]]
                self.assertEqual(words(data, values, count, "f"), keys)
                if per_key == 1:
                    self.assertEqual(words(data, animation["target_record"], 2), (1, 1))

    def test_quantised_keys_decode_within_half_a_step(self):
        data, root = self.compile("--quantize", "s8")
        move = self.animations(data, root)["walk-crate-translation"]
        storage, scales, offsets = words(data, move["quantization"], 3)
        self.assertEqual(storage, 0)
        scale, offset = words(data, scales, 3, "f"), words(data, offsets, 3, "f")
        holder = words(data, root + 0x30, 1)[0]
        segment = words(data, words(data, holder + 4, 1)[0] + 20, 1)[0]
        value_count, values = sources(data, segment)[move["sampler"][6]]
        stored = words(data, values, value_count, "b")
        for key in range(5):
            decoded = offset[0] + scale[0] * stored[3 * key]
            self.assertAlmostEqual(decoded, float(key), delta=scale[0] / 2 + 1e-6)
        # Material keys stay floats.
        colour = self.animations(data, root)["glow-crate_wood-baseColorFactor"]
        self.assertEqual(colour["quantization"], 0)

    def test_segments_bracket_their_range_and_stream_from_the_trailing_bytes(self):
        for stream in (False, True):
            data, root = self.compile("--segment-ms", "1000", *(["--stream"] if stream else []))
            trailing = words(data, 0x38, 1)[0]
            count, first = words(data, words(data, root + 0x30, 1)[0], 2)
            self.assertEqual(count, 4)
            move = self.animations(data, root)["walk-crate-translation"]
            seen = []
            for i in range(count):
                start, end, loads, offset, size, pointer = words(data, first + 24 * i, 6, "i")
                if stream and i > 0:
                    self.assertEqual((loads, pointer), (0, 0))
                    self.assertTrue(len(data) - trailing <= offset < offset + size <= len(data))
                    block = offset
                else:
                    self.assertEqual((loads, offset, size), (1, 0, 0))
                    block = pointer
                time_count, times = sources(data, block)[move["sampler"][3]]
                seen.append((start, end, words(data, times, time_count, "i")))
            self.assertEqual(seen, [(0, 1000, (0, 500, 1000)), (1000, 2000, (1000, 1500, 2000)),
                                    (2000, 3000, (2000,)), (3000, 3501, (2000,))])
            self.assertEqual(trailing > 0, stream)

    def test_refused_animations_exit_nonzero(self):
        with open(self.gltf) as handle:
            document = json.load(handle)
        self.assert_refused(document, [
            ("events", lambda d: d["animations"][0]["extras"]["events"].append(
                {"time": 1.0, "names": "not a list"})),
            ("material width", lambda d: d["animations"][1]["samplers"][1].update(
                output=d["animations"][1]["samplers"][0]["output"])),
            ("overlapping animations on one node",
             lambda d: d["animations"].append(dict(d["animations"][0], name="walk_again")))])
        output = os.path.join(self.folder, "broken.bdae")
        self.assertEqual(write_bdae.main([self.gltf, output, "--segment-ms", "0"]), 1)

    def test_light_colours_are_stored_as_bytes_and_bad_ones_refused(self):
        lamp = os.path.join(os.path.dirname(__file__), "..", "lib", "ferrix", "collada",
                            "fixtures", "dimming_lamp.gltf")
        data, root = self.compile(source=lamp)
        dim = self.animations(data, root)["dim-lamp-light-color"]
        self.assertEqual((dim["type"], dim["target"]), (16, "lamp-light"))
        self.assertEqual(dim["sampler"][4:6], (1, 3))
        holder = words(data, root + 0x30, 1)[0]
        segment = words(data, words(data, holder + 4, 1)[0] + 20, 1)[0]
        value_count, values = sources(data, segment)[dim["sampler"][6]]
        self.assertEqual(words(data, values, value_count, "B"), (255, 255, 255, 0, 128, 0))

        with open(lamp) as handle:
            document = json.load(handle)
        target = document["animations"][0]["channels"][0]["target"]["extensions"]
        self.assert_refused(document, [
            ("missing light", lambda d: d["animations"][0]["channels"][0]["target"][
                "extensions"]["KHR_animation_pointer"].update(
                pointer=target["KHR_animation_pointer"]["pointer"].replace("/0/", "/3/"))),
            ("colour width", lambda d: d["accessors"][1].update(type="VEC2"))])

    def test_morph_weights_become_one_channel_per_target(self):
        skin = os.path.join(self.folder, "skin.gltf")
        self.assertEqual(write_gltf_skin.main([skin]), 0)
        data, root = self.compile(source=skin)
        animations = self.animations(data, root)
        holder = words(data, root + 0x30, 1)[0]
        segment = words(data, words(data, holder + 4, 1)[0] + 20, 1)[0]
        keys = {}
        for target, name in enumerate(["raise", "widen"]):
            record = animations["blob_weights-blob-morph-weight-%d" % target]
            self.assertEqual((record["type"], record["target"], record["sub"]),
                             (14, "blob-morph", target), name)
            self.assertEqual(record["sampler"][4:6], (6, 1))
            time_count, times = sources(data, segment)[record["sampler"][3]]
            value_count, values = sources(data, segment)[record["sampler"][6]]
            keys[name] = (words(data, times, time_count, "i"),
                          words(data, values, value_count, "f"))
        self.assertEqual(keys, {"raise": ((0, 1000), (0.0, 1.0)),
                                "widen": ((0, 1000), (0.0, 0.5))})

        with open(skin) as handle:
            document = json.load(handle)
        self.assert_refused(document, [
            ("unmorphed node", lambda d: d["animations"][0]["channels"][0]["target"].update(
                node=0)),
            ("weights width", lambda d: d["accessors"][
                d["animations"][0]["samplers"][0]["output"]].update(count=3))])

    def assert_refused(self, document, cases):
        """Each (label, damage) applied to a copy of document makes the compiler exit 1 and
        write nothing."""
        broken = os.path.join(self.folder, "broken.gltf")
        output = os.path.join(self.folder, "broken.bdae")
        for label, damage in cases:
            with self.subTest(label):
                damaged = json.loads(json.dumps(document))
                damage(damaged)
                with open(broken, "w") as handle:
                    json.dump(damaged, handle)
                self.assertEqual(write_bdae.main([broken, output]), 1)
                self.assertFalse(os.path.exists(output))


if __name__ == "__main__":
    unittest.main()
