#!/usr/bin/env python3
"""Checks the levels of a built bundle: what they name is in the bundle, and their exits lead
somewhere.

Every level of the level list (the rows of LevelList not named "unused_..."; a row's level file
is found in the folders the game looks in) is read as the game reads it, with the files its
objects bring in: level blocks' gameplay and visual files, light sets, and for a random level the
gameplay files of its rule file's lists and its block folder's visual files. Then:
  - every file an object names (FILE_ATTRIBUTES) is in the bundle (whose names are lower case);
  - every sound an object names (SOUND_ATTRIBUTES) is a row of the sound table;
  - the level loads a model with navigation floors (a node "floor_...") and one with visible
    ground (a node "ground_..."), and has a spawn point for entry point 0, where a new game and
    a developer start put the hero;
  - every exit-level zone names a level of the list and an entry point that a spawn point of
    that level has, and no entry point of its file lies inside its box (a hero arriving there
    would stand in the exit at once).
  - every objective of a quest (its acceptance, its objectives and its end; quests named
    "unused_..." aside) counts what the levels hold: a kill or a clear names a character row
    that an object of its level places (or of any level, for level -1), by its "charpropsname"
    or through the spawn group of a spawn spot, a talk a character row some level places, and
    the level a kill, clear or gathering names is a level of the list.
Each problem is one line on standard error naming the level, the file and the object (or the
quest and its objective); the exit status is 1 when there is any, else 0.

  check_levels.py SCHEMA REFERENCES BUNDLE_DIR
"""

import pathlib
import sys
import xml.etree.ElementTree as ElementTree

import check_design_data

# The folders the game looks for a level file in, in order.
LEVEL_FOLDERS = ("", "data/", "data/scene/", "data/3d/modules/")
FILE_ATTRIBUTES = ("dae", "tga", "skybox", "camera_file", "mgp", "mvp", "alt_mgp", "alt_mvp",
                   "light_set", "fixed_light_set")
# Attributes naming further level files whose objects belong to the level.
INCLUDED_ATTRIBUTES = ("mgp", "mvp", "alt_mgp", "alt_mvp", "light_set", "fixed_light_set")
SOUND_ATTRIBUTES = ("sound", "idle_sound", "music", "safezone_music")
SOUND_TABLE = "Sounds"
EXIT_TYPE = "TriggerZoneExitLevel"
SPAWN_TYPE = "SpawnPoint"
FLOOR_MARK = b"floor_"
GROUND_MARK = b"ground_"
START_ENTRY = 0
# A zone's size when its file gives none.
ZONE_DIMENSIONS = (200, 200, 200)
# Quest objective kinds and the fields that name a character row and a level row: kill enemies
# and clear enemies (the same fields in swapped order), talk to a character (any level) and
# gather loot (a level alone). ANY_LEVEL is the level -1 stands for.
OBJECTIVE_ROWS = {0: ("OID1", "OID2"), 1: ("OID2", "OID1"), 5: ("OID1", None),
                  12: (None, "OID1")}
ANY_LEVEL = -1
OBJECTIVE_FIELDS = ("AcceptType", "Objectives", "EndType")


class Level:
    """What one level's files hold: its objects (file, attributes) and the files it names."""

    def __init__(self, name, path):
        self.name = name
        self.path = path
        self.objects = []
        self.problems = []

    def entry_points(self):
        return {int(attributes.get("entrypointID", -1)) for _, attributes in self.objects
                if attributes.get("gametype") == SPAWN_TYPE}


