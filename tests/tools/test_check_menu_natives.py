"""Tests of check_menu_natives.py on small registries and movies written by write_swf.py."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))

import check_menu_natives  # noqa: E402
import write_swf  # noqa: E402
from tool_case import ToolCase  # noqa: E402

CALL_A = 'push 0, "NativeA"\ncallfunction\npop'
SHAPE = {"tag": "DefineShape", "id": 1, "bounds": [0, 20, 0, 20], "fills": [{"solid": [1, 2, 3]}],
         "records": [{"style": {"move_to": [0, 0], "fill1": 1}}, {"line": [20, 0]},
                     {"line": [0, 20]}, {"line": [-20, 0]}, {"line": [0, -20]}]}
PLACED = {"tag": "PlaceObject2", "id": 1, "depth": 1, "name": "clip",
          "matrix": {"scale": [1.5, 2], "rotate": [0.5, -0.5], "translate": [300, -40]},
          "cxform": {"mult": [1, 1, 1, 0.5], "add": [10, 0, 0, 0]}, "ratio": 3}


def movie(tags, version=8, compressed=False):
    return write_swf.write_movie({"version": version, "tags": tags}, pathlib.Path("."), compressed)


# Where a movie's actions call, each with its tags: every case calls NativeA once.
PLACES = [
    ("a frame's actions", [{"tag": "DoAction", "actions": CALL_A}]),
    ("a function's body", [{"tag": "DoAction", "actions": "function f() {\n%s\n}" % CALL_A}]),
    ("a sprite's frame", [{"tag": "DefineSprite", "id": 2, "tags": [
        {"tag": "DoAction", "actions": CALL_A}, {"tag": "ShowFrame"}]}]),
    ("a sprite's init actions", [{"tag": "DefineSprite", "id": 2, "tags": []},
                                 {"tag": "DoInitAction", "sprite": 2, "actions": CALL_A}]),
    ("a clip event", [SHAPE, dict(PLACED, events=[{"flags": 1, "actions": CALL_A}])]),
    ("a key event", [SHAPE, dict(PLACED, events=[{"flags": 1 << 17, "key": 13,
                                                   "actions": CALL_A}])]),
    ("a clip event of a version 5 movie", [SHAPE, dict(PLACED, events=[
        {"flags": 1, "actions": CALL_A}])], 5),
    ("a PlaceObject3's clip event", [SHAPE, dict(PLACED, tag="PlaceObject3", blend_mode=3,
                                                  events=[{"flags": 1, "actions": CALL_A}])]),
    ("a button's actions", [SHAPE, {"tag": "DefineButton", "id": 3, "records": [
        {"states": ["up", "hit"], "id": 1, "depth": 1, "matrix": {"translate": [5, 5]}}],
        "actions": CALL_A}]),
    ("a button's condition", [SHAPE, {"tag": "DefineButton2", "id": 3, "records": [
        {"states": ["up"], "id": 1, "depth": 1}], "conditions": [
        {"flags": 8, "actions": "stop"}, {"flags": 4, "actions": CALL_A}]}]),
    ("a name from the constant pool", [{"tag": "DoAction", "actions":
                                        'constants "x", "NativeA"\npush 0, c:1\ncallfunction'}]),
]


class CalledTest(unittest.TestCase):
    def test_every_place_of_actions_is_read(self):
        for case in PLACES:
            where, tags, version = case + (8,) * (3 - len(case))
            for compressed in (False, True):
                with self.subTest(where, compressed=compressed):
                    self.assertEqual(
                        check_menu_natives.called(movie(tags, version, compressed)), ["NativeA"])

    def test_only_a_name_pushed_last_before_a_call_counts(self):
        actions = "\n".join([
            'push "NativeB"\npop',                          # pushed, never called
            'push "NativeC", 0\ncallfunction',               # not the last value pushed
            'push "NativeD"\ngetvariable\npush 0\ncallfunction',  # a value between
            'push 0, "o"\ngetvariable\npush "NativeE"\ncallmethod',  # a method
            'push 1, 0, "NativeF"\ncallfunction',
        ])
        self.assertEqual(check_menu_natives.called(movie([{"tag": "DoAction",
                                                           "actions": actions}])),
                         ["NativeF"])

    def test_damaged_movies_are_refused(self):
        whole = movie([{"tag": "DoAction", "actions": CALL_A}])
        cases = [
            ("not a movie", b"GIF89a" + whole[6:]),
            ("cut inside a tag", whole[:-6]),
            ("a tag longer than the movie", whole[:-4] + b"\x3f\x03\xff\xff\xff\x7f"),
            ("a damaged compressed body", b"CWS" + whole[3:8] + b"\x78\x9c\x01\x02"),
            ("an action longer than its tag", movie([{"tag": "Raw", "code": 12,
                                                      "hex": "96ff000041"}])),
            ("a text without its end", movie([{"tag": "Raw", "code": 12,
                                               "hex": "960300004141"}])),
        ]
        for name, data in cases:
            with self.subTest(name):
                with self.assertRaises(check_menu_natives.MovieError):
                    check_menu_natives.called(data)


# A registry of two natives and every exception.
EXCUSED = sorted(check_menu_natives.EXCEPTIONS)[0]
REGISTERED = ["NativeA", "NativeB"] + sorted(check_menu_natives.EXCEPTIONS)
REGISTRY = ("constexpr Entry REGISTRY[NativeCommands::COUNT] = {\n"
            + "".join('    {"%s", %s},\n' % (name, name) for name in REGISTERED)
            + '};\nconst char* other = {"NotANative", 0};\n')


class MainTest(ToolCase):
    def check(self, actions, registry=REGISTRY):
        (self.root / "registry.cpp").write_text(registry)
        (self.root / "m.swf").write_bytes(movie([{"tag": "DoAction", "actions": actions}]))
        return self.run_main(check_menu_natives.main, "--registry", self.root / "registry.cpp",
                             self.root / "m.swf")

    def test_the_registry_table_is_read(self):
        self.assertEqual(check_menu_natives.registered(REGISTRY), REGISTERED)

    def test_outcomes(self):
        call_b = CALL_A.replace("NativeA", "NativeB")
        cases = [
            ("every native called or excused", CALL_A + "\n" + call_b, 0, []),
            ("an uncalled native is named", CALL_A, 1,
             ["NativeB is registered but no menu movie calls it"]),
            ("an exception that is called", "\n".join(
                [CALL_A, call_b, CALL_A.replace("NativeA", EXCUSED)]), 1,
             ["%s stands among the exceptions but m.swf calls it" % EXCUSED]),
        ]
        for name, actions, status, lines in cases:
            with self.subTest(name):
                got, errors = self.check(actions)
                self.assertEqual(got, status, errors)
                self.assertEqual(errors.splitlines(), lines)

    def test_an_exception_not_registered_fails(self):
        registry = REGISTRY.replace('    {"%s", %s},\n' % (EXCUSED, EXCUSED), "")
        status, errors = self.check(CALL_A + "\n" + CALL_A.replace("NativeA", "NativeB"),
                                    registry)
        self.assertEqual(status, 1)
        self.assertIn("%s stands among the exceptions but is not registered" % EXCUSED, errors)

    def test_a_damaged_movie_is_named(self):
        (self.root / "registry.cpp").write_text(REGISTRY)
        (self.root / "m.swf").write_bytes(b"FWS\x08\x10\x00\x00\x00")
        status, errors = self.run_main(check_menu_natives.main, "--registry",
                                       self.root / "registry.cpp", self.root / "m.swf")
        self.assertEqual(status, 1)
        self.assertIn("m.swf", errors)


if __name__ == "__main__":
    unittest.main()
