"""The whole program, headless, seeded and stepped frame by frame (--fixed-step) through --control:
the dead stay dead through a rising, a save, a quit and a "Load", and a killed monster is not drawn
standing where it stood. The hero fights by taps on the monsters where the screen draws them and
walks by taps on the floor; the game's menus are tapped where their movies draw the buttons (one
case a run):

- crypt_load: the knight walks into the crypt's corridor checkpoint (it holds the hall's watch
  alive), kills both skeletons of the watch, and the in-game menu's "Save" and "Quit" end the
  game; the level save holds both dead. A second process's "Load" on the main menu continues him
  where he quit; in the hall the picture shows no skeleton at their spawn points, and the watch
  is not among the monsters standing.
- outskirts_load_then_fall: the knight kills the gate goblin, reaches no checkpoint, falls to the
  skeleton brute and rises at the level's entry, the goblin still dead; "Save" and "Quit" leave
  it dead in the level save. A second process's "Load": the picture shows no goblin at its
  spawn point, he falls to the brute again and rises at the entry, the goblin still dead, and
  after "Save" and "Quit" the level save still holds it dead.
- village_travel: the knight kills the village's goblin scout, walks into the exit to the crypt
  and takes the world map back to the village: the picture shows no goblin at the scout's spawn
  point, and the scout is not among the monsters standing.
- quit_dead: the mage passes the corridor's checkpoint, walks to the watch and falls; the game
  quits while he lies dead, and "Load" in a second process puts him at the checkpoint, alive.

  Main_risingTest.py --program CRAGFALL --data BUNDLE --case NAME [--screenshot SHOT.tga]
                     [--log FILE]
"""

import pathlib
import re
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "Game" / "SaveGames"))

from Main_checkpointTest import (CHECKPOINT, CHECKPOINT_REACH, CRYPT, LEVEL_CHECKPOINT,  # noqa
                                 TO_CHECKPOINT, WATCH_NAMES, Failure, expect, fall_and_rise,
                                 loaded, quit_well, rose_at_the_checkpoint, standing, step)
from Main_inGameMenusTest import showing  # noqa: E402
from Main_sessionTest import (CRYPT_EXIT, NEAR, WORLD_MAP, WORLD_TAB, dead_in, past,  # noqa
                              places, travel, walk)
from Main_tapFightTest import screen_point  # noqa: E402
from MainTest import (BAG_SHEET, CHARACTER_MENU_BUTTON, FIXED_STEP, IN_GAME_MENU,  # noqa
                      MOST_FRAMES, PAUSE_BUTTON, PLACE_BOXES, STEP_FRAMES,
                      design_row, hero, in_game_button, level_runs, play, read_tga, run_arguments,
                      start_level, tap_toward)

SEED = 21
KNIGHT = "KnightPlayerBase"
MAGE = "MagePlayerBase"
LOAD_FRAMES = 900
FIGHT_FRAMES = 3000
FALL_FRAMES = 3000
SAVE_FRAMES = 30
SAVE_BUTTON = in_game_button("btn_save")
QUIT_BUTTON = in_game_button("btn_quit")
MONSTERS_AT = re.compile(r", monsters at ([-\w ]+?)(?:, |$)")
# A tap on a monster goes again this often while the fight lasts.
RETAP_FRAMES = 30
# Taps land on the screen's play area only, clear of the HUD's buttons (points of 480 x 320).
PLAY_AREA = ((40, 440), (40, 260))
# The crypt (data/levels/dungeon_crypt.json): the watch's spawn points, the hall's middle from
# which both are seen.
WATCH_SPAWNS = {"skeleton_01": (-200.0, 600.0), "skeleton_02": (200.0, 600.0)}
HALL = [(0.0, -300.0), (0.0, 0.0), (0.0, 280.0), (0.0, 450.0)]
# The outskirts (data/levels/cragfall_outskirts.json): its gate entry, the gate goblin's spawn
# point and a spot below it, and the skeleton brute in the fields.
OUTSKIRTS = "data/scene/cragfall_outskirts.xml"
GATE = (0.0, 0.0)
GOBLIN = "goblin_gate"
GOBLIN_SPAWN = (-300.0, 200.0)
BESIDE_GOBLIN = (-300.0, 0.0)
BRUTE = (300.0, 1200.0)
ENTRY_REACH = 120.0
# The village (data/levels/hub_village.json): its goblin scout's spawn point, a spot below it,
# and the world map's place of the village.
VILLAGE = "data/scene/hub_village.mlx"
SCOUT = "goblin_scout"
SCOUT_SPAWN = (-300.0, 0.0)
# Below the scout's spawn and clear of the merchant's pick (he stands at -450, -300).
BELOW_SCOUT = (-250.0, -150.0)
VILLAGE_PLACE = "FT_Village_Gate"
# The box of the picture (pixels of the 960 x 640 picture) around a spawn point where a figure
# standing there is drawn, up from below its feet, and the pixels of the figure's colour it may
# hold when none stands there.
FIGURE_ABOVE_PX = 120
FIGURE_BELOW_PX = 40
FIGURE_HALF_WIDTH_PX = 40
FIGURE_PIXELS_AT_MOST = 40


