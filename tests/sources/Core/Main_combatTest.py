"""The whole program on the sample bundle, seeded and played frame by frame (--fixed-step) through
--control: how each class fights, how a fallen hero rises, and a level whose HUD movie is damaged.
Each case looks at what the player sees: the state lines (the hero's health, kills, weapon and
place, the projectiles in flight, a screen over the level) and the last frame's picture.

- rogue, mage: in the crypt the hero stands on the stairs and holds the attack key down: its bow
  (its staff) shoots arrows (fireballs) at the skeletons coming down the hall, from where it
  stands, until one dies; the weapon never makes it a melee fighter.
- knight: in the village the knight walks up to the goblin scout and kills it in melee with its
  sword (drinking a potion once hurt), where no projectile ever flies.
- death, death_rogue: in the village the knight (the rogue) walks toward the goblin scout and
  stands still until it kills the hero: health 0 in the death state, the death clip played to its end, then the screen fades
  to black, and the hero rises at the village's entry with full health, the fade gone and the
  level seen again.
- damaged_hud: the village with a HUD movie of random bytes: the level loads to its end without
  its HUD (one log line says so) and plays on, the goblin scout fighting the hero until it
  falls; without the fade menu the hero rises at the entry, whole, once a 15 s countdown ends.

  Main_combatTest.py --program CRAGFALL --data BUNDLE --case NAME [--screenshot SHOT.tga]
                     [--log FILE]
"""

import math
import os
import pathlib
import random
import re
import shutil
import sys
import tempfile

from MainTest import (ATTACK_KEY, STEP_FRAMES, STEP_MS, LevelRun, hero, level_runs, play,
                      read_tga, run_case)
from Main_lootTest import fight as melee_fight

CRYPT = "data/scene/dungeon_crypt.mlx"
VILLAGE = "data/scene/hub_village.mlx"
SEED = 21
# The village's goblin scout kills a hero who stands still there with this seed.
DEATH_SEED = 5
# Frames within which the level runs, a skeleton dies, the hero falls and rises.
LOAD_FRAMES = 900
FIGHT_FRAMES = 3000
DEATH_FRAMES = 6000
RISE_FRAMES = 300
# The heroes' death clip lasts 1.2 s (tools/write_gltf_skin.py), this many frames: the fade
# waits for it.
DEATH_CLIP_FRAMES = 1200 // STEP_MS
# Without the fade menu a fallen hero rises after a countdown of 15 s, this many frames.
COUNTDOWN_FRAMES = 15000 // STEP_MS
# Each class's row, the weapon it starts with and how that weapon attacks (the ranged weapons'
# least and greatest range and projectile row, Arrow 0 and Fireball 1).
CLASSES = {
    "knight": ("KnightPlayerBase", "Sword_Rusty", "melee reach 40"),
    "rogue": ("RoguePlayerBase", "Bow_Short", "ranged 512 5120 0"),
    "mage": ("MagePlayerBase", "Staff_Oak", "ranged 512 3840 1"),
}
# A hero that shoots stays this near the stairs it started on (world units).
SHOOTER_REACH = 100.0
# Where the hero rises: this near its entry point.
ENTRY_REACH = 60.0
FADING = ", fading to black"
DEAD = re.compile(r"class row -?\d+, dead,")
# A tap on the floor left of and below the hero sends it toward the village's goblin scout; it
# walks this far from the entry before it stands still.
WEST_TAP = (150, 272)
LEAST_WALK = 100.0
FLYING = re.compile(r", projectiles in flight (\d+)")
HUD_LOG = "no HUD movie"
# A picture is dark when most of its pixels are; the fade leaves no pixel brighter than this.
DARK = 24


def flying(state):
    found = FLYING.search(state)
    return int(found.group(1)) if found else 0


def under(state):
    return FADING in state


def bright_share(path):
    """The share of a picture's pixels brighter than DARK."""
    _, _, rows = read_tga(path)
    pixels = [p for row in rows for p in row]
    return sum(1 for p in pixels if max(p) > DARK) / max(len(pixels), 1)


