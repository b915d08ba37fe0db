"""Checks docs/map.md against the tree: every folder it names exists, every folder holding sources
is named (itself or a folder above it), and every CMake target it names is defined."""

import pathlib
import re
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
MAP = ROOT / "docs" / "map.md"
SOURCE_ROOTS = ("sources", "lib", "platform", "tools")
SOURCE_SUFFIXES = {".cpp", ".h", ".c", ".py", ".lua"}
# Folders too wide to stand for what they hold: naming one covers nothing below it.
# The engine's sources and the game's core hold files of their own beside the folders of several
# subsystems, so a new folder under them must be named too.
TOO_WIDE = {"sources", "sources/Game", "sources/Data", "sources/Modules", "lib", "tools",
            "platform", "lib/ferrix", "lib/Quire", "lib/ferrix/include/ferrix", "lib/ferrix/src",
            "lib/ferrix/src/collada", "sources/Core"}


def named_paths(text):
    """The backticked tokens of the map that are folders (end in '/')."""
    return {token.rstrip("/") for token in re.findall(r"`([^`\s]+/)`", text)}


def named_targets(text):
    """The backticked names in the table's last column."""
    targets = set()
    for line in text.splitlines():
        if line.startswith("| ") and not line.startswith("| #"):
            targets.update(re.findall(r"`([a-z_]+)`", line.rstrip(" |").rsplit("|", 1)[-1]))
    return targets


def source_folders():
    folders = set()
    for root in SOURCE_ROOTS:
        for path in (ROOT / root).rglob("*"):
            if path.is_file() and path.suffix in SOURCE_SUFFIXES and "__pycache__" not in path.parts:
                folders.add(path.parent.relative_to(ROOT).as_posix())
    return folders


def covered(folder, named):
    parts = folder.split("/")
    for end in range(len(parts), 0, -1):
        candidate = "/".join(parts[:end])
        if candidate in named and (candidate == folder or candidate not in TOO_WIDE):
            return True
    return False


def defined_targets():
    targets = set()
    for cmake in ROOT.rglob("CMakeLists.txt"):
        if "build" in cmake.relative_to(ROOT).parts:
            continue
        targets.update(re.findall(r"add_(?:library|executable)\(\s*([A-Za-z0-9_]+)",
                                  cmake.read_text(encoding="utf-8")))
    return targets


class MapTest(unittest.TestCase):
    def setUp(self):
        self.text = MAP.read_text(encoding="utf-8")
        self.named = named_paths(self.text)

    def test_every_named_folder_exists(self):
        missing = sorted(p for p in self.named if not (ROOT / p).is_dir())
        self.assertEqual(missing, [], "folders the map names that the tree lacks")

    def test_every_source_folder_is_named(self):
        unnamed = sorted(f for f in source_folders() if not covered(f, self.named))
        self.assertEqual(unnamed, [], "source folders the map does not name")

    def test_every_named_target_is_defined(self):
        unknown = sorted(named_targets(self.text) - defined_targets())
        self.assertEqual(unknown, [], "targets the map names that no CMake file defines")

    def test_thirty_subsystems_in_order(self):
        rows = re.findall(r"^\| (\d+) \|", self.text, re.MULTILINE)
        self.assertEqual(rows, [str(n) for n in range(1, 31)])

    def test_a_wide_folder_covers_nothing(self):
        for folder, wide in (("sources/Game/NewFolder", "sources/Game"),
                             ("lib/ferrix/src/newpart", "lib/ferrix/src"),
                             ("sources/Core/NewManager", "sources/Core")):
            self.assertFalse(covered(folder, {wide}), folder)
            self.assertTrue(covered(wide, {wide}), wide)
        self.assertTrue(covered("sources/Game/Objects/Characters/AI", {"sources/Game/Objects"}))


if __name__ == "__main__":
    unittest.main()
