#!/usr/bin/env python3
"""Lists the source files that have no test at their mirrored path.

A source `DIR/NAME.cpp` is mirrored by `tests/DIR/NAMETest.cpp` or a topic's
`tests/DIR/NAME_TOPICTest.cpp` (or `.py`); a library's `lib/LIB/src/...` by `tests/lib/LIB/...`,
with or without the `src/` step. The list is for reading (what to test next, or a test to move
where one looks), not a gate: the exit status is 0 unless the tree cannot be read.
"""

import argparse
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
SOURCE_ROOTS = ("sources", "lib", "platform", "tools/fxdbg", "tools/tavlinkhost")


def mirrors(source, root):
    """The test folders and stems where a test of source would be."""
    relative = source.relative_to(root)
    parts = list(relative.parent.parts)
    folders = [pathlib.Path("tests", *parts)]
    if "src" in parts:
        without = [p for p in parts if p != "src"]
        folders.append(pathlib.Path("tests", *without))
    return folders, relative.stem


def has_test(source, tests, root):
    """Whether a test named after source, or after one of its topics, sits at a mirrored path.
    `LevelConfigTest` tests `LevelConfig.cpp`, not `Level.cpp`; `Level_randomTest` tests both
    `Level.cpp` and `Level_random.cpp`."""
    folders, stem = mirrors(source, root)
    for folder in folders:
        for test in tests.get(folder, ()):
            rest = test[len(stem):] if test.startswith(stem) else None
            if rest == "Test" or (rest and rest.startswith("_")):
                return True
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--summary", action="store_true", help="counts per top folder only")
    parser.add_argument("--root", type=pathlib.Path, default=ROOT,
                        help="the checkout to read (default: this script's)")
    args = parser.parse_args()
    root = args.root.resolve()
    if not (root / "tests").is_dir():
        print("list_untested: %s has no tests folder" % root, file=sys.stderr)
        return 1
    tests = {}
    for test in (root / "tests").rglob("*Test.*"):
        if test.suffix in (".cpp", ".py"):
            tests.setdefault(test.parent.relative_to(root), []).append(test.stem)
    untested = []
    total = 0
    for folder in SOURCE_ROOTS:
        for source in sorted((root / folder).rglob("*.cpp")):
            total += 1
            if not has_test(source, tests, root):
                untested.append(source.relative_to(root))
    if args.summary:
        counts = {}
        for path in untested:
            key = "/".join(path.parts[:2])
            counts[key] = counts.get(key, 0) + 1
        for key in sorted(counts):
            print("%5d  %s" % (counts[key], key))
    else:
        for path in untested:
            print(path)
    print("%d of %d source files have a test at their mirrored path" % (total - len(untested),
                                                                        total), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