def fight_case(args, name):
    """The hero of class name fights until it has killed: a shooter presses the attack key on
    the crypt's stairs, the knight fights the village's goblin: the failure, or None."""
    row, weapon, attack = CLASSES[name]
    shoots = attack.startswith("ranged")
    # The shooters stand on the crypt's stairs; the knight walks up to the village's goblin.
    level = CRYPT if shoots else VILLAGE
    with LevelRun(args, level, ["--seed", str(SEED), "--class", row]) as run:
        game = run.game
        failure = level_runs(game, LOAD_FRAMES)
        start = hero(game)
        seen = {"flying": 0, "far": 0.0}

        def decide(now):
            seen["far"] = max(seen["far"], math.hypot(now.x - start.x, now.y - start.y))
            return True if now.kills >= 1 else None

        if failure is None and shoots:
            # The attack key held down shoots again and again.
            game.send("press %d" % ATTACK_KEY)
            failure, _ = play(game, FIGHT_FRAMES, decide)
            game.send("release %d" % ATTACK_KEY)
        elif failure is None:
            failure, _ = melee_fight(game)
        code, output, summary = run.finish()
        seen["flying"] = max([flying(line) for line in output.splitlines()] + [0])
    if failure is None and code != 0:
        failure = "the game failed (%d): %s" % (code, summary)
    if failure is None and (start.weapon != weapon or start.attack != attack):
        failure = "the %s starts with %s (%s), not %s (%s)" % (name, start.weapon, start.attack,
                                                             weapon, attack)
    if failure is None and shoots and seen["flying"] == 0:
        failure = "the %s killed without a projectile ever in flight" % name
    if failure is None and shoots and seen["far"] > SHOOTER_REACH:
        failure = "the %s walked %.0f units from where it shoots" % (name, seen["far"])
    if failure is None and not shoots and seen["flying"] != 0:
        failure = "a projectile flew for the %s's sword" % name
    if failure:
        return failure + "\n" + output[-3000:]
    print("%s: %s, a monster killed; at most %d projectiles in flight%s" % (
        name, start.attack, seen["flying"],
        ", at most %.0f units from the stairs" % seen["far"] if shoots else ""))
    return None


def death_case(args, name):
    """The hero of class name stands still in the village until it dies, the screen fades and it
    rises: the failure, or None."""
    with LevelRun(args, VILLAGE, ["--seed", str(DEATH_SEED), "--class", CLASSES[name][0]]) as run:
        game = run.game
        failure = level_runs(game, LOAD_FRAMES)
        start = hero(game)
        seen = {}

        def fall(now):
            return True if now.health == 0 else None

        def rise(now):
            state = game.state()
            if under(state) and "fade" not in seen:
                seen.update(fade=state, faded=game.frame)
            if now.health > 0 and "fade" in seen and not under(state):
                return now
            return None

        if failure is None:
            # The hero walks away from the entry, toward the goblin, and stands there.
            failure, _ = play(game, LOAD_FRAMES, lambda now: math.hypot(
                now.x - start.x, now.y - start.y) >= LEAST_WALK or game.send(
                    "tap %d %d" % WEST_TAP) and None)
        if failure is None:
            last = game.frame + DEATH_FRAMES
            while failure is None and game.frame < last and hero(game).health > 0:
                if not game.step(STEP_FRAMES):
                    failure = "the game ended (%s)" % game.last_line()
            if failure is None and hero(game).health > 0:
                failure = "the hero did not fall in %d frames (%s)" % (DEATH_FRAMES, game.state())
            fallen, fell_at = hero(game), game.frame
        if failure is None:
            last = game.frame + RISE_FRAMES
            risen = None
            while failure is None and risen is None and game.frame < last:
                risen = rise(hero(game))
                if risen is None and not game.step(1):
                    failure = "the game ended (%s)" % game.last_line()
            if failure is None and risen is None:
                failure = "the fallen hero did not rise in %d frames (%s)" % (RISE_FRAMES,
                                                                              game.state())
        code, output, summary = run.finish()
    if failure is None and code != 0:
        failure = "the game failed (%d): %s" % (code, summary)
    if failure is None and not DEAD.search(seen["fade"]):
        failure = "the screen faded over a hero not in its death state: %s" % seen["fade"]
    if failure is None and seen["faded"] - fell_at < DEATH_CLIP_FRAMES - STEP_FRAMES:
        failure = "the fade began %d frames after the fall, before the death clip's %d" % (
            seen["faded"] - fell_at, DEATH_CLIP_FRAMES)
    if failure is None and risen.health != risen.most_health:
        failure = "the hero rose with %d of %d health" % (risen.health, risen.most_health)
    if failure is None and math.hypot(fallen.x - start.x, fallen.y - start.y) < LEAST_WALK:
        failure = "the hero fell at %.0f %.0f, by the entry" % (fallen.x, fallen.y)
    if failure is None and math.hypot(risen.x - start.x, risen.y - start.y) > ENTRY_REACH:
        failure = "the hero rose at %.0f %.0f, not at the entry %.0f %.0f (fell at %.0f %.0f)" % (
            risen.x, risen.y, start.x, start.y, fallen.x, fallen.y)
    if failure is None and args.screenshot and bright_share(args.screenshot) < 0.25:
        failure = "the level is not seen again after the rise (%s)" % args.screenshot
    if failure:
        return failure + "\n" + output[-3000:]
    print("the hero fell at %.0f %.0f, the screen faded %d frames later, and it rose at %.0f %.0f "
          "with %d/%d health" % (fallen.x, fallen.y, seen["faded"] - fell_at, risen.x, risen.y,
                                 risen.health, risen.most_health))
    return None


