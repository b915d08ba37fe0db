"""The whole program in the sample crypt, headless, seeded and stepped frame by frame
(--fixed-step) through --control, as a player dies and goes on there (one case a run):

- kill_then_fall: the mage shoots a skeleton of the watch dead from the stairs, walks into the
  corridor's checkpoint (the level's checkpoint then holds it dead), walks back to the hall's
  door and stands until the other skeleton kills it: the screen fades, the sound effects go
  quiet, and the hero rises at the checkpoint, not on the stairs, with full health, the effects
  back and the killed skeleton still dead. It quits; a second process's "Load" continues it in
  the crypt at the checkpoint, the killed skeleton dead there too.
- three_falls: the mage passes the checkpoint, shoots a skeleton of the watch dead from the
  stairs after it, and falls to the watch at the hall's door three times; each time it rises at
  the checkpoint, away from the watch, with the living back as the checkpoint left them and the
  skeleton killed after it still dead, and after the third it stands there unhurt, past the
  corridor's turn, while the watch keeps to the hall.
- hurt_then_load: the mage meets the watch at the hall's door and quits once hurt; a second
  process's "Load" brings it back with full health (a player's health is not among the
  properties a save keeps).

  Main_checkpointTest.py --program CRAGFALL --data BUNDLE --case NAME [--screenshot SHOT.tga]
                         [--log FILE]
"""

import pathlib
import re
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "Game" / "SaveGames"))

from controlled_game import MAIN_MENU, ControlledGame  # noqa: E402
from Main_sessionTest import (LOAD, NEAR, WALK_FRAMES, WATCH, dead_in, fight,  # noqa: E402
                              level_row, past, walk)
from MainTest import (FIXED_STEP, MOST_FRAMES, STEP_FRAMES, design_row, hero,  # noqa: E402
                      level_runs, play, program_command, program_environment, run_arguments,
                      start_level, tap_toward)
from SaveSlots_runTest import monster_dead  # noqa: E402

CRYPT = "data/scene/dungeon_crypt.mlx"
CLASS = "MagePlayerBase"
SEED = 21
LOAD_FRAMES = 900
# Frames within which the standing hero falls and the fallen one rises.
FALL_FRAMES = 3000
RISE_FRAMES = 300
# The crypt (data/levels/dungeon_crypt.json): its stairs (entry point 0), the way into the
# corridor's checkpoint and the checkpoint zone, and the way back to the hall's door.
STAIRS = (0.0, 0.0)
TO_CHECKPOINT = [(0.0, -300.0), (400.0, -300.0)]
CHECKPOINT = (400.0, -300.0)
TO_THE_DOOR = [(0.0, -300.0), (0.0, 0.0), (0.0, 280.0)]
TO_THE_STAIRS = [(0.0, -300.0), STAIRS]
# The corridor turns east at x 100 (tools/write_gltf_floors.py).
CORRIDOR_TURN_X = 100.0
# The hero rises where it stood as it walked into the checkpoint: this near the zone, and at
# least this far from the stairs.
CHECKPOINT_REACH = 160.0
AWAY_FROM_STAIRS = 250.0
WATCH_NAMES = ("skeleton_01", "skeleton_02")
LEVEL_CHECKPOINT = "tr2_000_0_single_level.checkpoint"
# A direction key pressed and released: the hero stops where it stands, a step back from the
# hall, and lets go of the watch's skeleton he may have selected by a tap (a selected enemy that
# comes close he would fight).
STOP_KEY = 136
FADING = ", fading to black"
ENEMY_BAR = ", enemy bar on a monster"
MUTED = ", effects muted"
STANDING = re.compile(r", monsters standing ([\w ]+?)(?:, |$)")
# How long the continued hero stands in the crypt before it is looked at again, and how long the
# risen hero stands where it rose.
LOOK_AGAIN_FRAMES = 60
QUIET_FRAMES = 300


class Failure(Exception):
    """A step that did not go as a player would see it go."""


