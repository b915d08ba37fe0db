#!/usr/bin/env python3
"""Compiles every public header of the libraries alone, as a unit that includes only it.

Reads a build's compile_commands.json: each library folder's headers get the include folders,
definitions and language options its own sources are compiled with (without the sanitizers, and
checked for syntax only). Prints one line per header that does not compile, with its first error,
and exits 1 when any fails.
"""

import argparse
import concurrent.futures
import json
import os
import pathlib
import shlex
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
# Where public headers live: every library's and tool's include folder, each checked with the
# flags of the sources compiled in its own folder of the build.
HEADER_GLOBS = ("lib/*/include", "platform/include", "tools/*/include")


def header_roots():
    """Each include folder of the tree with the build folder whose sources set its flags."""
    roots = {}
    for pattern in HEADER_GLOBS:
        for folder in sorted(ROOT.glob(pattern)):
            if folder.is_dir():
                roots[folder.relative_to(ROOT).as_posix()] = (
                    folder.parent.relative_to(ROOT).as_posix() + "/")
    return roots


KEPT_PREFIXES = ("-I", "-isystem", "-D", "-std=", "-W", "-f")
DROPPED_PREFIXES = ("-fsanitize", "-fno-sanitize", "-fpch", "-fdiagnostics-color")


def flags_of(commands, build_prefix):
    """The include, definition and language flags of every source compiled under build_prefix."""
    flags = []
    for entry in commands:
        words = shlex.split(entry["command"])
        output = words[words.index("-o") + 1] if "-o" in words else ""
        if not output.startswith(build_prefix) or output.startswith("tests/"):
            continue
        i = 1
        while i < len(words):
            word = words[i]
            if word in ("-isystem", "-include", "-o", "-c"):
                if word == "-isystem" and ("-isystem", words[i + 1]) not in pairs(flags):
                    flags += [word, words[i + 1]]
                i += 2
                continue
            if word.startswith(KEPT_PREFIXES) and not word.startswith(DROPPED_PREFIXES):
                if word not in flags:
                    flags.append(word)
            i += 1
    return flags


def pairs(flags):
    return list(zip(flags, flags[1:]))


def check(header, flags):
    unit = '#include "%s"\n' % header
    result = subprocess.run(["c++", *flags, "-fsyntax-only", "-x", "c++", "-"], input=unit,
                            capture_output=True, text=True, cwd=ROOT)
    if result.returncode == 0:
        return None
    first = next((line for line in result.stderr.splitlines() if "error" in line), "failed")
    return "%s: %s" % (header.relative_to(ROOT), first)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("compile_commands", type=pathlib.Path)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()
    try:
        commands = json.loads(args.compile_commands.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        print("check_headers: cannot read %s: %s" % (args.compile_commands, error),
              file=sys.stderr)
        return 1
    jobs = []
    for header_root, build_prefix in header_roots().items():
        flags = flags_of(commands, build_prefix)
        if not flags:
            print("check_headers: no sources compiled under %s" % build_prefix, file=sys.stderr)
            return 1
        for header in sorted((ROOT / header_root).rglob("*.h")):
            jobs.append((header, flags))
    with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        failures = [f for f in pool.map(lambda job: check(*job), jobs) if f is not None]
    for failure in failures:
        print(failure, file=sys.stderr)
    print("%d of %d public headers compile alone" % (len(jobs) - len(failures), len(jobs)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
