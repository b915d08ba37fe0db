"""The player's road into a new game through the whole program, driven through --control on a
fixed step from a fresh save folder: a locale without a game language opens the language menu,
a flag leads to the main menu, "New hero" to the class selection, whose right arrow shows the
rogue, "Choose" to the name entry, where the typed name shows; "Start" loads the new-game level
with the named rogue. The game quits, starts again on the same folder and continues the hero from the main
menu, after "New hero" has gone to the class selection (a free slot is left, so no hero is
replaced) and its "Back" has come back.

  Main_newGameTest.py --program CRAGFALL --data BUNDLE [--xvfb-run XVFB_RUN] [--log-dir DIR]
"""

import os
import re
import sys
import tempfile

from controlled_game import MAIN_MENU, ControlledGame
from MainTest import (FIXED_STEP, LANGUAGES, LOAD, NEW_GAME_LEVEL, NEW_HERO, design_row,
                      new_hero_failure, program_command, run_arguments)
from menu_movie import tap_point

# A bound for a run gone wrong only: the driver quits long before.
MOST_FRAMES = 100000
NAME = "Nia"
ROGUE = "RoguePlayerBase"
CLASSES = "menu_SelectClass"
CLASSES_BACK = tap_point("cfmenus", CLASSES, "btn_back")
PLAYING = re.compile(r'^GSLevel, step 38, level row (\d+)(?!, covered).*, named "(.*)", '
                     r'class row (-?\d+)')


def start(args, saves, log):
    """The game on the save folder saves, with a locale of no game language."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")}
    env.update(LANG="zz_ZZ.UTF-8", SDL_AUDIODRIVER="dummy")
    return ControlledGame(program_command(args, saves, MOST_FRAMES, FIXED_STEP), env=env,
                          log_path=log)


def in_level(game):
    return game.state().startswith("GSLevel")


def playing(game, name, class_row):
    """True when the game runs the new-game level with the hero name of class_row, uncovered."""
    found = PLAYING.search(game.state())
    return bool(found) and found.groups() == (
        str(design_row("levels.json", "LevelList", NEW_GAME_LEVEL)), name, str(class_row))


def new_game_failure(game):
    """From the language menu to the new rogue named NAME playing: the failure, or None."""
    failure = game.steps_failure("new game", [(None, LANGUAGES)])
    return failure or new_hero_failure(game, ROGUE, NAME)


def continue_failure(game):
    """From the main menu, the class selection for a new hero and back, then the hero
    continued: the failure, or None."""
    failure = game.steps_failure("continue", [(None, MAIN_MENU), (NEW_HERO, CLASSES),
                                              (CLASSES_BACK, MAIN_MENU)])
    if failure:
        return failure
    rogue_row = design_row("character_properties.json", "CharacterTable", ROGUE)
    if not game.tap_until(LOAD, lambda: in_level(game)) or \
            not game.wait(lambda: playing(game, NAME, rogue_row)):
        return "continuing does not bring the rogue back (%s)" % game.state()
    return None


def run(args, work):
    saves = os.path.join(work, "saves")
    failures = []
    for number, steps in enumerate((new_game_failure, continue_failure), start=1):
        log = os.path.join(args.log_dir or work, "new_game_run_%d.txt" % number)
        game = start(args, saves, log)
        try:
            failure = steps(game)
        finally:
            code, output = game.finish()
        if failure:
            failures.append("run %d: %s" % (number, failure))
        if code != 0:
            failures.append("run %d: the game failed (exit %d): %s"
                            % (number, code, output.splitlines()[-1:]))
        if failures:
            break
    return failures


def main(argv=None):
    parser = run_arguments(__doc__, window=True)
    parser.add_argument("--log-dir", help="where each run's whole output is kept")
    args = parser.parse_args(argv)
    with tempfile.TemporaryDirectory() as work:
        failures = run(args, work)
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
