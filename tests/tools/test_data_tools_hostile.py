"""The command-line data tools that read readable JSON, text and image files, on damaged and
type-malformed copies of the bundle's own inputs: each run either writes its output or refuses
the input with one line naming the file (and the field) and exit status 1; none ends in a
traceback."""

import contextlib
import copy
import io
import json
import pathlib
import shutil
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
DATA = ROOT / "data"
SCHEMA = ROOT / "sources" / "Data" / "PyData" / "schema" / "records.json"
sys.path.insert(0, str(ROOT / "tools"))

import check_design_data  # noqa: E402
import check_menu_texts  # noqa: E402
import write_bdae  # noqa: E402
import write_effects  # noqa: E402
import write_file_map  # noqa: E402
import write_fnt  # noqa: E402
import write_fontbmp  # noqa: E402
import write_level_xml  # noqa: E402
import write_pvr  # noqa: E402
import write_pydata  # noqa: E402
import write_random_level  # noqa: E402
import write_sound_pack  # noqa: E402
import write_swf  # noqa: E402
import write_text_sheet  # noqa: E402
import write_tga  # noqa: E402
import write_trophy_pages  # noqa: E402
import write_zln  # noqa: E402
from tool_case import ToolCase  # noqa: E402

# What a field is replaced by in the type sweep: a value of each JSON type.
OTHER_TYPES = (5, "x", None, [], {}, -1, 1.5, True, [1], {"a": 1})
# The fields of one input the sweep changes at most.
SWEEP_FIELDS = 60


def field_paths(value, path=()):
    """The path of value and of every value below it."""
    yield path
    children = value.items() if isinstance(value, dict) else enumerate(value) \
        if isinstance(value, list) else ()
    for key, child in children:
        yield from field_paths(child, path + (key,))


def replaced(document, path, value):
    """A copy of document with the value at path replaced."""
    if not path:
        return value
    document = copy.deepcopy(document)
    owner = document
    for key in path[:-1]:
        owner = owner[key]
    owner[path[-1]] = value
    return document


