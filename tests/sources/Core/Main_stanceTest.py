"""The whole program on the sample crypt with a new hero of each class: the weapon each class
starts with in its main hand chooses how the hero stands and walks. The summary line names the
weapon ("main hand") and the clip the hero plays ("clip"): the knight's sword keeps the plain
idle and walk, the rogue's bow plays the bow's, the mage's staff the staff's. A walk is sent by
a tap on the floor ahead of the hero, as the mouse's touch makes one; the run ends half-way.

  Main_stanceTest.py --program CRAGFALL --data BUNDLE [--xvfb-run XVFB_RUN]
"""

import re
import sys

from MainTest import run_arguments, run_program

CRYPT = "data/scene/dungeon_crypt.mlx"
SEED = 5
# The level runs from about frame 400: the idle has begun by STAND_FRAMES; a tap at TAP_FRAME on
# the floor ahead of the hero (points of the 480 x 320 view; the hero stands in the middle)
# sends it on a walk of about two seconds, well under way at WALK_FRAMES.
STAND_FRAMES = 500
TAP_FRAME = 520
TAP_POINT = (240, 60)
WALK_FRAMES = 545
SUMMARY = re.compile(r"state GSLevel, step 38.*, main hand (\w+),.*, clip (\w+)")

# class row, what the hero does, the weapon it holds, the clip it plays at the run's end
CASES = [
    ("KnightPlayerBase", "stands", "Sword_Rusty", "idle"),
    ("RoguePlayerBase", "stands", "Bow_Short", "idle_bow"),
    ("MagePlayerBase", "stands", "Staff_Oak", "idle_staff"),
    ("KnightPlayerBase", "walks", "Sword_Rusty", "walk"),
    ("RoguePlayerBase", "walks", "Bow_Short", "walk_bow"),
    ("MagePlayerBase", "walks", "Staff_Oak", "walk_staff"),
]


def run(args, class_row, action):
    """(return code, output) of the crypt's run with a new hero of class_row."""
    options = ["--seed", str(SEED), "--level", CRYPT, "--class", class_row]
    if action == "walks":
        options += ["--taps", "%d:%d:%d" % (TAP_FRAME, TAP_POINT[0], TAP_POINT[1])]
    return run_program(args, WALK_FRAMES if action == "walks" else STAND_FRAMES, options)


def main(argv=None):
    parser = run_arguments(__doc__, window=True)
    args = parser.parse_args(argv)
    failures = 0
    for class_row, action, weapon, clip in CASES:
        code, output = run(args, class_row, action)
        found = SUMMARY.search(output)
        if code != 0 or found is None:
            print("%s %s: the game failed (%d) or did not run the level:\n%s"
                  % (class_row, action, code, output[-3000:]), file=sys.stderr)
            failures += 1
        elif found.groups() != (weapon, clip):
            print("%s %s: holds %s and plays %s, expected %s and %s"
                  % (class_row, action, found.group(1), found.group(2), weapon, clip),
                  file=sys.stderr)
            failures += 1
        else:
            print("%s %s with %s: %s" % (class_row, action, weapon, clip))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
