"""The whole program on the sample hub, whose level names the bundle's sky box: taps on the
command line walk the hero to the north-west corner of the village square, and the picture
written after the last frame shows the sky's light blue beyond the ground's edge (the top-left
part of the view), where a level without a sky shows its clear colour.

  Main_skyTest.py --program CRAGFALL --data BUNDLE --out SHOT.tga [--xvfb-run XVFB_RUN]
"""

import pathlib
import sys

from MainTest import read_tga, run_arguments, run_program

# The level runs from about frame 400; each tap (points of the 480 x 320 view) sends the hero
# toward the top-left of the view, and the hero has the frames after the last one to walk.
TAPS = ((520, 40, 40), (640, 40, 40))
FRAMES = 800
# The sky's colour (tools/write_gltf_scene.py: unlit 0.2, 0.6, 1.0) and the hub's clear colour
# (data/levels/hub_village.json).
SKY = (51, 153, 255)
CLEAR = (40, 60, 90)
TOLERANCE = 12
# The part of the picture searched, as fractions of its width and height, and how many of its
# pixels must be sky.
REGION = (0.0, 0.0, 0.5, 0.5)
SKY_LEAST = 200


def close(colour, expected):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(colour, expected))


def run(args):
    """(return code, output) of the run of the hub with its taps."""
    taps = ",".join("%d:%d:%d" % tap for tap in TAPS)
    return run_program(args, FRAMES, ["--level", "data/scene/hub_village.mlx", "--taps", taps,
                                   "--screenshot", args.out])


def main(argv=None):
    parser = run_arguments(__doc__, window=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args(argv)
    out = pathlib.Path(args.out)
    if out.exists():
        out.unlink()
    code, output = run(args)
    if code != 0 or not out.exists():
        print("the game failed (%d) or wrote no picture:\n%s" % (code, output[-4000:]),
              file=sys.stderr)
        return 1
    width, height, rows = read_tga(out)
    left, top, right, bottom = (int(REGION[0] * width), int(REGION[1] * height),
                                int(REGION[2] * width), int(REGION[3] * height))
    region = [colour for row in rows[top:bottom] for colour in row[left:right]]
    sky = sum(1 for colour in region if close(colour, SKY))
    clear = sum(1 for colour in region if close(colour, CLEAR))
    if sky < SKY_LEAST or clear > 0:
        print("%d sky pixels (at least %d expected) and %d of the clear colour (none expected) "
              "in the top-left quarter of %s" % (sky, SKY_LEAST, clear, out), file=sys.stderr)
        return 1
    print("%d sky pixels beyond the ground's edge" % sky)
    return 0


if __name__ == "__main__":
    sys.exit(main())
