"""Tests of tools/check_design_data.py on copies of the built sample bundle.

The bundle's folder comes from the environment variable SAMPLE_BUNDLE_DIR (set by the test
command); each test copies it, breaks one thing in the copy and runs the checker on it.
"""

import json
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "check_design_data.py"
SCHEMA = ROOT / "sources" / "Data" / "PyData" / "schema" / "records.json"
DATA = ROOT / "data"
REFERENCES = DATA / "references.json"
sys.path.insert(0, str(TOOL.parent))

import pydata_schema  # noqa: E402
import write_pydata  # noqa: E402
import write_text_sheet  # noqa: E402

BUNDLE = os.environ.get("SAMPLE_BUNDLE_DIR", "")


@unittest.skipUnless(BUNDLE and pathlib.Path(BUNDLE, "pydata").is_dir(),
                     "SAMPLE_BUNDLE_DIR does not name a built bundle")
class CheckDesignDataTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.bundle = pathlib.Path(self.temp.name) / "bundle"
        shutil.copytree(BUNDLE, self.bundle)

    def tearDown(self):
        self.temp.cleanup()

    def check(self):
        result = subprocess.run([sys.executable, str(TOOL), str(SCHEMA), str(REFERENCES),
                                 str(self.bundle)], capture_output=True, text=True)
        return result.returncode, result.stderr

    def rewrite_tables(self, **changes):
        """Writes the bundle's tables again from the readable sources, changed by data name."""
        inputs = {path.stem: json.loads(path.read_text(encoding="utf-8"))
                  for path in sorted((DATA / "pydata").glob("*.json"))}
        for data_name, change in changes.items():
            change(inputs[data_name]["tables"])
        write_pydata.write_all(pydata_schema.read_schema(SCHEMA), inputs, self.bundle / "pydata")

    @staticmethod
    def row(tables, table, name):
        return next(row for row in tables[table] if row["name"] == name)

    def test_the_sample_bundle_is_whole(self):
        code, errors = self.check()
        self.assertEqual((code, errors), (0, ""))

    def test_broken_references_are_each_reported_with_their_row_and_field(self):
        def change(tables):
            self.row(tables, "CharacterTable", "Goblin")["fields"]["AI"] = 99
            self.row(tables, "CharacterTable", "Spider")["fields"]["Name"] = {"text": ["MONSTERS", 999]}
        self.rewrite_tables(character_properties=change)
        code, errors = self.check()
        self.assertEqual(code, 1)
        self.assertIn("CharacterTable row 3 (Goblin).AI: 99 is not a row of AITable", errors)
        self.assertIn("(Spider).Name: text 459751 (sheet 7, string 999)", errors)
        self.assertIn("2 broken references", errors)

    def test_scripts_must_exist(self):
        def change(tables):
            scripts = self.row(tables, "v2Quests", "Q_Crypt")["fields"]["Scripts"]
            scripts["OnActive"] = "quest.NoSuchScript"
        self.rewrite_tables(v2quests=change)
        (self.bundle / "data" / "scripts" / "skills" / "mage_frost.luac").unlink()
        code, errors = self.check()
        self.assertEqual(code, 1)
        self.assertIn("Scripts.OnActive: 'quest.NoSuchScript' names no level script", errors)
        self.assertIn("(Mage_Frost).Script: 'mage_frost' needs the Lua file "
                      "data/scripts/skills/mage_frost.luac", errors)

    def test_a_scene_file_that_a_row_names_must_be_in_the_bundle(self):
        (self.bundle / "data" / "3d" / "projectiles" / "arrow.bdae").unlink()
        code, errors = self.check()
        self.assertEqual(code, 1)
        self.assertIn("ProjectileDict row 0 (arrow).Name: 'data/3D/projectiles/arrow.bdae' is not "
                      "in the bundle", errors)

    def test_every_row_of_the_sound_table_is_a_sound_of_the_pack(self):
        pack = self.bundle / "data" / "sounds" / "sounds.xml"
        pack.write_text(pack.read_text(encoding="utf-8").replace('label="amb_waterfall"',
                                                                 'label="amb_river"'))
        code, errors = self.check()
        self.assertEqual(code, 1)
        self.assertRegex(errors, r"Sounds row \d+: no sound 'amb_waterfall' in "
                                 r"data/sounds/sounds.xml")

    def test_rows_that_the_code_addresses_must_exist(self):
        kept = []

        def cut_levels(tables):
            tables["LevelList"] = tables["LevelList"][:42]
            kept.extend(row["name"] for row in tables["LevelList"])

        def map_kept_levels(tables):
            for place in tables["WorldMap"]:
                levels = place["fields"].get("LocationLevels", [])
                levels[:] = [level for level in levels if level["ref"][1] in kept]

        def quests_in_kept_levels(tables):
            for quest in tables["v2Quests"]:
                for objective in quest["fields"].get("Objectives", []):
                    for field in ("OID1", "OID2"):
                        ref = objective.get(field)
                        if isinstance(ref, dict) and ref["ref"][0] == "LevelList" and \
                                ref["ref"][1] not in kept:
                            objective[field] = -1

        def rename_debuff(tables):
            self.row(tables, "ClassTable", "Debuff_Slow")["name"] = "Debuff_Slower"
        self.rewrite_tables(levels=cut_levels, worldmap=map_kept_levels,
                            v2quests=quests_in_kept_levels, character_classes=rename_debuff)
        code, errors = self.check()
        self.assertEqual(code, 1)
        self.assertIn("LevelList: rows 45 to 45 are needed, the table has 42 rows", errors)
        self.assertIn("ClassTable: no row named 'Debuff_Slow'", errors)

    def test_trophies_fit_the_achievements_file_and_game_center(self):
        def change(tables):
            rows = tables["TrophyTable"]
            rows[0]["name"] = "x" * 44
            rows.extend(dict(rows[-1], name="extra_%d" % n) for n in range(129 - len(rows)))
        self.rewrite_tables(trophies=change)
        code, errors = self.check()
        self.assertEqual(code, 1)
        self.assertIn("TrophyTable has 129 rows, at most 128", errors)
        self.assertIn("TrophyTable row 0: the name '%s' is longer than 43 bytes" % ("x" * 44), errors)

    def test_sheet_twenty_needs_the_number_separators(self):
        path = self.bundle / "text" / "fr" / "save.txt"
        strings = write_text_sheet.decode_sheet(path.read_bytes())
        strings[80] = "dix mille"
        path.write_bytes(write_text_sheet.encode_sheet(strings))
        code, errors = self.check()
        self.assertEqual(code, 1)
        self.assertIn("text pack 1: sheet 20 string 80, the grouping threshold, is 'dix mille'",
                      errors)

    def test_a_text_the_game_shows_must_be_real_in_every_pack(self):
        cases = [("Menus 234", "is the stand-in 'Menus 234' in pack 1"), ("", "is empty in pack 1")]
        for text, problem in cases:
            with self.subTest(text=text):
                path = self.bundle / "text" / "fr" / "menus.txt"
                strings = write_text_sheet.decode_sheet(path.read_bytes())
                strings[234] = text
                path.write_bytes(write_text_sheet.encode_sheet(strings))
                code, errors = self.check()
                self.assertEqual(code, 1)
                self.assertIn("fixed texts: text %d (sheet 28, string 234) %s"
                              % (28 << 16 | 234, problem), errors)

    def test_a_cut_table_file_is_reported_not_fatal(self):
        path = self.bundle / "pydata" / "ai_pyarray.bin"
        data = path.read_bytes()
        path.write_bytes(data[:len(data) // 2])
        path = self.bundle / "pydata" / "fonts_pyarray.bin"
        path.write_bytes(path.read_bytes() + struct.pack("<I", 7))
        code, errors = self.check()
        self.assertEqual(code, 1)
        self.assertIn("ai: table AITable: the data ends", errors)
        self.assertIn("pydata/fonts_pyarray.bin: 4 bytes follow the last table", errors)

    def test_an_optional_data_name_may_be_left_out_but_not_half(self):
        rows = self.bundle / "pydata" / "spawn_group_caps_pyarray.bin"
        names = self.bundle / "pydata" / "spawn_group_caps_pyarraynames.bin"
        names.unlink()
        code, errors = self.check()
        self.assertEqual(code, 1)
        self.assertIn("pydata/spawn_group_caps_pyarraynames.bin: missing", errors)
        rows.unlink()
        self.assertEqual(self.check(), (0, ""))

    def test_a_cap_must_name_a_spawn_group(self):
        def change(tables):
            self.row(tables, "SpawnGroupCaps", "crypt_cap")["fields"]["Group"] = 7
        self.rewrite_tables(spawn_group_caps=change)
        code, errors = self.check()
        self.assertEqual(code, 1)
        self.assertIn("SpawnGroupCaps row 0 (crypt_cap).Group: 7 is not a row of SpawnGroups",
                      errors)


if __name__ == "__main__":
    unittest.main()
