"""Every test file under tests/ (a source or script named `...Test` or `...Bench`) is registered by
the CMakeLists.txt of its own folder, or of the nearest folder above it that has one: a file no
list names is never built or run, and one listed far from its folder is not where one looks."""

import pathlib
import re
import unittest

TESTS = pathlib.Path(__file__).resolve().parents[1]


def registering_list(path):
    """The CMakeLists.txt nearest above path, below tests/."""
    folder = path.parent
    while not (folder / "CMakeLists.txt").exists() and folder != TESTS:
        folder = folder.parent
    return folder / "CMakeLists.txt"


def names(path, folder):
    """How a list in folder names path: a source by its relative path, a script by that path or,
    for a unittest module, by its module name."""
    relative = path.relative_to(folder).as_posix()
    return [relative] if path.suffix == ".cpp" else [relative, path.stem]


def registered(path):
    cmake_list = registering_list(path)
    text = cmake_list.read_text()
    for name in names(path, cmake_list.parent):
        # A word of a CMake call: after a blank, a bracket or a `${...}/` folder.
        if re.search(r"(^|[\s(]|\}/)" + re.escape(name) + r"($|[\s)])", text, re.M):
            return True
    return False


class RegistrationTest(unittest.TestCase):
    def test_each_test_file_is_named_by_its_folders_list(self):
        unlisted = []
        for path in sorted(TESTS.rglob("*")):
            if path.suffix in (".cpp", ".py") and path.stem.endswith(("Test", "Bench")):
                if not registered(path):
                    unlisted.append("%s (in %s)" % (path.relative_to(TESTS),
                                                    registering_list(path).relative_to(TESTS)))
        self.assertEqual(unlisted, [])


if __name__ == "__main__":
    unittest.main()
