"""The menus as a player uses them, through the whole program in a window, each run tapped at
fixed frames on a fixed step from a fresh save folder and judged by its last picture and its
summary line: every button shows its label, in the new language after a language step too,
and the HUD's skill slots their skills' names; a tap where a covered menu's button shows
through does nothing; with no hero "Load" and "Erase hero" say there is nothing, and erasing
the only hero leaves the swamp empty.

  Main_menuUseTest.py --program CRAGFALL --data BUNDLE --out-dir DIR [--xvfb-run XVFB_RUN]
"""

import pathlib
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from Main_menusTest import MOVIE_H, MOVIE_W, SAVE_FRAMES  # noqa: E402
from MainTest import FIXED_STEP, TOLERANCE, program_command, program_environment  # noqa: E402
from MainTest import read_tga, run_arguments  # noqa: E402

# Tap points (the view's points, 480 x 320) of the buttons of data/menus/cfmenus.json.
NEW_HERO = (105, 141)
LOAD = (105, 183)
MULTIPLAYER = (105, 225)
ERASE = (375, 267)
OPTIONS = (440, 30)
QUIT = (440, 70)
YES = (180, 197)
NEXT_LANGUAGE = (130, 130)
OPTIONS_BACK = (440, 30)
# The main menu shows from about frame 250; each tap gets TAP_GAP frames to take effect.
FIRST_TAP = 330
TAP_GAP = 45
SUMMARY = re.compile(r"window run: (\d+) frames, \d+ ms, state (.*)")
# Colours of data/menus/cfmenus.json: a plate's label and face, the light labels of the
# dialogs, the confirm's answers, the options' buttons and background, the notice line.
PLATE_INK, PLATE = (48, 28, 18), (214, 190, 140)
LIGHT = (240, 240, 230)
YES_FACE, NO_FACE = (40, 150, 60), (170, 40, 40)
BUTTON_FACE, OPTIONS_FACE = (70, 90, 150), (30, 50, 40)
NOTICE = (250, 236, 190)
# A text leaves at least LEAST_INK pixels in its box: on a face, pixels whose channels together
# differ from it by more than INK_DISTANCE (without its text a box is face only); elsewhere,
# pixels within INK_TOLERANCE of the text's colour.
LEAST_INK = 40
INK_DISTANCE = 90
INK_TOLERANCE = 40
# Boxes (twips of the movie: x0, x1, y0, y1) of the labels.
MULTIPLAYER_LABEL = (660, 3540, 4280, 4740)
ERASE_LABEL = (6060, 8940, 5120, 5580)
CLASS_BACK_LABEL = (360, 3240, 5800, 6260)
CHOOSE_LABEL = (6360, 9240, 5800, 6260)
YES_LABEL = (2800, 4400, 3720, 4180)
NO_LABEL = (5200, 6800, 3720, 4180)
PREV_ICON = (780, 1180, 2420, 2780)
NEXT_ICON = (2420, 2820, 2420, 2780)
OPTIONS_BACK_LABEL = (8200, 9400, 400, 800)
EFFECTS_LABEL = (5000, 9000, 2480, 2880)
GEM_LABEL = (600, 5600, 3100, 3500)
NOTICE_LINE = (600, 9000, 1700, 2160)
# Where the hero would stand in the swamp, and the swamp's ground there (Main_menusTest).
HERO_PLACE = (0.5, 0.75)
SWAMP_GROUND = (46, 66, 31)


def taps(*points):
    """The --taps value tapping points one after another from FIRST_TAP."""
    return ",".join("%d:%d:%d" % ((FIRST_TAP + i * TAP_GAP,) + point)
                    for i, point in enumerate(points))


def after(*points):
    """Frames of a run that taps points and shows what the last one led to."""
    return FIRST_TAP + len(points) * TAP_GAP + 20


# The HUD's first skill slot's label (the slot of data/menus/cfhud.json, the knight's first
# skill in it) on the slot's face, and the frames of a level run that shows it.
SKILL_LABEL = (6900, 7700, 3470, 3730)
SLOT_FACE = (40, 140, 60)
WHITE = (255, 255, 255)
LEVEL = ["--level", "hub_village.mlx", "--class", "KnightPlayerBase"]
LEVEL_FRAMES = 450
MAIN_MENU = re.escape("GSFlashMenu, menu menu_MainMenu")


def showing(menu):
    """The state of a menu shown over the main menu, with what the state line adds."""
    return MAIN_MENU + re.escape(", showing " + menu) + "(, .*)?"


