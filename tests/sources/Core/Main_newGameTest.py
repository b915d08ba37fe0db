"""The player's road into a new game through the whole program, driven through --control on a
fixed step from a fresh save folder: a locale without a game language opens the language menu,
a flag leads to the main menu, "New hero" to the class selection, whose right arrow shows the
rogue, "Choose" to the name entry, where the typed name shows; "Start" loads the new-game level
with the named rogue. The game quits, starts again on the same folder and continues the hero from the main
menu, after "New hero" has asked about the hero it would replace and been answered "no".

  Main_newGameTest.py --program CRAGFALL --data BUNDLE [--xvfb-run XVFB_RUN] [--log-dir DIR]
"""

import os
import re
import sys
import tempfile

from controlled_game import MAIN_MENU, ControlledGame
from MainTest import FIXED_STEP, program_command, run_arguments

# A bound for a run gone wrong only: the driver quits long before.
MOST_FRAMES = 100000
NAME = "Nia"
ROGUE = "RoguePlayerBase"
ROGUE_ROW = 325
NEW_GAME_LEVEL_ROW = 41
# The engine's key code of the Return key, which ends a text entry.
RETURN_KEY = 13
# Tap points of the menus (the view's points, 480 x 320).
FIRST_FLAG = (105, 160)
NEW_HERO = (105, 141)
LOAD = (105, 183)
RIGHT_ARROW = (450, 120)
CHOOSE = (390, 301)
TYPE = (165, 186)
START = (315, 186)
CONFIRM_NO = (300, 197)
CLASSES = "menu_SelectClass"
NAME_ENTRY = "menu_EnterName"
CONFIRM = "menu_confirm"
CLASS = re.compile(r", class (\w+)")
TYPED = re.compile(r'^GSKeyboard, name "(.*)"$')
PLAYING = re.compile(r'^GSLevel, step 38, level row (\d+)(?!, covered).*, named "(.*)", '
                     r'class row (-?\d+)')


def start(args, saves, log):
    """The game on the save folder saves, with a locale of no game language."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")}
    env.update(LANG="zz_ZZ.UTF-8", SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
    return ControlledGame(program_command(args, saves, MOST_FRAMES, FIXED_STEP), env=env,
                          log_path=log)


def class_shown(game, name):
    found = CLASS.search(game.state())
    return bool(found) and found.group(1) == name


def typed(game):
    """The name the text entry holds, or None when no entry is open."""
    found = TYPED.match(game.state())
    return found.group(1) if found else None


def in_level(game):
    return game.state().startswith("GSLevel")


def playing(game, name, class_row):
    """True when the game runs the new-game level with the hero name of class_row, uncovered."""
    found = PLAYING.search(game.state())
    return bool(found) and found.groups() == (str(NEW_GAME_LEVEL_ROW), name, str(class_row))


def new_game_failure(game):
    """From the language menu to the new rogue named NAME playing: the failure, or None."""
    failure = game.steps_failure("new game", [(None, "menu_language"), (FIRST_FLAG, MAIN_MENU),
                                              (NEW_HERO, CLASSES)])
    if failure:
        return failure
    if not game.wait(lambda: class_shown(game, "KnightPlayerBase")):
        return "the class selection does not start at the knight (%s)" % game.state()
    if not game.tap_until(RIGHT_ARROW, lambda: class_shown(game, ROGUE)):
        return "the right arrow does not show the rogue (%s)" % game.state()
    failure = game.steps_failure("new game", [(CHOOSE, NAME_ENTRY)])
    if failure:
        return failure
    if not game.tap_until(TYPE, lambda: typed(game) is not None):
        return "the name entry opens no text entry (%s)" % game.state()
    game.send("text " + NAME)
    if not game.wait(lambda: typed(game) == NAME):
        return "the typed name does not reach the entry (%s)" % game.state()
    game.send("key %d" % RETURN_KEY)
    if not game.wait(lambda: game.showing(NAME_ENTRY)):
        return "Return does not end the entry (%s)" % game.state()
    if not game.tap_until(START, lambda: in_level(game)) or \
            not game.wait(lambda: playing(game, NAME, ROGUE_ROW)):
        return "the new game does not play the named rogue in its level (%s)" % game.state()
    return None


def continue_failure(game):
    """From the main menu, a "no" to replacing the hero, then the hero continued: the failure,
    or None."""
    failure = game.steps_failure("continue", [(None, MAIN_MENU), (NEW_HERO, CONFIRM),
                                              (CONFIRM_NO, MAIN_MENU)])
    if failure:
        return failure
    if not game.tap_until(LOAD, lambda: in_level(game)) or \
            not game.wait(lambda: playing(game, NAME, ROGUE_ROW)):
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
