"""The whole program, headless, in the sample village with a pinned seed and a fixed step: one tap
on the goblin scout that comes at the hero selects it, and with no further input the hero walks
into reach and fights it: the run ends with the goblin killed, or with the HUD's enemy bar
showing it hurt.

  Main_tapFightTest.py --program CRAGFALL --data BUNDLE
"""

import os
import re
import sys
import tempfile

from MainTest import read_tga, run_arguments, tapped_level_run

LEVEL = "data/scene/hub_village.mlx"
SEED = 21
# Once the level runs, the goblin walks toward the hero from the left; the tap lands on it
# (480 x 320 points).
TAP = (316, 120, 155)
FRAMES = 760
# The HUD's enemy bar in the screenshot (960 x 640 pixels): the row through it and its columns.
BAR_ROW = 62
BAR_COLUMNS = (330, 600)
FULL_BAR = 230
KILLS = re.compile(r"kills (\d+),")


def is_bar_red(pixel):
    r, g, b = pixel
    return r > 180 and g < 90 and b < 90


def main(argv=None):
    args = run_arguments(__doc__).parse_args(argv)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "tap_fight.tga")
        code, output = tapped_level_run(args, LEVEL, SEED, FRAMES, TAP, path)
        found = KILLS.search(output)
        if code != 0 or found is None:
            print("the game failed (%d) or did not run the level:\n%s" % (code, output[-3000:]),
                  file=sys.stderr)
            return 1
        _, _, rows = read_tga(path)
    kills = int(found.group(1))
    red = sum(1 for x in range(*BAR_COLUMNS) if is_bar_red(rows[BAR_ROW][x]))
    if kills == 0 and red >= FULL_BAR:
        print("the tapped goblin was never hit: no kill and its bar is full (%d red pixels)" %
              red, file=sys.stderr)
        return 1
    print("the tap on the goblin led to a fight: %d kills, its bar %d red pixels" % (kills, red))
    return 0


if __name__ == "__main__":
    sys.exit(main())
