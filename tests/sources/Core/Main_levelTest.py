"""The whole program in a window started on the sample hub with --level: the picture it writes
after its last frame shows the hub from the level camera, which follows the local hero standing
at the spawn point: the knight's steel-grey body stands upright on the middle of the screen,
its feet at the point the camera follows, the green goblin scout stands on its left, level with
it, and the hub's stone ground fills the corners.

  Main_levelTest.py --program CRAGFALL --data BUNDLE --out SHOT.tga [--xvfb-run XVFB_RUN]
                    [--frames N]
"""

import pathlib
import sys

from MainTest import read_tga, run_arguments, run_program

TOLERANCE = 12
# The ground's stone, unlit (tools/write_gltf_floors.py: 0.36, 0.33, 0.3).
GROUND = (92, 84, 76)
# The knight stands above the screen's middle, from its head to its hips, as fractions of the
# picture's height; its body is grey, tinted a little by the level's lights: channels this close
# together and this bright.
HERO_ROWS = (0.3, 0.35, 0.4, 0.45)
GREY_SPREAD = 32
GREY_LEAST = 100
# The goblin's place: the left half of the picture between these fractions of its height,
# where at least GOBLIN_LEAST pixels are green: the green channel this far above the others.
# It walks up to the hero and fights it by then; how far it has come and its pose at the last
# frame depend on the machine's pace: seen edge-on it shows a few hundred green pixels.
GOBLIN_ROWS = (0.3, 0.55)
GREEN_MARGIN = 40
GOBLIN_LEAST = 80


def is_steel(colour):
    return max(colour) - min(colour) <= GREY_SPREAD and min(colour) >= GREY_LEAST


def is_green(colour):
    red, green, blue = colour
    return green > red + GREEN_MARGIN and green > blue + GREEN_MARGIN


def check_picture(path):
    """Messages for every place where the picture is not the hub seen over the hero."""
    width, height, rows = read_tga(path)
    problems = []
    for name, x, y in (("top left", 8, 8), ("bottom left", 8, height - 8),
                       ("bottom right", width - 8, height - 8)):
        seen = rows[y][x]
        if any(abs(a - b) > TOLERANCE for a, b in zip(seen, GROUND)):
            problems.append("%s corner (%d, %d): %s, expected the ground %s"
                            % (name, x, y, seen, GROUND))
    for fraction in HERO_ROWS:
        y = int(height * fraction)
        seen = rows[y][width // 2]
        if not is_steel(seen):
            problems.append("(%d, %d) above the middle is %s, not the knight's steel body"
                            % (width // 2, y, seen))
    band = rows[int(height * GOBLIN_ROWS[0]):int(height * GOBLIN_ROWS[1])]
    green = sum(1 for row in band for colour in row[:width // 2] if is_green(colour))
    if green < GOBLIN_LEAST:
        problems.append("%d green pixels on the left, fewer than the goblin's %d"
                        % (green, GOBLIN_LEAST))
    return problems


def main(argv=None):
    parser = run_arguments(__doc__, window=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--frames", type=int, default=330)
    args = parser.parse_args(argv)
    out = pathlib.Path(args.out)
    if out.exists():
        out.unlink()
    code, output = run_program(args, args.frames, ["--level", "data/scene/hub_village.mlx",
                                                "--screenshot", str(out)])
    if code != 0 or not out.exists() or "state GSLevel, step 38" not in output:
        print("the game failed (%d), did not run the level or kept no picture:\n%s"
              % (code, output[-4000:]), file=sys.stderr)
        return 1
    problems = check_picture(out)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1
    print("the picture %s shows the hub from the level camera" % out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
