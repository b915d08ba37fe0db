"""The whole program in the sample crypt (headless, or in a window under --xvfb-run), played
frame by frame through --control with a fixed step and a pinned seed: taps on the floor behind
the hero walk it south into the crypt's exit, whose prompt then shows on the HUD, naming the
level the exit leads to. A tap on the prompt takes the hero there: the village loads and the hero
stands at the entry point the exit names, which the hero's saves record: the player checkpoint
the village takes on arrival, and the slot once the game quits. A run that stops in the exit
keeps the picture of the prompt (--prompt-screenshot); the travelling run keeps the village's
(--screenshot).

  Main_exitTest.py --program CRAGFALL --data BUNDLE [--xvfb-run XVFB_RUN]
                   [--screenshot SHOT.tga] [--prompt-screenshot SHOT.tga] [--log FILE]
"""

import os
import pathlib
import re
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "Game" / "SaveGames"))

from MainTest import (TOOLS, LevelRun, design_row, level_runs, play, read_tga,  # noqa: E402
                      run_arguments, tap_toward)
from PlayerSave_runTest import read  # noqa: E402
from menu_movie import box, points, tap_point  # noqa: E402

LEVEL = "data/scene/dungeon_crypt.mlx"
SEED = 7
# The crypt's exit (data/levels/dungeon_crypt.json) and where it leads: the village's entry
# point 1, the spawn point "spawn_from_crypt" (data/levels/hub_village.json).
EXIT = (0.0, -200.0)
TARGET_LEVEL = "hub_village"
ARRIVAL = (800.0, 600.0)
ARRIVAL_ENTRY_POINT = 1
# The player's slot and checkpoint (difficulty 0's entry point is the first of the three).
SLOT = "tr2_000.savegame"
PLAYER_CHECKPOINT = "tr2_000_single.checkpoint"
# How near the hero must stand to a spot to count as there, in floor units.
NEAR = 60.0
LOAD_FRAMES = 900
WALK_FRAMES = 1500
TRAVEL_FRAMES = 1500
# The HUD's exit prompt (data/menus/cfhud.json, "LocationsMenu"), in points of the 480 x 320
# view: a blue button whose label is bright, at the top between the bars and the minimap.
PROMPT = points(box("cfhud", "LocationsMenu", "btn_FastTravel"))
PROMPT_TAP = tap_point("cfhud", "LocationsMenu", "btn_FastTravel")
BRIGHT = 200

PLACE = re.compile(r"step 38, level row (\d+),.*hero at (-?\d+) (-?\d+)")


class Place:
    """The level row and the hero's spot of the last state line; known is False until a level
    runs with its hero."""

    def __init__(self, state):
        found = PLACE.search(state)
        self.known = found is not None and state.startswith("GSLevel")
        self.row = int(found.group(1)) if found else -1
        self.x, self.y = (float(found.group(2)), float(found.group(3))) if found else (0.0, 0.0)

    def near(self, spot):
        return abs(self.x - spot[0]) <= NEAR and abs(self.y - spot[1]) <= NEAR

    def __str__(self):
        return "row %d, hero at %.0f %.0f" % (self.row, self.x, self.y)


def walk_into_the_exit(game, exit_spot=EXIT):
    """Taps toward the exit at exit_spot (the crypt's by default) until the hero stands in it:
    the failure, or None."""
    def decide(_):
        now = Place(game.state())
        if now.near(exit_spot):
            return True
        tap_toward(game, now, exit_spot)
        return None

    failure, _ = play(game, WALK_FRAMES, decide)
    return failure and "the hero does not reach the exit: " + failure


def prompt_pixels(shot):
    """(bright label pixels, blue button pixels) in the prompt's box of the picture."""
    width, height, rows = read_tga(shot)
    sx, sy = width / 480.0, height / 320.0
    left, top, right, bottom = PROMPT
    bright = blue = 0
    for y in range(int(top * sy), int(bottom * sy)):
        for x in range(int(left * sx), int(right * sx)):
            r, g, b = rows[y][x]
            bright += min(r, g, b) >= BRIGHT
            blue += b > r + 40 and b > 100
    return bright, blue


def entry_points(saves):
    """The entry point of difficulty 0 that the player checkpoint and the slot in saves hold."""
    return tuple(read(TOOLS, saves / name)["LEPT"][0] for name in (PLAYER_CHECKPOINT, SLOT))


def run(args, travel, screenshot):
    """A fixed-step run that walks into the exit and, with travel, taps its prompt until the
    hero is in the target level: (failure, place in the exit, place at the end); with travel
    the entry points the saves hold at the end as well."""
    args.screenshot = screenshot
    with LevelRun(args, LEVEL, ["--seed", str(SEED)]) as level:
        game = level.game
        failure = level_runs(game, LOAD_FRAMES)
        failure = failure and "the crypt did not run: " + failure
        start = Place(game.state())
        failure = failure or walk_into_the_exit(game)
        inside = Place(game.state())
        if failure is None and travel:
            arrived = lambda: Place(game.state()).row != start.row  # noqa: E731
            if not game.tap_until(PROMPT_TAP, arrived):
                failure = "a tap on the exit's prompt does not leave the crypt (%s)" % (
                    game.state())
            failure = failure or level_runs(game, TRAVEL_FRAMES)
        end = Place(game.state())
        code, output, _ = level.finish()
        saved = entry_points(pathlib.Path(level.saves.name)) if travel and not failure else None
    if failure is None and code != 0:
        failure = "the game failed (%d)" % code
    if failure is None and saved is not None and saved != (ARRIVAL_ENTRY_POINT,) * 2:
        failure = "the player checkpoint and the slot hold the entry points %s, not %d" % (
            saved, ARRIVAL_ENTRY_POINT)
    if failure:
        failure += "\n" + (output[-4000:] if output else "")
    return failure, inside, end


def main(argv=None):
    parser = run_arguments(__doc__, window=True, driven=True)
    parser.add_argument("--prompt-screenshot", type=os.path.abspath)
    args = parser.parse_args(argv)
    with tempfile.TemporaryDirectory() as temp:
        prompt_shot = args.prompt_screenshot or os.path.join(temp, "prompt.tga")
        travel_shot = args.screenshot
        failure, inside, _ = run(args, False, prompt_shot)
        if failure is None:
            bright, blue = prompt_pixels(prompt_shot)
            print("in the exit (%s): prompt with %d bright and %d blue pixels" % (
                inside, bright, blue))
            if bright == 0 or blue == 0:
                failure = "standing in the exit, the HUD shows no prompt"
        if failure is None:
            failure, inside, end = run(args, True, travel_shot)
    if failure is None:
        print("after the tap: %s" % end)
        if end.row != design_row("levels.json", "LevelList", TARGET_LEVEL) or not end.near(ARRIVAL):
            failure = "the exit did not lead to %s at %.0f %.0f: %s" % (
                (TARGET_LEVEL,) + ARRIVAL + (end,))
    if failure:
        print(failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
