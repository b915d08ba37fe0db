"""The whole program, headless, with a pinned seed and a fixed step: one tap on a goblin selects it,
and with no further input the hero fights it.

- village: the knight taps the goblin scout that comes at it in the village, walks into reach and
  fights it: the run ends with the goblin killed, or with the HUD's enemy bar showing it hurt.
- knight, rogue, mage: in the outskirts, driven through --control, the hero of the class taps the
  goblin by the gate once, as soon as the level runs: the knight walks to it and kills it with
  its sword; the rogue's bow and the mage's staff shoot it dead where the hero stands, also once
  it has come closer than the weapon's shortest range (no step back from it), within one bound of
  frames for every class; then the hero stands where it killed.
- rogue_item: the rogue kills the gate goblin so, walks beside the item it dropped (beyond his
  reach of it), uses his first skill by its HUD button, and then one tap on the item's box seen
  in the picture, and no more input: he walks to it and picks it up (his bag holds it, its box
  is no longer drawn).

  Main_tapFightTest.py --program CRAGFALL --data BUNDLE --case NAME
"""

import math
import os
import re
import sys
import tempfile

from MainTest import (HERO_PT, PT_PER_UNIT, LevelRun, gate_goblin_items, hero, level_runs,
                      play, read_tga, run_case, tap_toward, tapped_level_run)
from menu_movie import tap_point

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


def class_case(args, name, then=None):
    """The hero of class name taps the outskirts' gate goblin once, and then(game) plays on
    from where the hero stands after the kill: the failure, or None."""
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
        if failure is None and then is not None:
            failure = then(game)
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


# Frames for the drop to land and the camera to settle, and frames after the one tap on the
# item within which the hero has walked to it and picked it up.
SETTLE_FRAMES = 30
PICK_UP_FRAMES = 300
# The hero first walks this far right of the drop (beyond his reach of it, and where the drop
# lies clear of the HUD on the screen), within the frames, and stands within NEAR_UNITS of there;
# after the skill he walks at least LEAST_ITEM_WALK to the tapped drop.
BESIDE_UNITS = 340.0
NEAR_UNITS = 30.0
WALK_FRAMES = 600
# The HUD's left skill button (slot 0), tapped on its face.
SKILL_BUTTON = tap_point("cfhud", "menu_HUD_0", "HUDelements", "controls", "controls", "list",
                         "btn_pre0", 1)
SKILL_FRAMES = 90
LEAST_ITEM_WALK = 50.0
# The colours of the drops' box tops in the picture (tools/write_gltf_itemdrops.py), looked for
# within this many pixels of where the drop lies by the hero's place on the screen (the camera's
# tilt moves it from there); the screen in points.
DROP_BOXES = {(140, 102, 64), (153, 115, 64), (242, 204, 51), (204, 38, 51), (178, 178, 191)}
SEARCH_PX = 120
SCREEN_PT = (480, 320)


def screen_point(now, spot):
    """Where spot (floor units) lies on the screen (points), with the hero now in its middle."""
    return (round(HERO_PT[0] + (spot[0] - now.x) * PT_PER_UNIT),
            round(HERO_PT[1] - (spot[1] - now.y) * PT_PER_UNIT))


def drop_box(path, point):
    """The drop box seen in the picture within SEARCH_PX of point (points), the colour with the
    most pixels there: (its colour, the middle of its pixels in points), or None."""
    width, height, rows = read_tga(path)
    cx, cy = point[0] * width // SCREEN_PT[0], point[1] * height // SCREEN_PT[1]
    seen = {}
    for y in range(max(0, cy - SEARCH_PX), min(height, cy + SEARCH_PX)):
        for x in range(max(0, cx - SEARCH_PX), min(width, cx + SEARCH_PX)):
            if rows[y][x] in DROP_BOXES:
                seen.setdefault(rows[y][x], []).append((x, y))
    if not seen:
        return None
    colour, pixels = max(seen.items(), key=lambda entry: len(entry[1]))
    return colour, (round(sum(x for x, _ in pixels) / len(pixels) * SCREEN_PT[0] / width),
                    round(sum(y for _, y in pixels) / len(pixels) * SCREEN_PT[1] / height))