class LevelReader:
    """Reads levels out of a bundle folder."""

    def __init__(self, root):
        self.root = pathlib.Path(root)

    def exists(self, relative):
        return (self.root / relative.replace("\\", "/").lower()).is_file()

    def find_level_file(self, name):
        for folder in LEVEL_FOLDERS:
            if self.exists(folder + name):
                return (folder + name).lower()
        return None

    def parse(self, relative, level):
        try:
            return ElementTree.parse(self.root / relative.lower()).getroot()
        except (OSError, ElementTree.ParseError) as error:
            level.problems.append("%s: %s" % (relative, error))
            return None

    def read_objects(self, relative, level, seen):
        """Adds the objects of one level or module file, and those of the files they bring in."""
        if relative.lower() in seen:
            return
        seen.add(relative.lower())
        root = self.parse(relative, level)
        if root is None:
            return
        for element in root:
            level.objects.append((relative, dict(element.attrib)))
            for attribute in INCLUDED_ATTRIBUTES:
                named = element.get(attribute)
                if named and self.exists(named):
                    self.read_objects(named, level, seen)

    def read_random(self, relative, level, seen):
        """Adds a rule file's gameplay files and its block folder's visual files."""
        root = self.parse(relative, level)
        if root is None:
            return
        folder = root.get("folder", "")
        base = "data/%s/%s" % (root.get("target", "scene"), folder[len("data/"):]
                               if folder.startswith("data/") else folder)
        for element in root.iter("elem"):
            for attribute, sub in (("gameplay", "mgp"), ("visual", "mvp")):
                if element.get(attribute):
                    named = "%s/%s/%s" % (base, sub, element.get(attribute))
                    level.objects.append((relative, {"gametype": "Module", "name": element.get(
                        "name", ""), sub: named}))
                    if self.exists(named):
                        self.read_objects(named, level, seen)
        for visual in sorted((self.root / folder.lower() / "mvx").glob("*.mvx")):
            self.read_objects(str(visual.relative_to(self.root)), level, seen)

    def read(self, name, level_file, random):
        path = self.find_level_file(level_file)
        level = Level(name, path or level_file)
        if path is None:
            level.problems.append("%s: the level file is not in the bundle" % level_file)
        elif random:
            self.read_random(path, level, set())
        else:
            self.read_objects(path, level, set())
        return level


def numbers(attributes, name, default):
    text = attributes.get(name)
    return [float(v) for v in text.split(",")] if text else list(default)


def arrivals_on_exits(level):
    """Problems of entry points placed inside an exit zone of the same file: a hero arriving
    there would stand in the exit at once."""
    problems = []
    for relative, exit_zone in level.objects:
        if exit_zone.get("gametype") != EXIT_TYPE:
            continue
        x, y, _ = numbers(exit_zone, "position", (0, 0, 0))
        width, depth, _ = numbers(exit_zone, "dimensions", ZONE_DIMENSIONS)
        for other, spawn in level.objects:
            if other != relative or spawn.get("gametype") != SPAWN_TYPE or \
                    int(spawn.get("entrypointID", -1)) < 0:
                continue
            sx, sy, _ = numbers(spawn, "position", (0, 0, 0))
            if abs(sx - x) < width / 2 and abs(sy - y) < depth / 2:
                problems.append("%s: SpawnPoint %r lies within the exit %r"
                                % (relative, spawn.get("name", ""), exit_zone.get("name", "")))
    return problems


def check_level(reader, level, sounds, levels):
    """The problems of one level; levels maps level names to their Level."""
    problems = list(level.problems)
    models = set()
    for relative, attributes in level.objects:
        where = "%s: %s %r" % (relative, attributes.get("gametype", "object"),
                               attributes.get("name", ""))
        for attribute in FILE_ATTRIBUTES:
            named = attributes.get(attribute)
            if not named:
                continue
            if not reader.exists(named):
                problems.append("%s: %s %r is not in the bundle" % (where, attribute, named))
            elif attribute == "dae":
                models.add(named.replace("\\", "/").lower())
        for attribute in SOUND_ATTRIBUTES:
            named = attributes.get(attribute)
            if named and named not in sounds:
                problems.append("%s: %s %r is not a row of %s"
                                % (where, attribute, named, SOUND_TABLE))
        if attributes.get("gametype") == EXIT_TYPE:
            target, entry = attributes.get("levelName", ""), int(attributes.get("entrypointID", -1))
            if target not in levels:
                problems.append("%s: leads to %r, not a level of the level list" % (where, target))
            elif entry not in levels[target].entry_points():
                problems.append("%s: leads to entry point %d of %s, which has none"
                                % (where, entry, target))
    contents = [(reader.root / model).read_bytes() for model in sorted(models)]
    for mark, what in ((FLOOR_MARK, "navigation floors"), (GROUND_MARK, "visible ground")):
        if not any(mark in data for data in contents):
            problems.append("%s: no model of the level has %s (a node %s...)"
                            % (level.path, what, mark.decode()))
    problems += arrivals_on_exits(level)
    if START_ENTRY not in level.entry_points():
        problems.append("%s: no spawn point for entry point %d" % (level.path, START_ENTRY))
    return ["level %s: %s" % (level.name, problem) for problem in problems]