def wait_for(game, frames, condition, failure):
    """Steps the game until condition(hero) holds: None, or failure (with the state) when frames
    run out or the game ends first."""
    last = game.frame + frames
    while not condition(hero(game)):
        if game.frame >= last or not game.step(1):
            return "%s in %d frames (%s)" % (failure, frames, game.state())
    return None


def damaged_bundle(bundle, work, damaged):
    """A bundle in work whose file damaged (a path inside it) holds random bytes of its size:
    the files of its folder are copies (the movie player opens no links), the others links to
    bundle's."""
    copy = work / "bundle"
    for folder, _, files in os.walk(bundle):
        relative = pathlib.Path(folder).relative_to(bundle)
        (copy / relative).mkdir(parents=True, exist_ok=True)
        for name in files:
            source, target = pathlib.Path(folder) / name, copy / relative / name
            if relative / name == pathlib.Path(damaged):
                size = source.stat().st_size
                target.write_bytes(random.Random(SEED).randbytes(max(size, 64)))
            elif relative == pathlib.Path(damaged).parent:
                shutil.copyfile(source, target)
            else:
                target.symlink_to(source)
    return copy


def damaged_hud_case(args):
    """The village on a bundle whose HUD movie is random bytes: the failure, or None."""
    with tempfile.TemporaryDirectory() as scratch:
        data = damaged_bundle(pathlib.Path(args.data).resolve(), pathlib.Path(scratch),
                              "data/menus/cfhud.swf")
        with LevelRun(args, VILLAGE, ["--seed", str(DEATH_SEED)], data=str(data)) as run:
            game = run.game
            failure = level_runs(game, LOAD_FRAMES)
            start = hero(game)
            if failure is None:
                # The level plays on: the goblin scout comes and hurts the hero.
                failure, _ = play(game, DEATH_FRAMES,
                                  lambda now: now.health < start.health or None)
            if failure is None:
                # It kills the hero, who rises without the fade menu once its countdown ends.
                failure = wait_for(game, DEATH_FRAMES, lambda now: now.health == 0,
                                   "the hero did not fall")
                fell = game.frame
            if failure is None:
                failure = wait_for(game, COUNTDOWN_FRAMES + RISE_FRAMES,
                                   lambda now: now.health > 0 and not now.dead,
                                   "the fallen hero did not rise")
                risen = hero(game)
            code, output, summary = run.finish()
    if failure is None and code != 0:
        failure = "the game failed (%d): %s" % (code, summary)
    if failure is None and output.count(HUD_LOG) != 1:
        failure = "the missing HUD is logged %d times, not once" % output.count(HUD_LOG)
    if failure is None and game.frame - fell < COUNTDOWN_FRAMES:
        failure = "the hero rose %d frames after falling, before the countdown" % (game.frame -
                                                                                    fell)
    if failure is None and (risen.health != risen.most_health or
                            math.hypot(risen.x - start.x, risen.y - start.y) > ENTRY_REACH):
        failure = "the hero rose with %d/%d health at %.0f %.0f, not whole at the entry" % (
            risen.health, risen.most_health, risen.x, risen.y)
    if failure:
        return failure + "\n" + output[-3000:]
    print("without its HUD the village plays on, and the fallen hero rises %d frames later: %s"
          % (game.frame - fell, summary))
    return None


CASES = {
    "knight": lambda args: fight_case(args, "knight"),
    "rogue": lambda args: fight_case(args, "rogue"),
    "mage": lambda args: fight_case(args, "mage"),
    "death": lambda args: death_case(args, "knight"),
    "death_rogue": lambda args: death_case(args, "rogue"),
    "damaged_hud": damaged_hud_case,
}


def main(argv=None):
    return run_case(__doc__, CASES, argv)


if __name__ == "__main__":
    sys.exit(main())
