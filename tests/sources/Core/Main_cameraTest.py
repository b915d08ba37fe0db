"""The whole program, headless, in the sample village with a pinned seed and a fixed step (the
steel-grey knight's pixels on the screenshots):

- walk: a tap on the floor below and left of the hero sends it walking, and the level camera
  keeps it in the middle third of the view while it walks and brings it to the middle once it
  stands.
- arrival: the hero comes in by the gate: the first frame after loading shows it in the middle
  of the view; the arrival's cut scene then glides over the square with the ground filling the
  view (no void) and the HUD's bars out of it; once it has ended the hero is in the middle again,
  the bars back.

  Main_cameraTest.py --program CRAGFALL --data BUNDLE --case walk|arrival
"""

import os
import sys
import tempfile

from MainTest import (RUNNING, LevelRun, hero, read_tga, run_case, tapped_level_run)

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


def arrival_case(args):
    """The arrival by the gate: the failure, or None."""
    with tempfile.TemporaryDirectory() as folder:
        args.screenshot = os.path.join(folder, "arrival.tga")
        with LevelRun(args, LEVEL, ["--seed", str(SEED)]) as run:
            game = run.game
            while not (game.state().startswith(RUNNING) and hero(game).known):
                if not game.step(1):
                    return "the game ended before the village ran (%s)" % game.last_line()
            start = game.frame
            seen = {}
            for frame in (0,) + GLIDE_FRAMES + (SETTLED_FRAMES,):
                if not game.step(start + frame - game.frame) or not game.send("shot") or \
                        not game.step(1):
                    return "the game ended %d frames after loading" % frame
                seen[frame] = arrival_picture(args.screenshot)
            game.send("quit")
            code, _, summary = run.finish()
    if code != 0:
        return "the game failed (%d): %s" % (code, summary)
    failures = []
    if not centred(seen[0]):
        failures.append("the first frame after loading shows the knight off the middle (%s)" %
                        (seen[0][2],))
    for frame in GLIDE_FRAMES:
        void, bar, _ = seen[frame]
        if void > MOST_VOID_PIXELS or bar != 0:
            failures.append("%d frames into the arrival the picture shows %d pixels of the "
                            "void and %d of the HUD's health bar" % (frame, void, bar))
    if not centred(seen[SETTLED_FRAMES]) or seen[SETTLED_FRAMES][1] < LEAST_BAR_PIXELS:
        failures.append("after the arrival the knight is off the middle (%s) or the health "
                        "bar not back (%d pixels)" % (seen[SETTLED_FRAMES][2],
                                                      seen[SETTLED_FRAMES][1]))
    if failures:
        return "\n".join(failures)
    print("the knight in the middle from the first frame after loading (%s); the glide over the "
          "square without void or HUD (%s); back in the middle with the HUD after it (%s)" % (
              seen[0][2], [seen[f][:2] for f in GLIDE_FRAMES], seen[SETTLED_FRAMES][:2]))
    return None


CASES = {"walk": walk_case, "arrival": arrival_case}


def main(argv=None):
    return run_case(__doc__, CASES, argv)


if __name__ == "__main__":
    sys.exit(main())
