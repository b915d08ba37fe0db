"""Tests of tools/check_levels.py on copies of the built sample bundle.

The bundle's folder comes from the environment variable SAMPLE_BUNDLE_DIR (set by the test
command); each case copies it, breaks its levels in one way and runs the checker on the copy.
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

ROOT = pathlib.Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "check_levels.py"
SCHEMA = ROOT / "sources" / "Data" / "PyData" / "schema" / "records.json"
REFERENCES = ROOT / "data" / "references.json"
BUNDLE = os.environ.get("SAMPLE_BUNDLE_DIR", "")
SCENE = pathlib.Path("data", "scene")


def edit(level_file, change):
    """A break that rewrites a level file of the bundle after change(root element)."""
    def apply(bundle):
        path = bundle / SCENE / level_file
        tree = ElementTree.parse(path)
        change(tree.getroot())
        tree.write(path, encoding="utf-8", xml_declaration=True)
    return apply


def delete(relative):
    return lambda bundle: (bundle / relative).unlink()


def floors_only(*models):
    """A break that makes models the hub's floors alone, without ground."""
    def apply(bundle):
        for model in models:
            shutil.copyfile(bundle / "data/3d/floors/hub_floors.bdae", bundle / model)
    return apply


def named(root, name):
    return next(element for element in root if element.get("name") == name)


def set_attribute(name, attribute, value):
    return lambda root: named(root, name).set(attribute, value)


def drop(*names):
    def change(root):
        for name in names:
            root.remove(named(root, name))
    return change


# (what is broken, the break (a function of the bundle's folder), the messages expected)
CASES = [
    ("an exit to a level that is not in the list",
     edit("hub_village.mlx", set_attribute("exit_to_crypt", "levelName", "dungeon_cellar")),
     ["level hub_village: data/scene/hub_village.mlx: TriggerZoneExitLevel 'exit_to_crypt': "
      "leads to 'dungeon_cellar', not a level of the level list"]),
    ("an exit to an entry point its level lacks",
     edit("dungeon_crypt.mlx", set_attribute("exit_to_hub", "entrypointID", "7")),
     ["TriggerZoneExitLevel 'exit_to_hub': leads to entry point 7 of hub_village, which has "
      "none"]),
    ("an entry point inside an exit, where an arriving hero would stand in it",
     edit("hub_village.mlx", set_attribute("spawn_from_crypt", "position", "900,650,0")),
     ["data/scene/hub_village.mlx: SpawnPoint 'spawn_from_crypt' lies within the exit "
      "'exit_to_crypt'"]),
    ("a level without floors and ground",
     edit("cragfall_outskirts.xml", drop("Outskirts_Floors", "Outskirts_Ground")),
     ["level cragfall_outskirts: data/scene/cragfall_outskirts.xml: no model of the level has "
      "navigation floors (a node floor_...)",
      "no model of the level has visible ground (a node ground_...)"]),
    ("a level without the start's entry point",
     edit("cragfall_epilogue.xml", drop("spawn_clearing")),
     ["level cragfall_epilogue: data/scene/cragfall_epilogue.xml: no spawn point for entry "
      "point 0"]),
    ("a sound that is no row of the sound table",
     edit("hub_village.mlx", set_attribute("waterfall", "sound", "amb_waterfal")),
     ["SoundEmitter 'waterfall': sound 'amb_waterfal' is not a row of Sounds"]),
    ("a model the bundle lacks",
     delete("data/3d/floors/epilogue_ground.bdae"),
     ["level cragfall_epilogue: data/scene/cragfall_epilogue.xml: Decor 'epilogue_ground': dae "
      "'data/3d/floors/epilogue_ground.bdae' is not in the bundle"]),
    ("a random level whose blocks' models have no ground",
     floors_only("data/3d/floors/rnd_cell_floors.bdae", "data/3d/floors/rnd_hall_floors.bdae"),
     ["level rnd_crypt: data/scene/rnd_crypt.xml: no model of the level has visible ground"]),
    ("a level block's gameplay file the bundle lacks",
     delete("data/scene/modules/hub_square.mgx"),
     ["level hub_village: data/scene/hub_village.mlx: Module 'module_square': mgp "
      "'data/scene/modules/hub_square.mgx' is not in the bundle"]),
    ("a quest's kills of a character its level no longer places",
     edit("dungeon_crypt.mlx", drop("skeleton_king")),
     ["quest Q_Crypt: Objectives 2 counts character row Skeleton_King in dungeon_crypt, where "
      "no object places it"]),
    ("a talk to a character no level places",
     edit("hub_village.mlx", drop("elder")),
     ["quest Q_EldersWorry: Objectives 1 counts character row Elder_Village in any level, "
      "where no object places it",
      "quest Q_Crypt: EndType 1 counts character row Elder_Village in any level"]),
]


@unittest.skipUnless(BUNDLE and pathlib.Path(BUNDLE, "pydata").is_dir(),
                     "SAMPLE_BUNDLE_DIR does not name a built bundle")
class CheckLevelsTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.bundle = pathlib.Path(self.temp.name) / "bundle"
        # The checker reads the tables, the levels and the models they name.
        for folder in ("pydata", "data/scene", "data/random", "data/3d", "data/sounds"):
            shutil.copytree(pathlib.Path(BUNDLE, folder), self.bundle / folder)

    def tearDown(self):
        self.temp.cleanup()

    def check(self):
        result = subprocess.run([sys.executable, str(TOOL), str(SCHEMA), str(REFERENCES),
                                 str(self.bundle)], capture_output=True, text=True)
        return result.returncode, result.stderr

    def test_the_sample_levels_hold_together(self):
        self.assertEqual(self.check(), (0, ""))

    def test_each_break_is_reported_with_its_level_file_and_object(self):
        for what, apply, messages in CASES:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                apply(self.bundle)
                code, errors = self.check()
                self.assertEqual(code, 1)
                for message in messages:
                    self.assertIn(message, errors)


if __name__ == "__main__":
    unittest.main()
