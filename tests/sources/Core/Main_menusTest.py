"""The whole program in a window shows its menus from the sample bundle's menu movies: after the
splash the main menu's background with its title and button labels over its 3D swamp, and with a
locale the game has no language for, the language menu with its flags and their names. With a
hero saved in the save folder (a level played first with a rogue), the hero stands in the
swamp. Each run's last picture is checked at places its movie and the swamp fix, and each text's
box holds ink of the text's colour; the places and boxes of the menus are read from the
movies' sources.

  Main_menusTest.py --program CRAGFALL --data BUNDLE --out-dir DIR [--xvfb-run XVFB_RUN]
"""

import os
import pathlib
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from MainTest import FIXED_STEP, TOLERANCE, read_tga, run_arguments  # noqa: E402
from menu_movie import MOVIE_H, MOVIE_W, box, inside, on_face  # noqa: E402


def main_menu(*names):
    return box("cfmenus", "menu_MainMenu", *names)


def language_menu(*names):
    return box("cfmenus", "menu_language", *names)


# Where the hero would stand in the swamp, and the swamp's ground there (twips of the view).
HERO_PLACE = (4800, 4800)
SWAMP_GROUND = (46, 66, 31)
# (menu, locale, saved hero's class or None, places as (name, point in twips of the view,
# colour), texts as (name, box, background)) of each run; the places and boxes of the menus
# are read from their movies, the colours are those of data/menus/cfmenus.json and, below the
# movie, of the swamp of tools/write_gltf_menus.py under the menus' ambient light (0.6) and its
# point light, and of the rogue's body.
RUNS = [
    ("menu_MainMenu", None, None, [
        ("top sky band", inside(main_menu(1), 192, 192), (30, 44, 90)),
        ("title plate", inside(main_menu(10), 276, 332), (200, 170, 110)),
        ("snow cap", (4608, 1920), (230, 230, 240)),
        ("swamp ground where the hero would stand", (4800, 5760), SWAMP_GROUND),
    ], [
        ("title", main_menu("MENUS_234"), (200, 170, 110)),
        ("first button's label", on_face("cfmenus", "menu_MainMenu", "btn_SAVE_4", "text"),
         (214, 190, 140)),
        ("second button's label", on_face("cfmenus", "menu_MainMenu", "btn_SAVE_2", "text"),
         (214, 190, 140)),
    ]),
    ("menu_MainMenu", None, "RoguePlayerBase", [
        ("the saved rogue's body", HERO_PLACE, (64, 140, 50)),
        ("swamp ground beside it", (2880, 5760), SWAMP_GROUND),
    ], []),
    ("menu_language", "zz_ZZ", None, [
        ("background", inside(language_menu(1), 192, 3840), (22, 36, 66)),
        ("first flag, its red cross", inside(language_menu("btn_lang_0", 7), 76, 160),
         (200, 30, 40)),
        ("first flag, its blue field", inside(language_menu("btn_lang_0"), 598, 71),
         (30, 50, 140)),
        ("second flag, left stripe", inside(language_menu("btn_lang_1", 1), 332, 800),
         (30, 60, 160)),
        ("third flag, bottom stripe", inside(language_menu("btn_lang_2", 3), 1180, 246),
         (240, 190, 30)),
    ], [
        ("title", language_menu("MENUS_CHOOSE_LANGUAGE"), (44, 70, 120)),
        ("first flag's name", language_menu("SAVE_LANGUAGE_EN"), (22, 36, 66)),
        ("third flag's name", language_menu("SAVE_LANGUAGE_DE"), (22, 36, 66)),
    ]),
]
# A pixel of a text's box is ink when its channels differ from the box's background by more
# than INK_DISTANCE in all, and a text leaves at least LEAST_INK such pixels (without its text a
# box is background only).
LEAST_INK = 60
INK_DISTANCE = 90
FRAMES = 330


def ink_in(rows, width, height, box, background):
    """The pixels inside box (twips of the movie) far from its background colour."""
    x0, x1, y0, y1 = box
    return sum(1 for y in range(y0 * height // MOVIE_H, y1 * height // MOVIE_H)
               for x in range(x0 * width // MOVIE_W, x1 * width // MOVIE_W)
               if sum(abs(a - b) for a, b in zip(rows[y][x], background)) > INK_DISTANCE)


# Frames of the level run that saves the hero of the third run.
SAVE_FRAMES = 250


def run(args, menu, locale, hero, places, texts, out):
    command = []
    if args.xvfb_run:
        command += [args.xvfb_run, "-a", "-s", "-screen 0 1280x800x24"]
    environment = dict(os.environ)
    if locale:
        environment["LC_ALL"] = locale
        environment["LANG"] = locale
    with tempfile.TemporaryDirectory() as save_dir:
        if hero is not None:
            subprocess.run([args.program, "--headless", "--frames", str(SAVE_FRAMES), "--data",
                            args.data, "--save-dir", save_dir, "--level", "hub_village.mlx",
                            "--class", hero] + FIXED_STEP, capture_output=True, env=environment,
                           check=False)
        command += [args.program, "--frames", str(FRAMES), "--data", args.data,
                    "--save-dir", save_dir, "--screenshot", str(out)] + FIXED_STEP
        result = subprocess.run(command, capture_output=True, text=True, env=environment)
    summary = re.search(r"window run: \d+ frames, \d+ ms, state (.*)", result.stdout + result.stderr)
    if result.returncode != 0 or not out.exists() or summary is None:
        return ["the game failed (%d) or kept no picture:\n%s"
                % (result.returncode, result.stderr[-4000:])]
    # The main menu's part of the state line that tells of the hero it shows may follow.
    if not re.fullmatch(re.escape("GSFlashMenu, menu " + menu) + "(, hero .*)?", summary.group(1)):
        return ["the game ended in %s, not %s" % (summary.group(1), menu)]
    width, height, rows = read_tga(out)
    problems = []
    for name, (x, y), colour in places:
        px, py = x * width // MOVIE_W, y * height // MOVIE_H
        seen = rows[py][px]
        if any(abs(a - b) > TOLERANCE for a, b in zip(seen, colour)):
            problems.append("%s: %s at (%d, %d): %s, expected %s" % (menu, name, px, py, seen,
                                                                     colour))
    for name, text_box, background in texts:
        ink = ink_in(rows, width, height, text_box, background)
        if ink < LEAST_INK:
            problems.append("%s: %s: %d pixels of its text, expected %d or more"
                            % (menu, name, ink, LEAST_INK))
    return problems


def main(argv=None):
    parser = run_arguments(__doc__, window=True)
    parser.add_argument("--out-dir", required=True)
    args = parser.parse_args(argv)
    problems = []
    for menu, locale, hero, places, texts in RUNS:
        out = pathlib.Path(args.out_dir) / ("window_%s%s.tga" % (menu, "_hero" if hero else ""))
        if out.exists():
            out.unlink()
        problems += run(args, menu, locale, hero, places, texts, out)
    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print("the window showed the main menu over its swamp (with the saved hero in it) and "
              "the language menu from the menu movies, with their texts")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
