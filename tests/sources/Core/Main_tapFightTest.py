"""The whole program, headless, with a pinned seed and a fixed step: one tap on a goblin selects it,
and with no further input the hero fights it.

- village: the knight taps the goblin scout that comes at it in the village, walks into reach and
  fights it: the run ends with the goblin killed, or with the HUD's enemy bar showing it hurt.
- knight, rogue, mage: in the outskirts, driven through --control, the hero of the class taps the
  goblin by the gate once, as soon as the level runs: the knight walks to it and kills it with
  its sword; the rogue's bow and the mage's staff shoot it dead where the hero stands, also once
  it has come closer than the weapon's shortest range (no step back from it), within one bound of
  frames for every class; then the hero stands where it killed.

  Main_tapFightTest.py --program CRAGFALL --data BUNDLE --case NAME
"""

import math
import os
import re
import sys
import tempfile

from MainTest import (LevelRun, hero, level_runs, play, read_tga, run_case,
                      tapped_level_run)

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


def village_case(args):
    """The village's knight taps the goblin scout: the failure, or None."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "tap_fight.tga")
        code, output = tapped_level_run(args, LEVEL, SEED, FRAMES, TAP, path)
        found = KILLS.search(output)
        if code != 0 or found is None:
            return "the game failed (%d) or did not run the level:\n%s" % (code, output[-3000:])
        _, _, rows = read_tga(path)
    kills = int(found.group(1))
    red = sum(1 for x in range(*BAR_COLUMNS) if is_bar_red(rows[BAR_ROW][x]))
    if kills == 0 and red >= FULL_BAR:
        return "the tapped goblin was never hit: no kill and its bar is full (%d red pixels)" % red
    print("the tap on the goblin led to a fight: %d kills, its bar %d red pixels" % (kills, red))
    return None


OUTSKIRTS = "data/scene/cragfall_outskirts.xml"
OUTSKIRTS_SEED = 3
LOAD_FRAMES = 900
# Where the goblin by the gate stands on the screen once the level runs (480 x 320 points), and
# the frames after the tap within which it dies, whatever the class.
GOBLIN_TAP = (90, 68)
TAP_FIGHT_FRAMES = 900
# Each class: its row and whether it shoots; the knight walks at least this far to the goblin.
CLASSES = {
    "knight": ("KnightPlayerBase", False),
    "rogue": ("RoguePlayerBase", True),
    "mage": ("MagePlayerBase", True),
}
LEAST_WALK = 50.0
STAND_FRAMES = 60
FLYING = re.compile(r", the hero's (\d+)")
TARGET = re.compile(r", target (\d+) away")
# The starting bow's and staff's shortest range (floor units): the goblin comes closer.
SHORTEST_RANGE = 512


def class_case(args, name):
    """The hero of class name taps the outskirts' gate goblin once: the failure, or None."""
    row, shoots = CLASSES[name]
    seen = {"flying": 0, "far": 0.0, "closest": math.inf}
    with LevelRun(args, OUTSKIRTS, ["--seed", str(OUTSKIRTS_SEED), "--class", row]) as run:
        game = run.game
        failure = level_runs(game, LOAD_FRAMES)
        start = hero(game)
        tapped = game.frame

        def decide(now):
            flying = FLYING.search(game.state())
            seen["flying"] = max(seen["flying"], int(flying.group(1)) if flying else 0)
            seen["far"] = max(seen["far"], math.hypot(now.x - start.x, now.y - start.y))
            target = TARGET.search(game.state())
            if target:
                seen["closest"] = min(seen["closest"], int(target.group(1)))
            return True if now.kills >= 1 else None

        if failure is None:
            game.send("tap %d %d" % GOBLIN_TAP)
            failure, _ = play(game, TAP_FIGHT_FRAMES, decide)
        frames = game.frame - tapped
        # The dead target ends the hero's walk and fight: it stands where it killed.
        killed = hero(game)
        if failure is None and not game.step(STAND_FRAMES):
            failure = "the game ended after the kill"
        if failure is None and hero(game).distance((killed.x, killed.y)) > 0.0:
            failure = "once the goblin is dead the hero walks on by himself from %.0f %.0f (%s)" % (
                killed.x, killed.y, game.state())
        code, output, summary = run.finish()
    if failure is None and code != 0:
        failure = "the game failed (%d): %s" % (code, summary)
    if failure is None and shoots and seen["flying"] == 0:
        failure = "the %s killed the tapped goblin without a projectile of its own" % name
    if failure is None and shoots and seen["closest"] >= SHORTEST_RANGE:
        failure = "the goblin never came within the weapon's shortest range (%s units)" % (
            seen["closest"])
    if failure is None and shoots and seen["far"] > 0.0:
        failure = "the %s walked %.0f units instead of shooting where it stood" % (
            name, seen["far"])
    if failure is None and not shoots and (seen["flying"] != 0 or seen["far"] < LEAST_WALK):
        failure = "the knight walked %.0f units to the tapped goblin, %d projectiles flew" % (
            seen["far"], seen["flying"])
    if failure:
        return "%s: %s\n%s" % (name, failure, output[-3000:])
    print("%s: the tapped goblin killed %d frames after the tap, the hero at most %.0f units from "
          "where it stood, the goblin %s units from him at the closest" % (
              name, frames, seen["far"], seen["closest"]))
    return None


CASES = {
    "village": village_case,
    "knight": lambda args: class_case(args, "knight"),
    "rogue": lambda args: class_case(args, "rogue"),
    "mage": lambda args: class_case(args, "mage"),
}


def main(argv=None):
    return run_case(__doc__, CASES, argv)


if __name__ == "__main__":
    sys.exit(main())