def expect(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        raise Failure(message)


def standing(game):
    """The monsters the last state line names as standing."""
    found = STANDING.search(game.state())
    return [] if not found or found.group(1) == "none" else found.group(1).split()


def step(game, frames):
    """Plays frames more frames; a game that ends first fails the case."""
    if not game.step(frames):
        raise Failure("the game ended (%s)" % game.last_line())


def meet_the_watch(game, what):
    """Taps along TO_THE_DOOR until the hero stands at the hall's door or the watch has come at
    it (its bar up, or the hero hurt), then the stop key: the hero stands there."""
    for spot in TO_THE_DOOR:
        failure, met = play(game, WALK_FRAMES, lambda now, spot=spot: (
            "met" if ENEMY_BAR in game.state() or now.hurt() else
            "there" if now.distance(spot) <= NEAR else
            tap_toward(game, now, past(now, spot))))
        expect(failure is None, failure or what)
        if met == "met":
            break
    print("ok   " + what)
    game.send("key %d" % STOP_KEY)
    step(game, STEP_FRAMES)


def fall_and_rise(game):
    """Stands until the hero falls, then steps until it has risen: what was seen, as a dict with
    the state lines "fading" (the first under the fade) and "risen", and the hero "risen"."""
    last = game.frame + FALL_FRAMES
    while hero(game).health > 0 and game.frame < last:
        step(game, STEP_FRAMES)
    expect(hero(game).health == 0, "the hero falls to the watch within %d frames (%s)"
           % (FALL_FRAMES, game.state()))
    seen = {}
    last = game.frame + RISE_FRAMES
    while game.frame < last:
        state, now = game.state(), hero(game)
        if FADING in state:
            seen.setdefault("fading", state)
        if now.health > 0 and "fading" in seen and FADING not in state:
            seen.update(risen=now, state=state)
            return seen
        step(game, 1)
    raise Failure("the fallen hero does not rise within %d frames (%s)"
                  % (RISE_FRAMES, game.state()))


def rose_at_the_checkpoint(seen, what):
    """Checks a rising: under the fade the effects were quiet, after it the hero stands whole at
    the checkpoint with the effects back."""
    risen, state = seen["risen"], seen["state"]
    expect(MUTED in seen["fading"], "%s: the sound effects go quiet under the fade" % what)
    expect(MUTED not in state, "%s: they come back with the rising (%s)" % (what, state))
    expect(risen.health == risen.most_health, "%s: the hero rises with full health (%d/%d)"
           % (what, risen.health, risen.most_health))
    expect(risen.distance(CHECKPOINT) <= CHECKPOINT_REACH and
           risen.distance(STAIRS) >= AWAY_FROM_STAIRS,
           "%s: it rises at the checkpoint, not on the stairs (%.0f %.0f)"
           % (what, risen.x, risen.y))


def first_process(args, saves):
    return start_level(args, str(saves), CRYPT, MOST_FRAMES,
                       ["--seed", str(SEED), "--class", CLASS] + FIXED_STEP)


def loaded(args, saves, crypt_row, options=()):
    """A second process on saves, with the further options, that taps "Load" until the hero plays
    in the crypt."""
    game = ControlledGame(program_command(args, str(saves), MOST_FRAMES,
                                          FIXED_STEP + ["--seed", str(SEED)] + list(options)),
                          env=program_environment(), log_path=args.log and args.log + ".load")
    expect(game.steps_failure("load", [(None, MAIN_MENU)]) is None,
           "the second process shows the main menu (%s)" % game.state())
    expect(game.tap_until(LOAD, lambda: level_row(game) >= 0 and hero(game).known),
           "\"Load\" continues the hero (%s)" % game.state())
    expect(level_row(game) == crypt_row, "in the crypt (%s)" % game.state())
    return game


def quit_well(game, which):
    code, _ = game.finish()
    expect(code == 0, "the %s process quits well (%d)" % (which, code))


def kill_then_fall(args, saves, crypt_row):
    game = first_process(args, saves)
    try:
        expect(level_runs(game, LOAD_FRAMES) is None, "the crypt runs (%s)" % game.state())
        expect(all(name in standing(game) for name in WATCH_NAMES),
               "the watch stands (%s)" % standing(game))
        expect(fight(game, WATCH) is None, "the mage shoots a skeleton of the watch dead from "
               "the stairs (%s)" % game.state())
        killed = [name for name in WATCH_NAMES if name not in standing(game)]
        expect(len(killed) == 1, "one skeleton of the watch is down (%s)" % standing(game))
        killed = killed[0]
        expect(walk(game, TO_CHECKPOINT) is None, "the hero walks into the checkpoint")
        checkpoint = saves / LEVEL_CHECKPOINT
        expect(game.wait(lambda: dead_in(checkpoint, killed)),
               "the level's checkpoint holds %s dead" % killed)
        meet_the_watch(game, "the hero walks back toward the hall's door and meets the watch")
        seen = fall_and_rise(game)
        rose_at_the_checkpoint(seen, "the fall")
        expect(killed not in standing(game) and len(standing(game)) > 0,
               "%s stays dead after the rising (standing: %s)" % (killed, standing(game)))
        last = hero(game)
    finally:
        quit_well(game, "first")
    level_saves = sorted(saves.glob("tr2_000_0_*_%03d_level.savegame" % crypt_row))
    expect(len(level_saves) == 1 and monster_dead(level_saves[0], name=killed),
           "the crypt's level save holds %s dead" % killed)
    game = loaded(args, saves, crypt_row)
    try:
        now = hero(game)
        expect(now.distance((last.x, last.y)) <= CHECKPOINT_REACH / 2,
               "the hero is back where it quit, at the checkpoint (%.0f %.0f)" % (now.x, now.y))
        step(game, LOOK_AGAIN_FRAMES)
        expect(killed not in standing(game) and len(standing(game)) > 0,
               "%s is dead there too (standing: %s)" % (killed, standing(game)))
    finally:
        quit_well(game, "second")


def three_falls(args, saves, crypt_row):
    game = first_process(args, saves)
    try:
        expect(level_runs(game, LOAD_FRAMES) is None, "the crypt runs (%s)" % game.state())
        expect(walk(game, TO_CHECKPOINT) is None, "the hero walks into the checkpoint")
        expect(walk(game, TO_THE_STAIRS) is None, "and back to the stairs")
        expect(fight(game, WATCH) is None, "where it shoots a skeleton of the watch dead (%s)"
               % game.state())
        alive = [name for name in WATCH_NAMES if name in standing(game)]
        expect(len(alive) == 1, "one skeleton of the watch is down (%s)" % standing(game))
        for fall in ("the first fall", "the second fall", "the third fall"):
            meet_the_watch(game, "before %s the hero walks toward the hall's door and meets the "
                           "watch" % fall)
            rose_at_the_checkpoint(fall_and_rise(game), fall)
            expect([name for name in WATCH_NAMES if name in standing(game)] == alive,
                   "the skeleton killed after the checkpoint stays dead, the other stands (%s)"
                   % standing(game))
        # The watch went back to the hall with the checkpoint: nothing comes at the hero where it
        # rose, past the corridor's turn.
        step(game, QUIET_FRAMES)
        now = hero(game)
        expect(now.health == now.most_health and now.x >= CORRIDOR_TURN_X and
               ENEMY_BAR not in game.state(),
               "%d frames later the hero stands unhurt past the corridor's turn (%.0f %.0f, %d/%d)"
               % (QUIET_FRAMES, now.x, now.y, now.health, now.most_health))
    finally:
        quit_well(game, "first")


def hurt_then_load(args, saves, crypt_row):
    game = first_process(args, saves)
    try:
        expect(level_runs(game, LOAD_FRAMES) is None, "the crypt runs (%s)" % game.state())
        meet_the_watch(game, "the hero walks toward the hall's door and meets the watch")
        expect(game.wait(lambda: hero(game).hurt() and hero(game).health > 0),
               "the watch hurts it (%s)" % game.state())
        hurt = hero(game)
    finally:
        quit_well(game, "first")
    game = loaded(args, saves, crypt_row)
    try:
        now = hero(game)
        expect(now.health == now.most_health and now.most_health == hurt.most_health,
               "saved at %d/%d, the hero comes back with full health (%d/%d)"
               % (hurt.health, hurt.most_health, now.health, now.most_health))
    finally:
        quit_well(game, "second")


CASES = {"kill_then_fall": kill_then_fall, "three_falls": three_falls,
         "hurt_then_load": hurt_then_load}


def main(argv=None):
    parser = run_arguments(__doc__, driven=True)
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    args = parser.parse_args(argv)
    crypt_row = design_row("levels.json", "LevelList", "dungeon_crypt")
    with tempfile.TemporaryDirectory() as temp:
        saves = pathlib.Path(temp) / "saves"
        saves.mkdir()
        try:
            CASES[args.case](args, saves, crypt_row)
        except Failure as failure:
            print("%s failed: %s" % (args.case, failure), file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