def is_bone(pixel):
    """The skeletons' bone as the crypt's torch draws it: warmer than the knight's steel, paler
    than the crates' wood and far lighter than the floor."""
    r, g, b = pixel
    return r > 140 and 10 < r - g < 35 and 10 < g - b < 40


def is_goblin(pixel):
    """The goblins' green as the outskirts' light draws it."""
    r, g, b = pixel
    return g > 80 and g > r + 30 and g > b + 30


def monsters_at(game):
    """{name: (x, y)} of the monsters the state line places."""
    found = MONSTERS_AT.search(game.state())
    words = found.group(1).split() if found else []
    return {words[i]: (float(words[i + 1]), float(words[i + 2]))
            for i in range(0, len(words) - 2, 3)}


def on_play_area(point):
    (left, right), (top, bottom) = PLAY_AREA
    return left <= point[0] <= right and top <= point[1] <= bottom


def tap_fight(game, names, what):
    """Taps each of the monsters names where it is drawn (toward it on the floor while it is off
    the screen) until none of them stands."""
    seen = {"tapped": -RETAP_FRAMES}

    def decide(now):
        left = [name for name in names if name in standing(game)]
        if not left:
            return True
        at = monsters_at(game).get(left[0])
        if at is None:
            return None
        point = screen_point(now, at)
        if not on_play_area(point):
            tap_toward(game, now, at)
        elif game.frame - seen["tapped"] >= RETAP_FRAMES:
            seen["tapped"] = game.frame
            game.send("tap %d %d" % point)
        return None

    failure, _ = play(game, FIGHT_FRAMES, decide)
    expect(failure is None, failure or what)


def walk_until_fallen(game, way, what):
    """Taps along the spots of way, and then stands, until the hero has fallen."""
    last = game.frame + FALL_FRAMES
    spots = list(way)
    while hero(game).health > 0 and game.frame < last:
        now = hero(game)
        while spots and now.distance(spots[0]) <= NEAR:
            spots.pop(0)
        if spots:
            tap_toward(game, now, past(now, spots[0]))
        step(game, STEP_FRAMES)
    expect(hero(game).health == 0, "%s (%s)" % (what, game.state()))


def save_and_quit(game):
    """The HUD's pause button, the in-game menu's "Save" (the level save written) and "Quit"."""
    expect(game.tap_until(PAUSE_BUTTON, lambda: game.showing(IN_GAME_MENU)),
           "the HUD's pause button opens the in-game menu (%s)" % game.state())
    game.send("tap %d %d" % SAVE_BUTTON)
    step(game, SAVE_FRAMES)
    game.send("tap %d %d" % QUIT_BUTTON)
    code, _ = game.finish()
    expect(code == 0, "\"Quit\" ends the game well (%d)" % code)


def level_save(saves, row):
    found = sorted(saves.glob("tr2_000_0_*_%03d_level.savegame" % row))
    expect(len(found) == 1, "the level save of row %d is written (%s)" % (row, found))
    return found[0]


def figure_pixels(path, now, spot, colour):
    """The pixels of the picture at path that colour(pixel) takes for the monster's, in the box
    where a figure standing at spot (floor units) is drawn, the hero now in the picture's
    middle."""
    width, height, rows = read_tga(path)
    x, y = screen_point(now, spot)
    cx, cy = x * width // 480, y * height // 320
    return sum(1 for row in rows[max(0, cy - FIGURE_ABOVE_PX):cy + FIGURE_BELOW_PX]
               for pixel in row[max(0, cx - FIGURE_HALF_WIDTH_PX):cx + FIGURE_HALF_WIDTH_PX]
               if colour(pixel))