def type_damaged(document):
    """(what, document) with fields spread over the document each replaced by two values of
    other types, and the document cut at sixteen places."""
    paths = list(field_paths(document))
    step = max(1, len(paths) // SWEEP_FIELDS)
    for index, path in enumerate(paths[::step]):
        for value in (OTHER_TYPES[index % len(OTHER_TYPES)],
                      OTHER_TYPES[(index + 3) % len(OTHER_TYPES)]):
            yield "%s set to %r" % ("/".join(map(str, path)), value), \
                json.dumps(replaced(document, path, value)).encode()
    text = json.dumps(document).encode()
    for cut in range(0, len(text), max(1, len(text) // 16)):
        yield "cut to %d bytes" % cut, text[:cut]
    yield "not UTF-8", b"\xff\xfe" + text


class DataToolsHostileTest(ToolCase):
    def run_tool(self, main, args, what):
        """main's status and error output on args; a traceback fails the test."""
        errors = io.StringIO()
        try:
            with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(errors):
                status = main([str(arg) for arg in args])
        except Exception as error:  # noqa: BLE001 - any escape is the fault looked for
            self.fail("%s: %r" % (what, error))
        return status, errors.getvalue()

    def check_refused(self, main, args, what, *named):
        """main refuses args with one line naming each of named, and status 1."""
        status, errors = self.run_tool(main, args, what)
        self.assertEqual(status, 1, what)
        self.assertEqual(errors.count("\n"), 1, "%s: one line: %s" % (what, errors))
        for name in named:
            self.assertIn(str(name), errors, what)

    def sweep(self, main, target, document, args, named):
        """Runs main on args with each type-damaged copy of document written to target; a
        refusal is one line naming named and status 1."""
        for what, data in type_damaged(document):
            target.write_bytes(data)
            status, errors = self.run_tool(main, args, what)
            if status != 0:
                self.assertEqual(status, 1, what)
                self.assertEqual(errors.count("\n"), 1, "%s: one line: %s" % (what, errors))
                self.assertIn(str(named), errors, what)

    def copy_of(self, source):
        """A copy of the bundle input source in the test's folder, and its parsed JSON."""
        target = self.root / source.name
        shutil.copyfile(source, target)
        return target, json.loads(source.read_text(encoding="utf-8"))

    # ---- Sweeps over the bundle's inputs ----

    def test_fonts_effects_and_movies(self):
        out = self.root / "out.bin"
        for tool, source, args in [
            (write_fnt, DATA / "fonts" / "SCT_Font_3.json", lambda path: [path, out]),
            (write_effects, DATA / "effects" / "ShadowVolume.json",
             lambda path: [path, out, "--shader-dir", ROOT / "lib" / "ferrix" / "shaders"]),
            (write_swf, DATA / "flash" / "badge.json", lambda path: [path, out]),
        ]:
            with self.subTest(tool.__name__):
                target, document = self.copy_of(source)
                self.sweep(tool.main, target, document, args(target), target.name)

    def test_gltf_scenes(self):
        # A particle scene, node animations and an animated lamp: each field of another type
        # is one line naming the file, never a traceback.
        fixtures = ROOT / "tests" / "lib" / "ferrix" / "collada" / "fixtures"
        for source in (DATA / "3d" / "sparks.gltf", fixtures / "rotations.gltf",
                       fixtures / "dimming_lamp.gltf"):
            with self.subTest(source.name):
                target, document = self.copy_of(source)
                self.sweep(write_bdae.main, target, document, [target, self.root / "out.bdae"],
                           target.name)

    def test_text_sheets_and_interactive_music(self):
        music = ROOT / "tests" / "lib" / "ZELL" / "fixtures" / "three_state_music.json"
        for tool, source, args in [
            (write_text_sheet, DATA / "text" / "en.json",
             lambda path: [path, self.root / "out", "--symbols", DATA / "text" / "symbols.json"]),
            # Encoding is never reached: a description that passes its checks stops at sox.
            (write_zln, music, lambda path: [path, self.root / "out.zln", "--sox", "false"]),
        ]:
            with self.subTest(tool.__name__):
                target, document = self.copy_of(source)
                self.sweep(tool.main, target, document, args(target), target.name)

    def test_sound_pack(self):
        # Encoding is never reached: a description that passes its checks stops at the tone.
        target, document = self.copy_of(DATA / "sounds" / "sounds.json")
        self.sweep(write_sound_pack.main, target, document,
                   [target, self.root / "out", "--sox", "false"], target.name)

    def test_level_files_and_file_map(self):
        for tool, source, args in [
            (write_level_xml, DATA / "levels" / "dungeon_crypt.json",
             lambda path: [path, self.root / "out"]),
            (write_random_level, DATA / "levels" / "rnd_crypt_inputs.json",
             lambda path: [path, self.root / "out"]),
            (write_file_map, ROOT / "tools" / "file_map_scrambler.json",
             lambda path: ["--constants", path, "map", self.root / "map.dat", "--entry", "a:b"]),
        ]:
            with self.subTest(tool.__name__):
                target, document = self.copy_of(source)
                self.sweep(tool.main, target, document, args(target), target.name)

    def test_design_data_trophies_and_menu_texts(self):
        target, trophies = self.copy_of(DATA / "pydata" / "trophies.json")
        self.sweep(write_pydata.main, target, trophies, [SCHEMA, self.root, self.root / "out"],
                   "")
        self.sweep(write_trophy_pages.main, target, trophies,
                   [target, DATA / "text", self.root / "out"], target.name)
        texts = self.root / "text"
        texts.mkdir()
        for name in ("symbols.json", "en.json"):
            shutil.copyfile(DATA / "text" / name, texts / name)
        symbols = json.loads((texts / "symbols.json").read_text(encoding="utf-8"))
        self.sweep(check_menu_texts.main, texts / "symbols.json", symbols,
                   [texts, DATA / "menus" / "cfshared.json"], "")

    def test_reference_declarations(self):
        target, references = self.copy_of(DATA / "references.json")
        # The declarations are checked before the bundle is read: a refusal names the file;
        # declarations that pass find a bundle with nothing in it.
        for what, data in type_damaged(references):
            target.write_bytes(data)
            status, errors = self.run_tool(
                check_design_data.main, [SCHEMA, target, self.root / "no bundle"], what)
            self.assertEqual(status, 1, what)
            if "missing" not in errors:
                self.assertEqual(errors.count("\n"), 1, "%s: one line: %s" % (what, errors))
                self.assertIn(target.name, errors, what)

    # ---- Tables of malformed fields, each named in the refusal ----

    def test_fields_of_the_wrong_type_are_named(self):
        font = {"cell": [3, 2], "palette": {"#": [255, 255, 255, 255]},
                "glyphs": {"65": ["###", "###"]}}
        effect = {"id": "e", "params": [{"name": "p", "type": "float"}],
                  "techniques": [{"name": "t", "passes": [{"binds": []}]}]}
        sprite = {"tag": "DefineSprite", "id": 2, "tags": [{"tag": "PlaceObject2", "depth": 1}]}
        sound = {"label": "a", "format": "pcm", "tone": ["1"]}
        pack = {"sounds": [sound], "groups": [], "banks": []}
        trophy = {"name": "t", "fields": {"Tavlink": 1, "Name": {"text": ["TROPHIES", 0]}}}
        cases = [
            (write_fnt, {**font, "cell": [3, "2"]}, [], "cell"),
            (write_fnt, {**font, "line_height": "14"}, [], "line_height"),
            (write_fnt, {**font, "glyphs": {"4294967296": ["###", "###"]}}, [], "4294967296"),
            (write_fnt, {**font, "palette": []}, [], "palette"),
            (write_effects, {"effects": [{**effect, "params": [{"name": "p", "type": 5}]}]},
             ["--shader-dir", self.root], "type"),
            (write_effects, {"effects": [{**effect, "techniques": [{"name": "t", "passes": 5}]}]},
             ["--shader-dir", self.root], "passes"),
            (write_effects, {"effects": [{**effect, "techniques": [
                {"name": "t", "passes": [{"binds": [{"symbol": [], "param": 0}]}]}]}]},
             ["--shader-dir", self.root], "symbol"),
            (write_effects, {"fragment_prefix": {}, "effects": [effect]},
             ["--shader-dir", self.root], "fragment_prefix"),
            (write_swf, {"tags": [{"tag": "PlaceObject2", "depth": 1, "matrix": "x"}]}, [],
             "tags item 0 (PlaceObject2)"),
            (write_swf, {"tags": [sprite, {**sprite, "tags": [{"tag": "PlaceObject2"}]}]}, [],
             "tags item 1 (DefineSprite): tags item 0 (PlaceObject2): field 'depth' missing"),
            (write_swf, {"tags": [{**sprite, "tags": 5}]}, [], "the sprite: tags"),
            (write_swf, {"frame_rate": "fast"}, [], "frame_rate"),
            (write_sound_pack, {**pack, "sounds": [{**sound, "label": "../x"}]},
             ["--sox", "false"], "sound 0: label"),
            (write_sound_pack, {**pack, "sounds": [{**sound, "tone": ["1", [2]]}]},
             ["--sox", "false"], "sound 0: tone item 1"),
            (write_sound_pack, {**pack, "events": [{"label": "e", "type": "random",
                                                    "sounds": [{}]}]},
             ["--sox", "false"], "no sound {}"),
            (write_sound_pack, {**pack, "groups": [None]}, ["--sox", "false"], "groups item 0"),
        ]
        for tool, document, options, field in cases:
            with self.subTest("%s: %s" % (tool.__name__, field)):
                source = self.root / "source.json"
                source.write_text(json.dumps(document), encoding="utf-8")
                self.check_refused(tool.main, [source, self.root / "out.bin"] + options, field,
                                   "source.json", field)
        source = self.root / "trophies.json"
        for rows, field in [
            ([{**trophy, "fields": []}], "TrophyTable row 0: fields"),
            ([{**trophy, "fields": {"Tavlink": 1, "Name": {"text": ["T", "0"]}}}],
             "TrophyTable row 0: Name"),
            (5, "tables: TrophyTable"),
        ]:
            with self.subTest(field):
                source.write_text(json.dumps({"tables": {"TrophyTable": rows}}), encoding="utf-8")
                self.check_refused(write_trophy_pages.main, [source, DATA / "text", self.root],
                                   field, "trophies.json", field)
        for content, field in [
            ([], "trophies.json is not an object"),
            ({"tables": {"TrophyTable": [5]}}, "TrophyTable item 0"),
            ({"tables": {"TrophyTable": [{**trophy, "name": 5}]}}, "TrophyTable row 0: name"),
            ({"tables": {"TrophyTable": [{**trophy, "fields": {"Tavlink": "1"}}]}},
             "TrophyTable row 0.Tavlink"),
            ({"constants": [["Group", [["A", 2 ** 31]]]]}, "constant Group.A"),
            ({"constants": [["Group", 5]]}, "constants of Group"),
        ]:
            with self.subTest(field):
                source.write_text(json.dumps(content), encoding="utf-8")
                self.check_refused(write_pydata.main, [SCHEMA, self.root, self.root / "out"],
                                   field, "trophies.json", field)

    def test_reference_declarations_of_the_wrong_type_are_named(self):
        for references, field in [
            ([], "the declarations is not an object"),
            ({"links": [{"fields": "CharacterProperties.AI", "table": "AITable"}]},
             "links 0: fields"),
            ({"links": [{"fields": ["x"], "when": {"AI": [0, "1"]}}]}, "links 0: when"),
            ({"rows": [{"table": "T", "index": -1}]}, "rows 0: index"),
            ({"soundPack": {"table": "Sounds", "file": 5}}, "soundPack: file"),
            ({"rows": [{"table": "T", "count": ["Steps", "1", None]}]}, "rows 0: count"),
        ]:
            with self.subTest(field):
                source = self.root / "references.json"
                source.write_text(json.dumps(references), encoding="utf-8")
                self.check_refused(check_design_data.main, [SCHEMA, source, self.root], field,
                                   "references.json", field)

    def test_damaged_images_and_font_sheets_are_refused(self):
        ppm = b"P3\n2 1\n255\n255 0 0 0 255 0\n"
        cases = [
            (b"P3\n2 1x\n255\n1 2 3 4 5 6\n", "height"),
            (b"P3\n2 1\n255\n1 2 3 4 5 300\n", "past 255"),
            (b"P3\n2 1\n255\n1 2 3 4 5 6(\n", "sample"),
            (b"P6\n99999 99999\n255\n\x00\x00\x00", "ends early"),
            (b"P7\nWIDTH \xff\nENDHDR\n", "ASCII"),
            (b"P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nENDHDR\n\x00\x00\x00", "MAXVAL"),
            (b"P7\nWIDTH one\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nENDHDR\n\x00\x00\x00", "WIDTH"),
            (ppm[:9], "ends early"),
        ]
        source = self.root / "image.ppm"
        for data, named in cases:
            source.write_bytes(data)
            with self.subTest(data=data):
                self.check_refused(write_tga.main, [source, self.root / "out.tga"], data,
                                   "image.ppm", named)
                self.check_refused(write_pvr.main, [self.root / "out.pvr", source], data,
                                   "image.ppm", named)
        source = self.root / "font.txt"
        source.write_bytes(b"\xff\xfe not UTF-8")
        self.check_refused(write_fontbmp.main, [source, "--bmp", self.root / "out.bmp"],
                           "not UTF-8", "font.txt")


if __name__ == "__main__":
    unittest.main()
