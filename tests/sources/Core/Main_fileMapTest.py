"""The whole program on a copy of the sample bundle whose design data, scenes, textures, levels
and intro subtitles are reached only through the engine's file-name map: each such file is moved to a stored
name of its own with its first four bytes scrambled, and the map (data/file000000.dat, written by
tools/write_file_map.py) names it. A read that went around the game's file system would find no
file, or scrambled bytes; the run must still reach the level it names without a warning.

  Main_fileMapTest.py --program CRAGFALL --data BUNDLE --tools TOOLS
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile

from MainTest import FIXED_STEP, run_arguments

# The beginnings of the bundle-relative names of the files that go through the map.
MAPPED_PREFIXES = ("pydata/", "data/pydata/", "data/3d/", "data/scene/", "cr_trailer_sub-")
MAP_NAME = "data/file000000.dat"
FRAMES = "330"
EXPECTED = "state GSLevel, step 38"
REFUSED = ("ERROR", "WARNING", "[ferrix ")


def mapped_files(bundle):
    """The bundle-relative names of the files to reach through the map, sorted."""
    names = []
    for path in sorted(bundle.rglob("*")):
        relative = path.relative_to(bundle).as_posix()
        if path.is_file() and relative.startswith(MAPPED_PREFIXES) and relative == relative.lower():
            names.append(relative)
    return names


def map_bundle(bundle, file_map):
    """Moves every mapped file of bundle to its stored name, scrambled, and writes the map;
    returns the number of files mapped."""
    constants = file_map.load_constants()
    pairs = []
    for index, logical in enumerate(mapped_files(bundle)):
        stored = "stored/%05d.dat" % index
        source = bundle / logical
        target = bundle / stored
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(file_map.scramble_first_bytes(source.read_bytes(), constants))
        source.unlink()
        pairs.append((stored, logical))
    plain = file_map.build_map_text(pairs, constants)
    (bundle / MAP_NAME).write_bytes(
        file_map.scramble_map(plain, constants["game_key_byte"], constants))
    return len(pairs)


def main():
    parser = run_arguments(__doc__)
    parser.add_argument("--tools", required=True, help="the project's tools folder")
    args = parser.parse_args()
    sys.path.insert(0, args.tools)
    import write_file_map as file_map  # noqa: E402

    with tempfile.TemporaryDirectory() as scratch:
        bundle = pathlib.Path(scratch) / "bundle"
        shutil.copytree(args.data, bundle)
        count = map_bundle(bundle, file_map)
        if count == 0:
            print("nothing to map in %s" % args.data)
            return 1
        command = [args.program, "--headless", "--frames", FRAMES, "--data", str(bundle),
                   "--save-dir", str(pathlib.Path(scratch) / "saves"),
                   "--level", "data/scene/dungeon_crypt.mlx"] + FIXED_STEP
        run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             check=False, timeout=600)
        output = run.stdout.decode("utf-8", errors="replace")
        sys.stdout.write(output)
        problems = []
        if run.returncode != 0:
            problems.append("exit status %d" % run.returncode)
        if EXPECTED not in output:
            problems.append("the run did not reach %r" % EXPECTED)
        problems += ["a line holds %r" % refused for refused in REFUSED if refused in output]
        print("%d files reached through the map" % count)
        for problem in problems:
            print("FAILED: %s" % problem)
        return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
