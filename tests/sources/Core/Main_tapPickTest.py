"""The whole program in the sample village, headless, seeded and driven through --control: one tap
on what the screen draws picks it, and with no further input the hero acts on it.

- the goblin scout coming at the knight: a tap on its drawn body makes it the knight's target;
- the merchant: from a spot where his figure is drawn clear of the HUD, a tap on his drawn head
  walks the knight to him and opens his shop;
- the elder: a tap on his drawn body walks the knight to him, and his first words show.

Each tap's place is where the level camera (tools/write_gltf_camera.py), settled on the standing
hero, draws the figure; the picture of that frame shows the figure's colour there.

  Main_tapPickTest.py --program CRAGFALL --data BUNDLE [--screenshot SHOT.tga] [--log FILE]
"""

import re
import sys
import tempfile

from MainTest import (BACK_BUTTON, LevelRun, drawn_at, hero, in_level, level_runs, play,
                      read_tga, run_arguments, tap_toward)

LEVEL = "data/scene/hub_village.mlx"
SEED = 21
LOAD_FRAMES = 900
# The village's arrival by the gate glides the camera over the square first.
ARRIVAL_FRAMES = 120
WALK_FRAMES = 900
ACT_FRAMES = 600
# Frames for the camera to settle on a hero who stopped; how near his spot he stops.
SETTLE_FRAMES = 45
NEAR_UNITS = 50.0
# The characters (data/levels/hub_village.json), their height (tools/write_gltf_characters.py)
# and the spot the hero taps each from, where the figure is drawn clear of the HUD.
# The roads lead beyond the floor points a tap on either picks (walking there picks neither), to
# spots the figures are drawn from clear of the HUD; the heights tapped are the merchant's head
# and the elder's belly.
HERO_HEIGHT = 180.0
GOBLIN_HEIGHT = 0.7 * HERO_HEIGHT
MERCHANT = (-450.0, -300.0)
MERCHANT_FROM = [(-380.0, -40.0)]
MERCHANT_HEAD = 0.9 * HERO_HEIGHT
ELDER = (-300.0, 200.0)
ELDER_FROM = [(-150.0, -60.0)]
ELDER_BODY = 0.35 * HERO_HEIGHT
TARGET = re.compile(r", target \d+ away")
MONSTER_AT = re.compile(r", monsters at (?:\S+ \S+ \S+ )*?goblin_scout (-?\d+) (-?\d+)")
SHOP = "GSFlashMenu, menu menu_Merchant"
DIALOGUE = re.compile(r', dialogue "Elder Brann: [^"]+"')
# A figure's pixel: the body's colour lit (tools/write_gltf_characters.py), the townsfolk's brown
# (red above blue by more than this) or the goblin's green (green above red and blue by more).
COLOUR_LEAD = 40


def figure_drawn(path, point, townsfolk):
    """Whether the picture shows a townsman's or a goblin's body at point (view points)."""
    width, height, rows = read_tga(path)
    r, g, b = rows[int(point[1] * height / 320)][int(point[0] * width / 480)]
    return r >= g > b and r - b > COLOUR_LEAD if townsfolk else g - max(r, b) > COLOUR_LEAD


def tap_figure(game, shot, where, height, done, townsfolk=True):
    """Once the camera has settled on the standing hero, one tap where it draws height units
    above the spot where() gives (floor units), seen in the picture to be over a figure; then no
    input until done(): the failure, or None."""
    if not game.step(SETTLE_FRAMES):
        return "the game ended"
    spot = where()
    if spot is None:
        return "the figure is not in the village (%s)" % game.state()
    point = tuple(round(c) for c in drawn_at(hero(game), spot, height))
    if not game.shot(shot):
        return "no picture of the frame"
    if not figure_drawn(shot, point, townsfolk):
        return "no figure is drawn at %s, where the camera shows %s" % (point, spot)
    game.send("tap %d %d" % point)
    print("tapped %s drawn at %s" % (spot, point))
    failure, _ = play(game, ACT_FRAMES, lambda now: done() or None)
    return failure


def walk_to(game, road):
    """Taps the floor toward each spot of road in turn until the hero stands near it: the
    failure, or None."""
    for spot in road:
        failure, _ = play(game, WALK_FRAMES, lambda now: now.distance(spot) <= NEAR_UNITS or
                          tap_toward(game, now, spot))
        if failure:
            return "the hero does not walk to %s: %s" % (spot, failure)
    return None


def goblin(game, shot):
    """The goblin scout, tapped on its body as it comes, is the knight's target."""
    def where():
        found = MONSTER_AT.search(game.state())
        return found and (float(found.group(1)), float(found.group(2)))

    failure = tap_figure(game, shot, where, GOBLIN_HEIGHT / 2,
                         lambda: TARGET.search(game.state()), townsfolk=False)
    return failure and "a tap on the goblin does not make it the target: " + failure


def merchant(game, shot):
    """A tap on the merchant's head opens his shop; "Back" closes it."""
    failure = walk_to(game, MERCHANT_FROM) or tap_figure(
        game, shot, lambda: MERCHANT, MERCHANT_HEAD, lambda: game.state().startswith(SHOP))
    if failure:
        return "a tap on the merchant's head does not open his shop: " + failure
    if not game.tap_until(BACK_BUTTON, lambda: in_level(game)):
        return "\"Back\" does not close the shop (%s)" % game.state()
    return None


def elder(game, shot):
    """A tap on the elder's body, and he speaks."""
    failure = walk_to(game, ELDER_FROM) or tap_figure(
        game, shot, lambda: ELDER, ELDER_BODY, lambda: DIALOGUE.search(game.state()))
    return failure and "a tap on the elder's body does not make him speak: " + failure


def main(argv=None):
    parser = run_arguments(__doc__, driven=True)
    args = parser.parse_args(argv)
    with tempfile.TemporaryDirectory() as temp:
        shot = temp + "/tap.tga"
        args.screenshot = args.screenshot or temp + "/last.tga"
        with LevelRun(args, LEVEL, ["--seed", str(SEED)]) as level:
            game = level.game
            failure = level_runs(game, LOAD_FRAMES) or (
                not game.step(ARRIVAL_FRAMES) and "the game ended in the arrival")
            for step in (goblin, merchant, elder):
                failure = failure or step(game, shot)
    if failure:
        print(failure, file=sys.stderr)
        return 1
    print("every tap picked the figure it was drawn over")
    return 0


if __name__ == "__main__":
    sys.exit(main())