def colour_pixels(path, colour):
    """The pixels of colour in the whole picture."""
    _, _, rows = read_tga(path)
    return sum(row.count(colour) for row in rows)


def walk_beside(game, spot):
    """Taps toward the point BESIDE_UNITS right of spot until the hero stands near it, then lets
    him stand: the failure, or None."""
    goal = (spot[0] + BESIDE_UNITS, spot[1])
    failure, _ = play(game, WALK_FRAMES, lambda now: (
        now.distance(goal) <= NEAR_UNITS) or tap_toward(game, now, goal))
    if failure is None and not game.step(SETTLE_FRAMES):
        failure = "the game ended"
    return failure and "the hero does not walk beside the drop: " + failure


def tap_dropped_item(game, folder):
    """The hero walks beside the item the goblin dropped, beyond his reach of it, uses his first
    skill (which lets his seeking of a target go), and then one tap on the item, and no more
    input: he walks to it and picks it up (his bag and the picture tell). The failure, or
    None."""
    if not game.step(SETTLE_FRAMES):
        return "the game ended before the drop landed"
    items = gate_goblin_items(game)
    if not items:
        return "the goblin dropped no item"
    item, spot = items[0]
    failure = walk_beside(game, spot)
    if failure:
        return failure
    game.send("tap %d %d" % SKILL_BUTTON)
    if not game.step(SKILL_FRAMES):
        return "the game ended during the skill"
    start = hero(game)
    before = os.path.join(folder, "item_before.tga")
    if not game.shot(before):
        return "the game ended before the picture of the drop"
    box = drop_box(before, screen_point(start, spot))
    if box is None:
        return "the %s's box is not seen in the picture near %s" % (
            item, screen_point(start, spot))
    colour, point = box
    carried = start.items.count(item)
    game.send("tap %d %d" % point)
    failure, _ = play(game, PICK_UP_FRAMES,
                      lambda now: True if now.items.count(item) > carried else None)
    if failure:
        return "one tap on the %s at %.0f %.0f (%d %d on the screen) from %.0f %.0f did not " \
               "pick it up: %s" % (item, spot[0], spot[1], point[0], point[1], start.x, start.y,
                                   failure)
    walked = hero(game).distance((start.x, start.y))
    after = os.path.join(folder, "item_after.tga")
    if not game.shot(after):
        return "the game ended before the picture of the taken drop"
    lying, left = colour_pixels(before, colour), colour_pixels(after, colour)
    print("the %s tapped at %d %d picked up after a walk of %.0f units from %.0f %.0f; its box "
          "%d pixels before, %d after" % (item, point[0], point[1], walked, start.x, start.y,
                                          lying, left))
    if left != 0:
        return "the picked up %s's box is still drawn (%d pixels)" % (item, left)
    if walked < LEAST_ITEM_WALK:
        return "the %s was picked up from %.0f units away" % (item, walked)
    return None


def item_case(args):
    """The rogue kills the gate goblin with one tap, then taps the item it dropped once."""
    with tempfile.TemporaryDirectory() as folder:
        args.screenshot = args.screenshot or os.path.join(folder, "shot.tga")
        return class_case(args, "rogue", lambda game: tap_dropped_item(game, folder))


CASES = {
    "village": village_case,
    "knight": lambda args: class_case(args, "knight"),
    "rogue": lambda args: class_case(args, "rogue"),
    "mage": lambda args: class_case(args, "mage"),
    "rogue_item": item_case,
}


def main(argv=None):
    return run_case(__doc__, CASES, argv)


if __name__ == "__main__":
    sys.exit(main())