def placed_characters(level, bundle):
    """The character-table rows the objects of a level place: by name, and through the spawn
    groups its spawn spots name."""
    _, _, group_rows, group_names = bundle.tables.get("SpawnGroups", (None, None, [], []))
    character_names = bundle.tables["CharacterTable"][3]
    groups = dict(zip(group_names, group_rows))
    placed = set()
    for _, attributes in level.objects:
        if attributes.get("charpropsname"):
            placed.add(attributes["charpropsname"])
        for spawn in groups.get(attributes.get("group"), {}).get("Spawns", []):
            if 0 <= spawn.get("Char", -1) < len(character_names):
                placed.add(character_names[spawn["Char"]])
    return placed


def quest_objectives(bundle, levels):
    """Problems of quest objectives that count a character no level places, or in a level that
    is not one of the list: such an objective never counts."""
    _, _, quests, quest_names = bundle.tables["v2Quests"]
    level_names = bundle.tables["LevelList"][3]
    character_names = bundle.tables["CharacterTable"][3]
    placed = {name: placed_characters(level, bundle) for name, level in levels.items()}
    anywhere = set().union(*placed.values()) if placed else set()
    problems = []
    for quest, name in zip(quests, quest_names):
        if name.startswith("unused_"):
            continue
        objectives = [(field, 0, quest.get(field)) for field in OBJECTIVE_FIELDS[::2]]
        objectives += [("Objectives", index, objective)
                       for index, objective in enumerate(quest.get("Objectives") or [])]
        for field, index, objective in objectives:
            if not objective or objective.get("Type") not in OBJECTIVE_ROWS:
                continue
            row_field, level_field = OBJECTIVE_ROWS[objective["Type"]]
            where = "quest %s: %s %d" % (name, field, index + 1)
            level_row = objective[level_field] if level_field else ANY_LEVEL
            level = level_names[level_row] if 0 <= level_row < len(level_names) else None
            if level_row != ANY_LEVEL and level not in levels:
                problems.append("%s names level row %d, not a level of the level list"
                                % (where, level_row))
                continue
            if row_field is None:
                continue
            row = objective[row_field]
            character = character_names[row] if 0 <= row < len(character_names) else None
            holders = anywhere if level_row == ANY_LEVEL else placed[level]
            if character not in holders:
                problems.append("%s counts character row %s in %s, where no object places it"
                                % (where, character or row,
                                   "any level" if level_row == ANY_LEVEL else level))
    return problems


def check(bundle):
    """The problems of every level of a loaded check_design_data.Bundle."""
    level_list = bundle.tables.get("LevelList")
    sound_table = bundle.tables.get(SOUND_TABLE)
    if level_list is None or sound_table is None:
        return ["the level list or the sound table did not load"]
    reader = LevelReader(bundle.root)
    levels = {}
    for row, name in zip(level_list[2], level_list[3]):
        if not name.startswith("unused_"):
            levels[name] = reader.read(name, row["LevelFile"], bool(row.get("IsRandom")))
    sounds = set(sound_table[3])
    problems = []
    for level in levels.values():
        problems += check_level(reader, level, sounds, levels)
    return problems + quest_objectives(bundle, levels)


def problems_of(bundle):
    """The design data's own problems and the levels'."""
    bundle.load_tables()
    return bundle.problems + check(bundle)


def main(argv=None):
    return check_design_data.run_check("check_levels", __doc__, argv, problems_of, "problems")


if __name__ == "__main__":
    sys.exit(main())
