"""The whole program, headless, in the sample village with a pinned seed and a fixed step (the
steel-grey knight's pixels on the screenshots):

- walk: a tap on the floor below and left of the hero sends it walking, and the level camera
  keeps it in the middle third of the view while it walks and brings it to the middle once it
  stands.
- arrival: a new hero comes in by the gate: the first frame after loading shows it in the middle
  of the view; the arrival's cut scene then glides over the square, the camera away from the
  hero, with the ground filling the view (no void) and the HUD's bars out of it; once it has
  ended the hero is in the middle again, the bars back. The hero walks down to the crypt and
  back up its stairs into the village, and a second game on the same saves comes in by the gate
  again: on both arrivals the hero stands in the middle with the bars shown from the first frame
  after loading on, the cut scene seen once a hero.

  Main_cameraTest.py --program CRAGFALL --data BUNDLE --case walk|arrival
"""

import os
import sys
import tempfile

from Main_exitTest import EXIT as CRYPT_EXIT
from Main_exitTest import PROMPT_TAP, Place, walk_into_the_exit
from MainTest import (RUNNING, LevelRun, design_row, hero, read_tga, run_case,
                      tapped_level_run)

LEVEL = "data/scene/hub_village.mlx"
SEED = 21
# The tap, once the level runs, on the floor toward the goblin by the gate (480 x 320 points).
TAP = (315, 150, 272)
# A frame while the hero walks, and one long after it has stopped.
WALKING_FRAME = 376
STANDING_FRAME = 556
# The knight's pixels in the middle third of the picture: fewer means it is not there.
LEAST_PIXELS = 1500
# How far the knight may stand from the middle column once it has stopped, as a part of the width.
MOST_SHIFT = 1.0 / 12.0


def is_knight(pixel):
    """The knight's steel grey (lit or shaded), unlike the floor, the water and the goblin."""
    r, g, b = pixel
    return r > 150 and g > 150 and b > 170 and abs(r - g) < 30 and 0 <= b - r < 50


