"""The whole program, headless, in the sample village, played frame by frame: every frame lasts
33 ms for the game (--fixed-step) and the seed is pinned, so the run is the same on every
machine. The driver lets the game run a few frames at a time through --control and decides in
between, from the state line: the knight walks toward the goblin scout by the gate and attacks
with the attack key until it dies, drinking a potion once hurt (its health rises). The goblin's
loot follows from the seed: the drops the game announces (items and where they fall) are those
of a golden list, its gold goes straight to the hero, and the knight walks onto the sword it
dropped and picks it up: the picture shows the sword's box on the floor before and no box once
it is taken (nor the drops kept in store). Then the HUD's button opens the character menu, the found sword dragged
from the bag onto the hero takes the starting sword's place in its main hand, and the back button
returns to the village: the summary line shows the found sword in hand, attacking in melee within
its reach, the starting sword in the bag and the drops picked up. Another seed drops other loot.

  Main_lootTest.py --program CRAGFALL --data BUNDLE [--screenshot SHOT.tga] [--log FILE]
                   [--quit-in-menu]
"""

import argparse
import math
import os
import re
import sys
import tempfile

from MainTest import (ATTACK_KEY, Hero, LevelRun, hero, play, read_tga, run_arguments,
                      tap_potion, tap_toward, wield_second_bag_item)

LEVEL = "data/scene/hub_village.mlx"
SEED = 16
OTHER_SEED = 2
# What the goblin drops with SEED: (dropper, item, x, y), in the order the game announces them.
GOLDEN_DROPS = [
    ("goblin_scout", "Gold", -213.0, 68.0),
    ("goblin_scout", "Sword_Notched", -297.0, 23.0),
]
# The knight's starting sword, and what the equipment's queries answer for the found one.
STARTING_SWORD = "Sword_Rusty"
FOUND_SWORD = "Sword_Notched"
FOUND_SWORD_ATTACK = "melee reach 40"
# Frames within which the level runs, the goblin dies and the sword is reached.
LOAD_FRAMES = 600
FIGHT_FRAMES = 3000
WALK_FRAMES = 900
# A tap on the floor left of and a little below the hero sends it toward the goblin by the gate;
# it lands on the square's floor all the way (a tap further down would land beyond its south
# edge once the hero walks near it).
WEST_TAP = (150, 200)
# The hero walks until it is this far left (or is hit), then waits for the goblin where it stands.
FIGHT_X = -150.0

# A weapon drop's box is drawn in this colour (tools/write_gltf_itemdrops.py), give or take the
# tolerance; the hero steps at least this far from the taken sword before the picture is looked
# at.
WEAPON_BOX = (178, 178, 191)
BOX_TOLERANCE = 3
STEP_AWAY = 120.0

DROP = re.compile(r'item drops of "(\w+)": (\w+) falls at (-?\d+) (-?\d+)')


def drops(game):
    """The (dropper, item, x, y) of every drop the game announced."""
    with game._changed:
        lines = list(game.lines)
    return [(m.group(1), m.group(2), float(m.group(3)), float(m.group(4)))
            for m in map(DROP.search, lines) if m]


def fight(game):
    """Walks toward the goblin until it takes the hero on, then attacks, and drinks a potion
    once hurt, until the goblin dies: (failure, (health, potions) before and after drinking,
    or None when the hero never drank)."""
    engaged = [False]
    drink = []

    def decide(now):
        if now.kills >= 1:
            return True
        if drink and len(drink) == 1:
            drink.append(now)
        engaged[0] = engaged[0] or now.x <= FIGHT_X or now.health < now.most_health
        if not engaged[0]:
            game.send("tap %d %d" % WEST_TAP)
        elif not drink and now.hurt() and now.potions > 0:
            tap_potion(game)
            drink.append(now)
        else:
            game.send("key %d" % ATTACK_KEY)
        return None

    failure, _ = play(game, FIGHT_FRAMES, decide)
    return failure, tuple((h.health, h.potions) for h in drink) if len(drink) == 2 else None


def walk_onto(game, item, spot):
    """Taps toward spot until the hero has picked item up there: the failure, or None."""
    carried = hero(game).items.count(item)

    def decide(now):
        if now.items.count(item) > carried:
            return True
        tap_toward(game, now, spot)
        return None

    failure, _ = play(game, WALK_FRAMES, decide)
    return failure and "%s at %.0f %.0f is not picked up: %s" % ((item,) + spot + (failure,))


def box_pixels(game, path):
    """The pixels in the colour of a weapon drop's box in the picture of the next frame (None
    when the game ends first)."""
    if not game.shot(path):
        return None
    _, _, rows = read_tga(path)
    return sum(1 for row in rows for pixel in row
               if all(abs(c - w) <= BOX_TOLERANCE for c, w in zip(pixel, WEAPON_BOX)))