def first_process(args, saves, level, class_row=KNIGHT):
    return start_level(args, str(saves), level, MOST_FRAMES,
                       ["--seed", str(SEED), "--class", class_row] + FIXED_STEP)


def crypt_load(args, saves, folder):
    crypt_row = design_row("levels.json", "LevelList", "dungeon_crypt")
    game = first_process(args, saves, CRYPT)
    try:
        expect(level_runs(game, LOAD_FRAMES) is None, "the crypt runs (%s)" % game.state())
        expect(walk(game, TO_CHECKPOINT) is None, "the knight walks into the checkpoint")
        checkpoint = saves / LEVEL_CHECKPOINT
        expect(game.wait(lambda: checkpoint.exists() and
                         not any(dead_in(checkpoint, name) for name in WATCH_NAMES)),
               "the level's checkpoint holds the watch alive")
        expect(walk(game, HALL[:3]) is None, "the knight walks back to the hall's door")
        tap_fight(game, WATCH_NAMES, "the knight kills both skeletons of the watch by taps")
        quit_at = hero(game)
        save_and_quit(game)
    finally:
        game.close()
    expect(all(dead_in(level_save(saves, crypt_row), name) for name in WATCH_NAMES),
           "the level save holds both dead")
    game = loaded(args, saves, crypt_row, ["--screenshot", str(folder / "rising_load.tga")])
    try:
        now = hero(game)
        expect(now.distance((quit_at.x, quit_at.y)) <= NEAR,
               "\"Load\" puts the knight back where he quit (%.0f %.0f)" % (now.x, now.y))
        expect(walk(game, HALL[3:]) is None, "the knight walks into the hall")
        picture = str(folder / "rising_hall_after_load.tga")
        expect(game.shot(picture), "the game takes a picture of the hall")
        now = hero(game)
        for name, spot in WATCH_SPAWNS.items():
            seen = figure_pixels(picture, now, spot, is_bone)
            expect(seen <= FIGURE_PIXELS_AT_MOST, "no skeleton is drawn at %s's spawn point (%d "
                   "bone pixels)" % (name, seen))
        expect(not any(name in standing(game) for name in WATCH_NAMES),
               "the watch is not among the monsters standing (%s)" % standing(game))
    finally:
        quit_well(game, "second")


def fall_at_the_brute(game, what):
    """The knight walks to the outskirts' skeleton brute and falls; he rises at the level's
    entry, the gate goblin still dead."""
    walk_until_fallen(game, [BRUTE], "%s: the knight walks to the skeleton brute and falls" % what)
    risen = fall_and_rise(game)["risen"]
    expect(risen.distance(GATE) <= ENTRY_REACH,
           "%s: he rises at the level's entry (%.0f %.0f)" % (what, risen.x, risen.y))
    step(game, SAVE_FRAMES)
    expect(GOBLIN not in standing(game),
           "%s: the gate goblin stays dead (%s)" % (what, standing(game)))


def outskirts_load_then_fall(args, saves, folder):
    outskirts_row = design_row("levels.json", "LevelList", "cragfall_outskirts")
    game = first_process(args, saves, OUTSKIRTS)
    try:
        expect(level_runs(game, LOAD_FRAMES) is None, "the outskirts run (%s)" % game.state())
        tap_fight(game, [GOBLIN], "the knight kills the gate goblin by taps")
        fall_at_the_brute(game, "in the first process")
        save_and_quit(game)
    finally:
        game.close()
    expect(dead_in(level_save(saves, outskirts_row), GOBLIN), "the level save holds it dead")
    game = loaded(args, saves, outskirts_row, ["--screenshot", str(folder / "rising_load.tga")])
    try:
        expect(walk(game, [BESIDE_GOBLIN]) is None, "the knight walks below the goblin's spawn")
        picture = str(folder / "rising_gate_after_load.tga")
        expect(game.shot(picture), "the game takes a picture of the gate")
        seen = figure_pixels(picture, hero(game), GOBLIN_SPAWN, is_goblin)
        expect(seen <= FIGURE_PIXELS_AT_MOST, "no goblin is drawn at its spawn point (%d green "
               "pixels)" % seen)
        fall_at_the_brute(game, "after \"Load\"")
        save_and_quit(game)
    finally:
        game.close()
    expect(dead_in(level_save(saves, outskirts_row), GOBLIN),
           "after \"Quit\" the level save still holds it dead")


