#!/usr/bin/env python3
"""Checks GLSL code files the way the engine's OpenGL ES 2.0 shader manager compiles them.

A code file carries no "#version" line: the engine puts its preamble first, then the
project's "glsl.config" (one line of text in which each "^" stands for a line break), then the
caller's defines and a line break, then the file. This tool composes the same text behind
"#version 100" (GLSL ES 1.00) and hands it to glslangValidator from Debian's glslang-tools. A
file whose name ends in "VS.glsl" is a vertex stage, one ending in "FS.glsl" a fragment stage.

  check_glsl.py [--config glsl.config] [--defines TEXT] FILE...

Exits with 1 and names every file that does not compile, with the validator's messages.
"""

import argparse
import pathlib
import shutil
import subprocess
import sys

PREAMBLE = "#version 100\n#define FERRIX_OPENGLES_1_1\n#define FERRIX_OPENGLES_2\n"
STAGES = {"VS.glsl": "vert", "FS.glsl": "frag"}


def stage_of(path):
    """The validator's stage name for a code file, or None when its name tells none."""
    for suffix, stage in STAGES.items():
        if path.name.endswith(suffix):
            return stage
    return None


def compose(source, config, defines):
    """The text the engine compiles for a code file's source."""
    return PREAMBLE + config.replace("^", "\n") + defines + "\n" + source


def check(path, config, defines, validator):
    """None when path compiles, else the reason it does not."""
    stage = stage_of(path)
    if stage is None:
        return "the name ends in neither VS.glsl nor FS.glsl"
    try:
        source = path.read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError) as error:
        return f"cannot be read: {error}"
    run = subprocess.run([validator, "--stdin", "-S", stage],
                         input=compose(source, config, defines), capture_output=True,
                         text=True, check=False)
    if run.returncode != 0:
        return (run.stdout + run.stderr).strip()
    return None


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("files", nargs="+", type=pathlib.Path, help="GLSL code files")
    parser.add_argument("--config", type=pathlib.Path, help="the project's glsl.config")
    parser.add_argument("--defines", default="", help="text put before each file")
    args = parser.parse_args(argv)
    validator = shutil.which("glslangValidator")
    if validator is None:
        print("check_glsl: glslangValidator not found (Debian package glslang-tools)",
              file=sys.stderr)
        return 1
    config = ""
    if args.config is not None:
        try:
            config = args.config.read_text(encoding="utf-8")
        except (OSError, UnicodeDecodeError) as error:
            print(f"check_glsl: {args.config}: cannot be read: {error}", file=sys.stderr)
            return 1
    failed = 0
    for path in args.files:
        reason = check(path, config, args.defines, validator)
        if reason is not None:
            print(f"check_glsl: {path}: {reason}", file=sys.stderr)
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