def knight_in_middle(path):
    """(width, pixel count, mean x) of the knight's pixels in the middle third of the picture."""
    width, height, rows = read_tga(path)
    xs = [x for y in range(height // 3, 2 * height // 3)
          for x in range(width // 3, 2 * width // 3) if is_knight(rows[y][x])]
    return width, len(xs), (sum(xs) / len(xs) if xs else 0.0)


def shot(args, frames, folder):
    path = os.path.join(folder, "camera_%d.tga" % frames)
    code, output = tapped_level_run(args, LEVEL, SEED, frames, TAP, path)
    if code != 0 or "state GSLevel, step 38" not in output:
        print("the game failed (%d) or did not run the level:\n%s" % (code, output[-3000:]),
              file=sys.stderr)
        return None
    return knight_in_middle(path)


def walk_case(args):
    """The walk toward a tap: the failure, or None."""
    with tempfile.TemporaryDirectory() as folder:
        walking = shot(args, WALKING_FRAME, folder)
        standing = shot(args, STANDING_FRAME, folder)
    if walking is None or standing is None:
        return "the game failed"
    failures = []
    for name, (_, count, _) in (("walking", walking), ("standing", standing)):
        if count < LEAST_PIXELS:
            failures.append("%s, the hero is not in the middle third of the view (%d of its "
                            "pixels there)" % (name, count))
    width, _, mean_x = standing
    if abs(mean_x - width / 2.0) > width * MOST_SHIFT:
        failures.append("standing, the hero is %.0f pixels off the middle column" %
                        (mean_x - width / 2.0))
    if failures:
        return "\n".join(failures)
    print("the hero stays in the middle third (%d and %d pixels), %.0f pixels off the middle "
          "once it stands" % (walking[1], standing[1], mean_x - width / 2.0))
    return None


# The arrival's cut scene: pictures at these frames after the first one of the running level,
# while the camera glides and stands at the square; and this many frames after it, once it has
# ended.
GLIDE_FRAMES = (10, 25, 40)
SETTLED_FRAMES = 90
# The void around the floors (the level's backdrop) is a blue no ground, decor or figure shows;
# a picture shows it when more pixels than this are of it.
MOST_VOID_PIXELS = 200
# The HUD's health bar, in pixels of the 960 x 640 picture: its red.
HEALTH_BAR = (20, 20, 260, 40)
LEAST_BAR_PIXELS = 1000


def is_void(pixel):
    r, g, b = pixel
    return b > 150 and b > r + 80


def is_bar_red(pixel):
    r, g, b = pixel
    return r > 180 and g < 90 and b < 90


def arrival_picture(path):
    """(pixels of the void, pixels of the health bar's red, the knight in the middle third as
    knight_in_middle gives it) of a picture."""
    _, _, rows = read_tga(path)
    void = sum(1 for row in rows for pixel in row if is_void(pixel))
    x0, y0, x1, y1 = HEALTH_BAR
    bar = sum(1 for y in range(y0, y1) for x in range(x0, x1) if is_bar_red(rows[y][x]))
    return void, bar, knight_in_middle(path)


def centred(seen):
    """Whether the knight stands in the middle of a picture, as arrival_picture saw it."""
    width, count, mean_x = seen[2]
    return count >= LEAST_PIXELS and abs(mean_x - width / 2.0) <= width * MOST_SHIFT


# The road from the village's gate to its way down to the crypt, south of the merchant, whom a
# tap would talk to (data/levels/hub_village.json); the crypt's stairs lead back up to the
# village's entry point 1.
TO_THE_CRYPT = ((550.0, 0.0), (900.0, 700.0))


def reach(game, level_row):
    """Steps game until the level of level_row runs with its hero: the failure, or None."""
    while not (game.state().startswith(RUNNING) and Place(game.state()).row == level_row and
               hero(game).known):
        if not game.step(1):
            return "the game ended before level row %d ran (%s)" % (level_row, game.last_line())
    return None


def arrival(game, screenshot, level_row):
    """Steps game until the level of level_row runs with its hero, then takes pictures on the
    first frame after loading and the arrival frames after it: (failure, {frame: what
    arrival_picture sees})."""
    failure = reach(game, level_row)
    if failure is not None:
        return failure, None
    start = game.frame
    seen = {}
    for frame in (0,) + GLIDE_FRAMES + (SETTLED_FRAMES,):
        if not game.step(start + frame - game.frame) or not game.send("shot") or \
                not game.step(1):
            return "the game ended %d frames after loading" % frame, None
        seen[frame] = arrival_picture(screenshot)
    return None, seen


def travel(game, road):
    """Walks the hero along road, a list of spots that ends in an exit, and taps the HUD's
    prompt until the level is left: the failure, or None."""
    failure = None
    for spot in road:
        failure = failure or walk_into_the_exit(game, spot)
    row = Place(game.state()).row
    if failure is None and not game.tap_until(PROMPT_TAP, lambda: Place(game.state()).row != row):
        failure = "a tap on the exit's prompt does not leave level row %d (%s)" % (
            row, game.state())
    return failure


def first_arrival_failures(seen):
    """What the first arrival by the gate, as arrival saw it, shows wrong."""
    failures = []
    if not centred(seen[0]):
        failures.append("the first frame after loading shows the knight off the middle (%s)" %
                        (seen[0][2],))
    for frame in GLIDE_FRAMES:
        void, bar, _ = seen[frame]
        if void > MOST_VOID_PIXELS or bar != 0:
            failures.append("%d frames into the arrival the picture shows %d pixels of the "
                            "void and %d of the HUD's health bar" % (frame, void, bar))
    if all(centred(seen[frame]) for frame in GLIDE_FRAMES):
        failures.append("the camera never leaves the knight during the arrival")
    if not centred(seen[SETTLED_FRAMES]) or seen[SETTLED_FRAMES][1] < LEAST_BAR_PIXELS:
        failures.append("after the arrival the knight is off the middle (%s) or the health "
                        "bar not back (%d pixels)" % (seen[SETTLED_FRAMES][2],
                                                      seen[SETTLED_FRAMES][1]))
    return failures


def later_arrival_failures(name, seen):
    """What a later arrival (name tells which), as arrival saw it, shows wrong: any frame with
    the knight off the middle or the health bar missing."""
    return ["%s, %d frames after loading the knight is off the middle (%s) or the health bar "
            "missing (%d pixels)" % (name, frame, picture[2], picture[1])
            for frame, picture in sorted(seen.items())
            if not centred(picture) or picture[1] < LEAST_BAR_PIXELS]


def arrival_case(args):
    """The arrivals in the village: the failure, or None."""
    village = design_row("levels.json", "LevelList", "hub_village")
    crypt = design_row("levels.json", "LevelList", "dungeon_crypt")
    arrivals = {}
    with tempfile.TemporaryDirectory() as folder:
        saves = os.path.join(folder, "saves")
        os.mkdir(saves)
        args.screenshot = os.path.join(folder, "arrival.tga")
        for run_name in ("first game", "second game"):
            with LevelRun(args, LEVEL, ["--seed", str(SEED)], saves=saves) as run:
                game = run.game
                failure, arrivals[run_name] = arrival(game, args.screenshot, village)
                if failure is None and run_name == "first game":
                    failure = travel(game, TO_THE_CRYPT) or reach(game, crypt) or \
                        travel(game, (CRYPT_EXIT,))
                    if failure is None:
                        failure, arrivals["back from the crypt"] = arrival(
                            game, args.screenshot, village)
                if failure is not None:
                    return "%s: %s" % (run_name, failure)
                game.send("quit")
                code, _, summary = run.finish()
            if code != 0:
                return "the %s failed (%d): %s" % (run_name, code, summary)
    failures = first_arrival_failures(arrivals["first game"])
    for name in ("back from the crypt", "second game"):
        failures += later_arrival_failures(name, arrivals[name])
    if failures:
        return "\n".join(failures)
    print("the knight in the middle from the first frame after loading (%s); the glide over the "
          "square without void or HUD (%s); back in the middle with the HUD after it (%s); back "
          "from the crypt and in a second game by the gate, in the middle with the HUD all along "
          "(%s; %s)" % (arrivals["first game"][0][2],
                        [arrivals["first game"][f][:2] for f in GLIDE_FRAMES],
                        arrivals["first game"][SETTLED_FRAMES][:2],
                        [p[:2] for _, p in sorted(arrivals["back from the crypt"].items())],
                        [p[:2] for _, p in sorted(arrivals["second game"].items())]))
    return None


CASES = {"walk": walk_case, "arrival": arrival_case}


def main(argv=None):
    return run_case(__doc__, CASES, argv)


if __name__ == "__main__":
    sys.exit(main())