# (name, saved hero or None, further options, taps, frames or None (until the taps' end), the
# summary's state as a pattern, labels as (name,
# box, ink, face or None), hero place as expected colour or None).
OPTIONS_ROAD = (OPTIONS, NEXT_LANGUAGE, OPTIONS_BACK)
RUNS = [
    ("a language step relabels the main menu", None, [], OPTIONS_ROAD, None, MAIN_MENU,
     [("Multiplayer", MULTIPLAYER_LABEL, PLATE_INK, PLATE),
      ("Erase hero", ERASE_LABEL, PLATE_INK, PLATE)], None),
    ("and the class selection shown after it", None, [], OPTIONS_ROAD + (NEW_HERO,), None,
     showing("menu_SelectClass"),
     [("Back", CLASS_BACK_LABEL, PLATE_INK, PLATE),
      ("Choose", CHOOSE_LABEL, PLATE_INK, PLATE)], None),
    ("the confirm dialog's answers", None, [], (QUIT,), None, showing("menu_confirm"),
     [("yes", YES_LABEL, LIGHT, YES_FACE), ("no", NO_LABEL, LIGHT, NO_FACE)], None),
    ("the options' buttons", None, [], (OPTIONS,), None, showing("menu_options"),
     [("previous language", PREV_ICON, LIGHT, BUTTON_FACE),
      ("next language", NEXT_ICON, LIGHT, BUTTON_FACE),
      ("back", OPTIONS_BACK_LABEL, LIGHT, BUTTON_FACE),
      ("toggle", EFFECTS_LABEL, LIGHT, OPTIONS_FACE),
      ("gem", GEM_LABEL, LIGHT, OPTIONS_FACE)], None),
    ("the HUD's skill slots", None, LEVEL, (), LEVEL_FRAMES, r"GSLevel, step 38, .*",
     [("first skill", SKILL_LABEL, WHITE, SLOT_FACE)], None),
    ("taps reach the top menu only", None, [], (NEW_HERO, OPTIONS, MULTIPLAYER), None,
     showing("menu_SelectClass"), [], None),
    ("Load without a hero", None, [], (LOAD,), None, MAIN_MENU,
     [("notice", NOTICE_LINE, NOTICE, None)], None),
    ("Erase hero without a hero", None, [], (ERASE,), None, MAIN_MENU,
     [("notice", NOTICE_LINE, NOTICE, None)], None),
    ("erasing the only hero", "KnightPlayerBase", [], (ERASE, YES), None, MAIN_MENU, [],
     SWAMP_GROUND),
]


def ink(rows, width, height, box, colour, face):
    """The pixels of box that are text: far from the face, or with no face near colour."""
    x0, x1, y0, y1 = box
    found = 0
    for y in range(y0 * height // MOVIE_H, y1 * height // MOVIE_H):
        for x in range(x0 * width // MOVIE_W, x1 * width // MOVIE_W):
            pixel = rows[y][x]
            if face is not None:
                found += sum(abs(a - b) for a, b in zip(pixel, face)) > INK_DISTANCE
            else:
                found += all(abs(a - b) <= INK_TOLERANCE for a, b in zip(pixel, colour))
    return found


def run(args, name, hero, options, points, frames, state, labels, hero_colour, out):
    frames = frames or after(*points)
    with tempfile.TemporaryDirectory() as save_dir:
        if hero is not None:
            subprocess.run(program_command(args, save_dir, SAVE_FRAMES,
                                           FIXED_STEP + ["--level", "hub_village.mlx",
                                                         "--class", hero, "--headless"]),
                           capture_output=True, env=program_environment(), check=False)
        options = FIXED_STEP + options + ["--screenshot", str(out)]
        if points:
            options += ["--taps", taps(*points)]
        result = subprocess.run(program_command(args, save_dir, frames, options),
                                capture_output=True, text=True, env=program_environment())
    output = result.stdout + result.stderr
    summary = SUMMARY.search(output)
    if result.returncode != 0 or summary is None:
        return ["%s: the game failed (%d):\n%s" % (name, result.returncode, output[-3000:])]
    if not re.fullmatch(state, summary.group(2)):
        return ["%s: the game ended in %s, not %s" % (name, summary.group(2), state)]
    if not out.exists():
        return ["%s: no picture" % name]
    width, height, rows = read_tga(out)
    problems = []
    for label, box, colour, face in labels:
        found = ink(rows, width, height, box, colour, face)
        if found < LEAST_INK:
            problems.append("%s: %s shows %d pixels of its text, expected %d or more"
                            % (name, label, found, LEAST_INK))
    if hero_colour is not None:
        x, y = int(HERO_PLACE[0] * width), int(HERO_PLACE[1] * height)
        if any(abs(a - b) > TOLERANCE for a, b in zip(rows[y][x], hero_colour)):
            problems.append("%s: at (%d, %d) %s, not the empty swamp's %s"
                            % (name, x, y, rows[y][x], hero_colour))
    return problems


def main(argv=None):
    parser = run_arguments(__doc__, window=True)
    parser.add_argument("--out-dir", required=True)
    args = parser.parse_args(argv)
    problems = []
    for index, case in enumerate(RUNS):
        out = pathlib.Path(args.out_dir) / ("window_menu_use_%d.tga" % index)
        if out.exists():
            out.unlink()
        problems += run(args, *case, out)
    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print("the menus showed every label, took taps on the top menu only and said there was "
              "no hero")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