def village_travel(args, saves, folder):
    village_row = design_row("levels.json", "LevelList", "hub_village")
    crypt_row = design_row("levels.json", "LevelList", "dungeon_crypt")
    game = first_process(args, saves, VILLAGE)
    try:
        expect(level_runs(game, LOAD_FRAMES) is None, "the village runs (%s)" % game.state())
        tap_fight(game, [SCOUT], "the knight kills the goblin scout by taps")
        expect(walk(game, [CRYPT_EXIT]) is None, "the knight walks into the exit to the crypt")
        expect(travel(game, crypt_row) is None, "its prompt takes him to the crypt")
        expect(game.tap_until(CHARACTER_MENU_BUTTON, lambda: showing(game, BAG_SHEET)),
               "the HUD's button opens the character menu (%s)" % game.state())
        expect(game.tap_until(WORLD_TAB, lambda: showing(game, WORLD_MAP) and places(game)),
               "its tab shows the world map (%s)" % game.state())
        rows = [row for row, _ in places(game)]
        expect(VILLAGE_PLACE in rows, "the world map shows the village (%s)" % rows)
        place = PLACE_BOXES[rows.index(VILLAGE_PLACE)]
        button = ((place[0] + place[2]) // 2, (place[1] + place[3]) // 2)
        expect(travel(game, village_row, button) is None,
               "a tap on it takes the knight back to the village (%s)" % game.state())
        expect(walk(game, [BELOW_SCOUT]) is None, "the knight walks below the scout's spawn")
        picture = str(folder / "rising_village_after_travel.tga")
        expect(game.shot(picture), "the game takes a picture of the village")
        seen = figure_pixels(picture, hero(game), SCOUT_SPAWN, is_goblin)
        expect(seen <= FIGURE_PIXELS_AT_MOST, "no goblin is drawn at the scout's spawn point (%d "
               "green pixels)" % seen)
        expect(SCOUT not in standing(game), "the scout is not among the monsters standing (%s)"
               % standing(game))
    finally:
        quit_well(game, "first")


def quit_dead(args, saves, _folder):
    crypt_row = design_row("levels.json", "LevelList", "dungeon_crypt")
    game = first_process(args, saves, CRYPT, MAGE)
    try:
        expect(level_runs(game, LOAD_FRAMES) is None, "the crypt runs (%s)" % game.state())
        expect(walk(game, TO_CHECKPOINT) is None, "the mage walks into the checkpoint")
        expect(game.wait(lambda: (saves / LEVEL_CHECKPOINT).exists()), "the checkpoint is saved")
        walk_until_fallen(game, HALL, "the mage walks to the watch and falls")
    finally:
        quit_well(game, "first")
    game = loaded(args, saves, crypt_row)
    try:
        now = hero(game)
        expect(now.health > 0 and now.distance(CHECKPOINT) <= CHECKPOINT_REACH,
               "\"Load\" puts the mage who quit dead at the checkpoint, alive (%.0f %.0f, %d)"
               % (now.x, now.y, now.health))
    finally:
        quit_well(game, "second")


CASES = {"crypt_load": crypt_load, "outskirts_load_then_fall": outskirts_load_then_fall,
         "village_travel": village_travel, "quit_dead": quit_dead}


def main(argv=None):
    parser = run_arguments(__doc__, driven=True)
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    args = parser.parse_args(argv)
    with tempfile.TemporaryDirectory() as temp:
        saves = pathlib.Path(temp) / "saves"
        saves.mkdir()
        # The pictures go beside the --screenshot file, where they can be looked at; without one,
        # the first process still keeps its frames, in the temporary folder.
        if not args.screenshot:
            args.screenshot = str(pathlib.Path(temp) / "last.tga")
        folder = pathlib.Path(args.screenshot).parent
        try:
            CASES[args.case](args, saves, folder)
        except Failure as failure:
            print("%s failed: %s" % (args.case, failure), file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