def taken_box_failure(game, spot, before):
    """With before the box pixels while the sword lay on the floor, steps east of spot where the
    sword was taken and looks for its box: the failure, or None."""
    away = (spot[0] + 2 * STEP_AWAY, spot[1])
    failure, _ = play(game, WALK_FRAMES, lambda now: (
        math.hypot(now.x - spot[0], now.y - spot[1]) >= STEP_AWAY) or tap_toward(game, now, away))
    if failure:
        return "the hero does not step away from the sword's place: " + failure
    after = box_pixels(game, game.screenshot + ".after.tga")
    print("weapon box pixels: %s with the sword on the floor, %s once it is taken" % (
        before, after))
    if not before:
        return "the sword's box is not in the picture while it lies on the floor"
    if after != 0:
        return "%s pixels of a weapon drop's box are drawn once the sword is taken" % after
    return None


def run(args, seed, pick_up):
    """A fixed-step run with seed that kills the goblin and, with pick_up, drinks, picks its
    sword up and wields it from the character menu (with args.quit_in_menu the run ends there):
    (failure, hero at the start, hero at the end, drops announced, drink)."""
    with LevelRun(args, LEVEL, ["--seed", str(seed)]) as level:
        game = level.game
        drink = None
        failure, _ = play(game, LOAD_FRAMES, lambda now: now.known or None)
        start = hero(game)
        if failure is None:
            failure, drink = fight(game)
        fallen = drops(game)
        if failure is None and pick_up:
            swords = [d for d in fallen if d[1].startswith("Sword")]
            lying = box_pixels(game, game.screenshot + ".before.tga")
            failure = ("the goblin dropped no sword: %s" % fallen if not swords
                       else walk_onto(game, swords[0][1], swords[0][2:]) or
                       taken_box_failure(game, swords[0][2:], lying) or
                       wield_second_bag_item(game, swords[0][1], args.quit_in_menu))
        code, output, summary = level.finish()
    if failure is None and (code != 0 or not Hero(summary).known):
        failure = "the game failed (%d): %s" % (code, summary)
    if failure:
        failure += "\n" + (output[-4000:] if output else "")
    return failure, start, Hero(summary), fallen, drink


def main(argv=None):
    parser = run_arguments(__doc__, driven=True)
    parser.add_argument("--quit-in-menu", action="store_true",
                        help="quit with the bag sheet open once the found sword is wielded "
                             "(for a picture)")
    args = parser.parse_args(argv)
    with tempfile.TemporaryDirectory() as temp:
        args.screenshot = args.screenshot or os.path.join(temp, "shot.tga")
        failure, start, end, fallen, drink = run(args, SEED, True)
    if failure is None:
        if fallen != GOLDEN_DROPS:
            failure = "seed %d dropped %s, not %s" % (SEED, fallen, GOLDEN_DROPS)
        elif drink is None or drink[1][0] <= drink[0][0] or drink[1][1] != drink[0][1] - 1:
            failure = "no potion healed the hurt hero: %s" % (drink,)
        elif end.kills < 1 or end.gold <= start.gold:
            failure = "the kill's gold is not counted: %s -> %s" % (start.gold, end.gold)
        elif start.weapon != STARTING_SWORD or FOUND_SWORD in start.items:
            failure = "the knight does not start with only its own sword: %s" % start.__dict__
        elif (end.items.count(FOUND_SWORD) != 1 or STARTING_SWORD not in end.items or
              end.drops < 2 or end.weapon != FOUND_SWORD or end.attack != FOUND_SWORD_ATTACK):
            failure = "the found sword is not wielded in place of the starting one: %s" % (
                end.__dict__)
    if failure is None:
        # The other seed's run keeps neither a picture nor a log.
        quiet = argparse.Namespace(**dict(vars(args), screenshot=None, log=None))
        failure, _, _, other, _ = run(quiet, OTHER_SEED, False)
        if failure is None and other == fallen:
            failure = "seeds %d and %d dropped the same: %s" % (SEED, OTHER_SEED, other)
    if failure:
        print(failure, file=sys.stderr)
        return 1
    print("seed %d: %s; drank %s; bag %s, gold %d, drops picked up %d, main hand %s, %s" % (
        SEED, ", ".join("%s at %.0f %.0f" % d[1:] for d in fallen), drink, " ".join(end.items),
        end.gold, end.drops, end.weapon, end.attack))
    print("seed %d: %s" % (OTHER_SEED, ", ".join("%s at %.0f %.0f" % d[1:] for d in other)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
