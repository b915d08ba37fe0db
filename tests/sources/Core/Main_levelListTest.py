"""The whole program on every level of the sample bundle's level list, each started with --level
(headless, or in a window under --xvfb-run): the picture written after the last frame shows
ground all around the hero standing in the middle of the view (neither black nor the level's
clear colour), and the summary line shows the minimap with some of the level's floors. In the
outskirts, where a new game starts, taps ahead walk the hero over its floor.

  Main_levelListTest.py --program CRAGFALL --data BUNDLE --schema RECORDS --out-dir DIR
                        [--xvfb-run XVFB_RUN]
"""

import concurrent.futures
import json
import math
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree

from MainTest import TOOLS, read_tga, run_arguments, run_program

import check_design_data  # noqa: E402  (MainTest puts the tools on the path)
import check_levels  # noqa: E402
import pydata_schema  # noqa: E402

REFERENCES = TOOLS.parent / "data" / "references.json"
# A level runs from about frame 400; the picture is taken at the last frame.
FRAMES = 600
SEED = ["--seed", "3"]
# The new game's level; taps (frame, x, y in points of the 480 x 320 view) well ahead of the
# hero, up the view, and the frames after them that it walks.
WALKED_LEVEL = "cragfall_outskirts"
WALK_TAPS = ((450, 240, 60), (560, 240, 60))
WALK_FRAMES = 800
# How far the walk must carry the hero, and the outskirts' floors it must stay on (min x, min y,
# max x, max y: tools/write_gltf_floors.py).
LEAST_WALK = 300.0
OUTSKIRTS_FLOORS = ((-800, -800, 800, 800), (-1600, 800, 1200, 2800))
# The points looked at around the hero in the middle of the picture: this many, on a ring of
# this fraction of the picture's height (within the crypt's corridor); each shows ground or the
# hero. A colour this close to black or to the clear colour is neither.
RING_POINTS = 16
RING_RADIUS = 0.15
TOLERANCE = 12
SUMMARY = re.compile(r"state GSLevel, step 38.*hero at (-?\d+) (-?\d+).*map floors (\d+) of (\d+)")


def level_list(args):
    """(row name, level file in the bundle) of each level of the built level list."""
    bundle = check_design_data.Bundle(pydata_schema.read_schema(args.schema),
                                      json.loads(REFERENCES.read_text(encoding="utf-8")),
                                      args.data)
    bundle.load_tables()
    _, _, rows, names = bundle.tables["LevelList"]
    reader = check_levels.LevelReader(args.data)
    return [(name, reader.find_level_file(row["LevelFile"]) or row["LevelFile"])
            for row, name in zip(rows, names) if not name.startswith("unused_")]


def clear_colour(data, level_file):
    """The colour a level clears the screen with: its configuration's, else black."""
    root = ElementTree.parse(pathlib.Path(data) / level_file).getroot()
    for element in [root] + list(root):
        if element.get("clear_color"):
            return tuple(int(v) for v in element.get("clear_color").split(","))
    return (0, 0, 0)


def close(colour, expected):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(colour, expected))


def ring_problems(path, clear):
    """Messages for the points around the middle of the picture that show no ground."""
    width, height, rows = read_tga(path)
    problems = []
    for step in range(RING_POINTS):
        angle = 2 * math.pi * step / RING_POINTS
        x = int(width / 2 + RING_RADIUS * height * math.cos(angle))
        y = int(height / 2 + RING_RADIUS * height * math.sin(angle))
        seen = rows[y][x]
        if close(seen, (0, 0, 0)) or close(seen, clear):
            problems.append("(%d, %d) is %s: black or the clear colour %s, not ground"
                            % (x, y, seen, clear))
    return problems


def on_floor(x, y):
    return any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in OUTSKIRTS_FLOORS)


def play(args, name, level_file):
    """Messages for what the run of one level does not show."""
    shot = pathlib.Path(args.out_dir) / ("level_list_%s.tga" % name)
    if shot.exists():
        shot.unlink()
    options = ["--level", level_file, "--screenshot", str(shot)] + SEED
    frames = FRAMES
    if name == WALKED_LEVEL:
        options += ["--taps", ",".join("%d:%d:%d" % tap for tap in WALK_TAPS)]
        frames = WALK_FRAMES
    code, output = run_program(args, frames, options)
    found = SUMMARY.search(output)
    if code != 0 or found is None or not shot.exists():
        return ["%s: the game failed (%d), did not run the level or wrote no picture:\n%s"
                % (name, code, output[-3000:])]
    x, y, shown, floors = (int(found.group(i)) for i in (1, 2, 3, 4))
    problems = ["%s: %s" % (name, problem)
                for problem in ring_problems(shot, clear_colour(args.data, level_file))]
    if shown < 1:
        problems.append("%s: the minimap shows %d of %d floors" % (name, shown, floors))
    if name == WALKED_LEVEL and (x * x + y * y < LEAST_WALK ** 2 or not on_floor(x, y)):
        problems.append("%s: the taps left the hero at (%d, %d), not %.0f units away on the "
                        "floor" % (name, x, y, LEAST_WALK))
    return problems


def main(argv=None):
    parser = run_arguments(__doc__, window=True)
    parser.add_argument("--schema", required=True, help="the record schema, records.json")
    parser.add_argument("--out-dir", required=True, help="where the pictures are written")
    args = parser.parse_args(argv)
    levels = level_list(args)
    if WALKED_LEVEL not in dict(levels):
        print("the level list has no %s" % WALKED_LEVEL, file=sys.stderr)
        return 1
    # The runs are independent: two at a time keep a two-core machine busy.
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        results = list(pool.map(lambda level: play(args, *level), levels))
    problems = [problem for result in results for problem in result]
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    print("every level of the list (%s) shows its ground and its minimap"
          % ", ".join(name for name, _ in levels))
    return 0


if __name__ == "__main__":
    sys.exit(main())
