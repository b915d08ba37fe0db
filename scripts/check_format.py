#!/usr/bin/env python3
"""Checks that every C and C++ file of the tree is as clang-format, with the tree's .clang-format,
would write it. Prints clang-format's findings and exits 1 when any file differs. CMake's templates
(`.cpp.in`) are left out: their `@NAME@` fields are not C++."""

import argparse
import os
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
SUFFIXES = (".cpp", ".h", ".c")
SKIPPED = {".git", "build", "Testing"}
BATCH = 50


def tree_files():
    files = []
    for folder, subfolders, names in os.walk(ROOT):
        subfolders[:] = sorted(s for s in subfolders if s not in SKIPPED)
        files += [pathlib.Path(folder, n) for n in sorted(names) if n.endswith(SUFFIXES)]
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--clang-format", default="clang-format")
    args = parser.parse_args()
    files = tree_files()
    failed = False
    for start in range(0, len(files), BATCH):
        batch = [str(f) for f in files[start:start + BATCH]]
        result = subprocess.run([args.clang_format, "--dry-run", "--Werror", *batch],
                                capture_output=True, text=True)
        if result.returncode != 0:
            failed = True
            sys.stderr.write(result.stderr)
    if failed:
        print("check_format: files differ from clang-format's layout; run clang-format -i on them",
              file=sys.stderr)
        return 1
    print("%d files as clang-format writes them" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
