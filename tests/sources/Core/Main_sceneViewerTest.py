"""The scene-viewing mode on the bundle's particle-only effects, run from a folder of the test's
own with a relative --screenshot: the picture is written there (not inside the bundle), and
each effect's particles are framed: in view, clear of the picture's edges, neither missing nor
filling the screen. A scene file the bundle lacks ends the viewer with a failure and one line
naming it.

  Main_sceneViewerTest.py --program CRAGFALL --data BUNDLE
"""

import argparse
import pathlib
import subprocess
import sys
import tempfile

from MainTest import read_tga

# Effects without a mesh (their emitters alone give them their size) and the frame shot.
EFFECTS = ("heal", "portal", "smoke")
FRAMES = 60
# The viewer's clear colour, and how far a pixel may be from it and still count as background.
BACKGROUND = (40, 48, 64)
TOLERANCE = 12
# Shares of the picture the particles cover at least and at most, and the margin (share of the
# width or height) they keep from every edge.
LEAST_COVER = 0.005
MOST_COVER = 0.5
EDGE_MARGIN = 0.05
SECONDS = 300


def framing_problems(name, path):
    """Messages for how the particles in the picture at path are badly framed."""
    width, height, rows = read_tga(path)
    shown = [(x, y) for y, row in enumerate(rows) for x, colour in enumerate(row)
             if max(abs(a - b) for a, b in zip(colour, BACKGROUND)) > TOLERANCE]
    cover = len(shown) / float(width * height)
    if cover < LEAST_COVER or cover > MOST_COVER:
        return ["%s: particles cover %.1f%% of the picture, expected %.1f%% to %.0f%%"
                % (name, 100 * cover, 100 * LEAST_COVER, 100 * MOST_COVER)]
    left = min(x for x, _ in shown)
    right = max(x for x, _ in shown)
    top = min(y for _, y in shown)
    bottom = max(y for _, y in shown)
    margin_x = EDGE_MARGIN * width
    margin_y = EDGE_MARGIN * height
    if left < margin_x or top < margin_y or right > width - margin_x or bottom > height - margin_y:
        return ["%s: particles reach (%d, %d)-(%d, %d) of %dx%d, too near an edge"
                % (name, left, top, right, bottom, width, height)]
    return []


def missing_scene_problems(program, bundle):
    """Messages for how the viewer fails to name a scene file the bundle lacks once."""
    missing = "data/3d/no_such_scene.bdae"
    with tempfile.TemporaryDirectory() as saves:
        run = subprocess.run([str(pathlib.Path(program).resolve()), "--headless", "--frames", "5",
                              "--data", str(bundle), "--save-dir", saves, "--scene", missing],
                             capture_output=True, text=True, errors="replace", timeout=SECONDS)
    naming = [line for line in run.stderr.splitlines() if missing in line]
    if run.returncode == 0 or len(naming) != 1:
        return ["a missing scene file: exit status %d, %d lines name it:\n%s"
                % (run.returncode, len(naming), run.stderr)]
    return []


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--data", required=True)
    args = parser.parse_args(argv)
    bundle = pathlib.Path(args.data).resolve()
    problems = []
    with tempfile.TemporaryDirectory() as work:
        here = pathlib.Path(work)
        (here / "out").mkdir()
        runs = {}
        for name in EFFECTS:
            shot = "out/%s.tga" % name
            command = [str(pathlib.Path(args.program).resolve()), "--headless", "--frames",
                       str(FRAMES), "--data", str(bundle), "--save-dir", "saves_" + name,
                       "--scene", "data/3d/effects/%s.bdae" % name, "--screenshot", shot]
            runs[name] = subprocess.Popen(command, cwd=here, stdout=subprocess.PIPE,
                                          stderr=subprocess.STDOUT, text=True, errors="replace")
        for name, run in runs.items():
            output, _ = run.communicate(timeout=SECONDS)
            shot = "out/%s.tga" % name
            if run.returncode != 0 or "[ferrix " in output:
                problems.append("%s: exit status %d:\n%s" % (name, run.returncode, output))
            elif (bundle / shot).exists():
                problems.append("%s: the picture went into the bundle" % name)
            elif not (here / shot).exists():
                problems.append("%s: no picture in the folder the run started in" % name)
            else:
                problems += framing_problems(name, here / shot)
    problems += missing_scene_problems(args.program, bundle)
    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print("%d effects framed, their pictures where the command line said" % len(EFFECTS))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
