"""The platform layer sits at the bottom: no file under platform/ includes a public header of a
library above it (the engines, the flash player, the networking and online libraries; the base
library is the one it may use), and no platform target links one of their targets."""

import pathlib
import re
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BASE = "Base"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/', re.MULTILINE)
LIBRARY = re.compile(r"^add_library\((\w+)", re.MULTILINE)
LINKS = re.compile(r"target_link_libraries\((\w+)([^)]*)\)")


def libraries_above():
    """The include folders and the CMake targets of every library but the base one."""
    folders, targets = set(), set()
    for library in (ROOT / "lib").iterdir():
        if library.name == BASE or not (library / "CMakeLists.txt").exists():
            continue
        folders.update(path.name for path in (library / "include").iterdir() if path.is_dir())
        targets.update(LIBRARY.findall((library / "CMakeLists.txt").read_text(encoding="utf-8")))
    return folders, targets


class PlatformLayerTest(unittest.TestCase):
    def test_the_platform_uses_no_library_above_it(self):
        folders, targets = libraries_above()
        self.assertIn("ferrix", folders)
        self.assertIn("zell_platform_audio", targets)
        for path in sorted((ROOT / "platform").rglob("*")):
            if path.suffix in (".h", ".cpp"):
                used = set(INCLUDE.findall(path.read_text(encoding="utf-8"))) & folders
                self.assertFalse(used, "%s includes headers of %s" % (path, sorted(used)))
        cmake = (ROOT / "platform" / "CMakeLists.txt").read_text(encoding="utf-8")
        for target, links in LINKS.findall(cmake):
            linked = set(links.split()) & targets
            self.assertFalse(linked, "%s links %s" % (target, sorted(linked)))


if __name__ == "__main__":
    unittest.main()
