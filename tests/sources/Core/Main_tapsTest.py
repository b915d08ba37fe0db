"""The whole program on the sample crypt, driven by a tap given on the command line: a tap on the
floor beside the hero, as the mouse's touch makes one, sends the hero walking there, so the run
ends with the hero well away from the stairs it started on (the summary line's "hero at X Y").

  Main_tapsTest.py --program CRAGFALL --data BUNDLE [--xvfb-run XVFB_RUN] [--out SHOT.tga]
"""

import math
import re
import sys

from MainTest import run_arguments, run_program

# The crypt's entry point "spawn_stairs" (data/levels/dungeon_crypt.json).
SPAWN = (0.0, 0.0)
# The level runs from about frame 400; the tap comes once it does, and the hero has the frames
# after it to walk.
TAP_FRAME = 520
FRAMES = 600
# A window point (points of the 480 x 320 view) on the floor ahead of the hero, who stands
# in the middle of the view.
TAP_POINT = (240, 60)
# How far the hero must have walked from the stairs, in world units.
LEAST_WALK = 150.0
SUMMARY = re.compile(r"state GSLevel, step 38.*, hero at (-?\d+) (-?\d+)")


def run(args):
    """(return code, output) of the run of the crypt with its tap."""
    options = ["--level", "data/scene/dungeon_crypt.mlx",
               "--taps", "%d:%d:%d" % (TAP_FRAME, TAP_POINT[0], TAP_POINT[1])]
    if args.out:
        options += ["--screenshot", args.out]
    return run_program(args, FRAMES, options)


def main(argv=None):
    parser = run_arguments(__doc__, window=True)
    parser.add_argument("--out")
    args = parser.parse_args(argv)
    code, output = run(args)
    found = SUMMARY.search(output)
    if code != 0 or found is None:
        print("the game failed (%d) or did not run the level:\n%s" % (code, output[-4000:]),
              file=sys.stderr)
        return 1
    x, y = float(found.group(1)), float(found.group(2))
    walked = math.hypot(x - SPAWN[0], y - SPAWN[1])
    if walked < LEAST_WALK:
        print("the hero stands at (%.0f, %.0f), %.0f units from the stairs: the tap did not "
              "send it walking" % (x, y, walked), file=sys.stderr)
        return 1
    print("the tap sent the hero %.0f units, to (%.0f, %.0f)" % (walked, x, y))
    return 0


if __name__ == "__main__":
    sys.exit(main())
