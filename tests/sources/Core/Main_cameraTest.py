"""The whole program, headless, in the sample village with a pinned seed and a fixed step: a tap
on the floor below and left of the hero sends it walking, and the level camera keeps it in the
middle third of the view while it walks and brings it to the middle once it stands (the
steel-grey knight's pixels on the screenshots).

  Main_cameraTest.py --program CRAGFALL --data BUNDLE
"""

import os
import sys
import tempfile

from MainTest import read_tga, run_arguments, tapped_level_run

LEVEL = "data/scene/hub_village.mlx"
SEED = 21
# The tap, once the level runs, on the floor toward the goblin by the gate (480 x 320 points).
TAP = (315, 150, 272)
# A frame while the hero walks, and one long after it has stopped.
WALKING_FRAME = 376
STANDING_FRAME = 556
# The knight's pixels in the middle third of the picture: fewer means it is not there.
LEAST_PIXELS = 1500
# How far the knight may stand from the middle column once it has stopped, as a part of the width.
MOST_SHIFT = 1.0 / 12.0


def is_knight(pixel):
    """The knight's steel grey (lit or shaded), unlike the floor, the water and the goblin."""
    r, g, b = pixel
    return r > 150 and g > 150 and b > 170 and abs(r - g) < 30 and 0 <= b - r < 50


def knight_in_middle(path):
    """(width, pixel count, mean x) of the knight's pixels in the middle third of the picture."""
    width, height, rows = read_tga(path)
    xs = [x for y in range(height // 3, 2 * height // 3)
          for x in range(width // 3, 2 * width // 3) if is_knight(rows[y][x])]
    return width, len(xs), (sum(xs) / len(xs) if xs else 0.0)


def shot(args, frames, folder):
    path = os.path.join(folder, "camera_%d.tga" % frames)
    code, output = tapped_level_run(args, LEVEL, SEED, frames, TAP, path)
    if code != 0 or "state GSLevel, step 38" not in output:
        print("the game failed (%d) or did not run the level:\n%s" % (code, output[-3000:]),
              file=sys.stderr)
        return None
    return knight_in_middle(path)


def main(argv=None):
    args = run_arguments(__doc__).parse_args(argv)
    with tempfile.TemporaryDirectory() as folder:
        walking = shot(args, WALKING_FRAME, folder)
        standing = shot(args, STANDING_FRAME, folder)
    if walking is None or standing is None:
        return 1
    failures = []
    for name, (_, count, _) in (("walking", walking), ("standing", standing)):
        if count < LEAST_PIXELS:
            failures.append("%s, the hero is not in the middle third of the view (%d of its "
                            "pixels there)" % (name, count))
    width, _, mean_x = standing
    if abs(mean_x - width / 2.0) > width * MOST_SHIFT:
        failures.append("standing, the hero is %.0f pixels off the middle column" %
                        (mean_x - width / 2.0))
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        return 1
    print("the hero stays in the middle third (%d and %d pixels), %.0f pixels off the middle "
          "once it stands" % (walking[1], standing[1], mean_x - width / 2.0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
